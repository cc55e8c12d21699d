// The configuration window's lines for an AD937x profile.
#include "config_window/CHBBConfigText.h"

#include "core/CHNumberText.h"

#include <cstdio>

namespace {

// Always returns a line without a warning, since no limits are checked for this family. Corner
// frequencies use the same division by one million, with the unit MHz.
CHBBConfigTextLine RateLine(int line, const char* label, std::uint32_t hz, const char* unit) {
    return {line, CHBBConfigText::kRateX,
            std::string(label) + " = " + CHNumberText::Fixed(hz / 1e6, 6) + " " + unit, false};
}

// A code the reader never produces is shown as it is.
CHBBConfigTextLine StageLine(int line, const char* stageName, const char* format, int value,
                             int tapCount = 0) {
    // The unknown-setting text is built first and replaced only when a format exists. A null
    // format from the helpers below therefore shows the raw code.
    std::string text = std::string(stageName) + " unknown setting " + std::to_string(value);
    if (format) {
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, format, tapCount);
        text.assign(buffer, static_cast<std::size_t>(length));
    }
    return {line, CHBBConfigText::kStageX, std::move(text), false};
}

// Codes 0 to 3 mean bypass and factors 1, 2 and 4. Unlike the AD936x table, code 3 here means by
// four.
const char* FIRFormat(int code, bool transmit) {
    switch (code) {
    case 0:
        return "FIR bypassed";
    case 1:
        return transmit ? "FIR %d taps, no interpolation" : "FIR %d taps, no decimation";
    case 2:
        return transmit ? "FIR %d taps, interpolate by 2" : "FIR %d taps, decimate by 2";
    case 3:
        return transmit ? "FIR %d taps, interpolate by 4" : "FIR %d taps, decimate by 4";
    default:
        return nullptr;
    }
}

// The code is the factor itself, so only 0 (bypass) and 2 have texts and any other value is
// unknown.
const char* HalfBandFormat(int factor, const char* bypassed, const char* byTwo) {
    return factor == 0 ? bypassed : factor == 2 ? byTwo : nullptr;
}

// Only modes 0, 4 and 5 are known; the two divide-by-five modes differ only in the stage name
// shown.
const char* Dec5Format(int mode) {
    switch (mode) {
    case 0:
        return "DEC5 bypassed";
    case 4:
        return "DEC5 decimate by 5";
    case 5:
        return "DEC5HR decimate by 5";
    default:
        return nullptr;
    }
}

} // namespace

// Rx lines run from the ADC down to the output, the reverse of the Tx order from input to DAC.
std::vector<CHBBConfigTextLine> CHBBConfigText::AD937XLines(const CHAD937XBBConfig& c) {
    return {
        RateLine(1, "Tx input", c.TxInputRate, "Msps"),
        StageLine(2, "FIR", FIRFormat(c.TxFIRCode, true), c.TxFIRCode, c.TxFIRTapCount),
        StageLine(3, "HB1", HalfBandFormat(c.TxHB1Factor, "HB1 bypassed", "HB1 interpolate by 2"),
                  c.TxHB1Factor),
        StageLine(4, "HB2", HalfBandFormat(c.TxHB2Factor, "HB2 bypassed", "HB2 interpolate by 2"),
                  c.TxHB2Factor),
        RateLine(5, "Tx DAC", c.DACRate, "Msps"),
        RateLine(6, "Tx BB filter 3dB point", c.TxBBFCorner, "MHz"),
        RateLine(8, "Rx BB filter 3dB point", c.RxBBFCorner, "MHz"),
        RateLine(9, "Rx ADC", c.ADCRate, "Msps"),
        StageLine(10, "DEC5", Dec5Format(c.RxDec5Mode), c.RxDec5Mode),
        StageLine(11, "HB1", HalfBandFormat(c.RxHB1Factor, "HB1 bypassed", "HB1 decimate by 2"),
                  c.RxHB1Factor),
        StageLine(12, "FIR", FIRFormat(c.RxFIRCode, false), c.RxFIRCode, c.RxFIRTapCount),
        RateLine(13, "Rx output", c.RxOutputRate, "Msps"),
    };
}
