/*
 * Turns an AD936x baseband configuration into positioned text line records for the configuration
 * window and the command-line tool, and lays such records out as pixel rows or as plain strings.
 * RateLine, CutoffLine, StageLine and FIRLine build each text and set its warning flag from the
 * chip's limits. The marked lambda in AD936XLines adds a warning where the loading rules refuse a
 * clock at that chain point. PlainText and LineY depend only on the records' line numbers, so they
 * work for either chip family.
 */
#include "config_window/CHBBConfigText.h"

#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"
#include "models/ad936x/CHAD936XAnalogTuning.h"
#include "models/ad936x/CHAD936XLimits.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Texts of one stage line by stage value 0 to 4; null where the value is not a setting of the
// stage. FIR texts take the tap count for "%d".
struct StageTexts {
    const char* stageName;
    // Indexed by the stage's setting value. A shorter initializer list leaves the remaining slots
    // null, and the array size of 5 bounds the index check in StageText.
    std::array<const char*, 5> byValue;
};

// FIR settings 1, 2 and 4 are its interpolation factors; setting 3 has no text.
constexpr StageTexts kTxFIR{"FIR",
                            {"FIR bypassed", "FIR %d taps, no interpolation",
                             "FIR %d taps, interpolate by 2", nullptr,
                             "FIR %d taps, interpolate by 4"}};
constexpr StageTexts kTxHB1{"HB1", {"HB1 bypassed", nullptr, "HB1 interpolate by 2"}};
constexpr StageTexts kTxHB2{"HB2", {"HB2 bypassed", nullptr, "HB2 interpolate by 2"}};
// On the third stage, value 3 selects the INT3 divide-by-three stage rather than a half band.
constexpr StageTexts kTxHB3{
    "HB3", {"HB3 bypassed", nullptr, "HB3 interpolate by 2", "INT3 interpolate by 3"}};
constexpr StageTexts kRxHB3{"HB3",
                            {"HB3 bypassed", nullptr, "HB3 decimate by 2", "INT3 decimate by 3"}};
constexpr StageTexts kRxHB2{"HB2", {"HB2 bypassed", nullptr, "HB2 decimate by 2"}};
constexpr StageTexts kRxHB1{"HB1", {"HB1 bypassed", nullptr, "HB1 decimate by 2"}};
constexpr StageTexts kRxFIR{"FIR",
                            {"FIR bypassed", "FIR %d taps, no decimation",
                             "FIR %d taps, decimate by 2", nullptr, "FIR %d taps, decimate by 4"}};

// A value the stage cannot hold (only a faulty producer makes one) is shown as it is.
std::string StageText(const StageTexts& stage, int value, int tapCount = 0) {
    // A value outside 0 to 4 and a null slot both give the unknown-setting text: for example, HB1
    // with value 1 gives "HB1 unknown setting 1".
    const char* format = value >= 0 && value < static_cast<int>(stage.byValue.size())
                             ? stage.byValue[value]
                             : nullptr;
    if (!format) return std::string(stage.stageName) + " unknown setting " + std::to_string(value);
    char text[64];
    // Formats without %d simply ignore the surplus tapCount argument, as printf allows.
    const int length = std::snprintf(text, sizeof text, format, tapCount);
    return std::string(text, static_cast<std::size_t>(length));
}

using CHAD936XLimits::RangeHz;

// True when CHAD936XLimits judges the value to lie outside the range.
bool IsOutside(double valueHz, RangeHz range) {
    return !CHAD936XLimits::WithinLimits(valueHz, range);
}

// The rate is divided by one million and shown with six decimals whatever the unit text says. For
// example, 30720000 Hz becomes 30.72 before formatting.
CHBBConfigTextLine RateLine(int line, const char* label, std::uint32_t rateHz, const char* unit,
                            RangeHz limits) {
    return {line, CHBBConfigText::kRateX,
            std::string(label) + " = " + CHNumberText::Fixed(rateHz / 1e6, 6) + " " + unit,
            IsOutside(rateHz, limits)};
}

// The cutoff (half the RF bandwidth field) and, when the PLL rate is known, the third-order
// corner the chip tunes for it.
CHBBConfigTextLine CutoffLine(int line, const char* label, bool transmit, std::uint32_t bandwidthHz,
                              std::uint32_t bbPLLRateHz) {
    namespace L = CHAD936XLimits;
    const double cutoffHz = L::CutoffOfBandwidth(bandwidthHz);
    std::string text = std::string(label) + " = " + CHNumberText::Fixed(cutoffHz / 1e6, 6) + " MHz";
    // Without a PLL rate, or with zero bandwidth, no corner can be computed, so only the cutoff is
    // shown.
    if (bbPLLRateHz != 0 && bandwidthHz != 0) {
        const double cornerHz =
            CHAD936XAnalogTuning::TunedCorners(transmit, bandwidthHz, bbPLLRateHz).thirdOrderHz;
        text += ", corner " + CHNumberText::Fixed(cornerHz / 1e6, 6) + " MHz";
    }
    // The warning tests the cutoff against both the third-order and the first-order filter limits
    // of its direction.
    const bool outside = transmit
                             ? !L::CutoffWithinLimits(cutoffHz, L::kTxThirdOrder, L::kTxFirstOrder)
                             : !L::CutoffWithinLimits(cutoffHz, L::kRxThirdOrder, L::kRxFirstOrder);
    return {line, CHBBConfigText::kRateX, std::move(text), outside};
}

// "541.666 ksps", "7.68 Msps".
std::string RateText(std::uint32_t rateHz) {
    // The switch happens at exactly 1000000 Hz, which already shows in Msps.
    return rateHz < 1000000 ? CHNumberText::Trimmed(rateHz / 1e3, 3) + " ksps"
                            : CHNumberText::Trimmed(rateHz / 1e6, 6) + " Msps";
}

CHBBConfigTextLine StageLine(int line, std::string text, bool warning = false) {
    return {line, CHBBConfigText::kStageX, std::move(text), warning};
}

// The FIR line with the FIR's gain when the FIR is in use: "FIR 128 taps, decimate by 2, gain
// -6 dB" (a positive gain with its sign).
CHBBConfigTextLine FIRLine(int line, const StageTexts& stage, int factor, int tapCount, int gainDb,
                           bool warning) {
    std::string text = StageText(stage, factor, tapCount);
    // Only settings 1, 2 and 4, the in-use FIR settings, get a gain; bypass and invalid values get
    // none.
    if (factor == 1 || factor == 2 || factor == 4) {
        char gain[32];
        const int length = std::snprintf(gain, sizeof gain,
                                         gainDb == 0 ? ", gain %d dB" : ", gain %+d dB", gainDb);
        text.append(gain, static_cast<std::size_t>(length));
    }
    return StageLine(line, std::move(text), warning);
}

} // namespace

std::vector<CHBBConfigTextLine> CHBBConfigText::AD936XLines(const CHAD936XBBConfig& c,
                                                            const CHAD936XDevice& device,
                                                            std::uint32_t derivedFromRateHz) {
    namespace L = CHAD936XLimits;
    namespace Rules = CHAD936XLoadingRules;
    using Point = CHAD936XChainPoint;
    // The loading rules return at most one clock refusal, so at most one chain point's line is
    // marked by it.
    const std::optional<CHAD936XRefusal> clocks = Rules::ClockProblem(c, device);
    const auto refused = [&](Point point) { return clocks && clocks->point == point; };
    // A FIR with no taps is never flagged, whatever FIRProblem would report.
    const auto firRefused = [&](bool transmit) {
        return (transmit ? c.TxFIRTapCount : c.RxFIRTapCount) > 0 &&
               Rules::FIRProblem(c, transmit).has_value();
    };
    // Keeps any limit warning that is already set and adds one when this line's point is the
    // refused one. The FIR and cutoff lines are not passed through it.
    const auto marked = [&](CHBBConfigTextLine line, Point point) {
        line.warning = line.warning || refused(point);
        return line;
    };
    // The unused numbers 1, 9 and 17 leave blank rows between the PLL, the Tx chain, the Rx chain
    // and the derived-clock note. Tx runs from input to DAC, and Rx from ADC to output.
    std::vector<CHBBConfigTextLine> lines{
        marked(RateLine(0, "Baseband PLL", c.BBPLLRate, "MHz", L::kBBPLL), Point::kBBPLL),
        marked(RateLine(2, "Tx input", c.TxInputRate, "Msps", L::kBasebandRate), Point::kTxInput),
        FIRLine(3, kTxFIR, c.TxFIRFactor, c.TxFIRTapCount, c.TxFIRGain, firRefused(true)),
        marked(StageLine(4, StageText(kTxHB1, c.TxHB1Factor)), Point::kTxHB1),
        marked(StageLine(5, StageText(kTxHB2, c.TxHB2Factor)), Point::kTxHB2),
        marked(StageLine(6, StageText(kTxHB3, c.TxHB3Factor)), Point::kTxHB3),
        marked(RateLine(7, "Tx DAC", c.DACRate, "Msps", L::kDAC), Point::kDAC),
        CutoffLine(8, "Tx analog cutoff", true, c.TxBandwidth, c.BBPLLRate),
        CutoffLine(10, "Rx analog cutoff", false, c.RxBandwidth, c.BBPLLRate),
        marked(RateLine(11, "Rx ADC", c.ADCRate, "Msps", L::kADC), Point::kADC),
        marked(StageLine(12, StageText(kRxHB3, c.RxHB3Factor)), Point::kRxHB3),
        marked(StageLine(13, StageText(kRxHB2, c.RxHB2Factor)), Point::kRxHB2),
        marked(StageLine(14, StageText(kRxHB1, c.RxHB1Factor)), Point::kRxHB1),
        FIRLine(15, kRxFIR, c.RxFIRFactor, c.RxFIRTapCount, c.RxFIRGain, firRefused(false)),
        marked(RateLine(16, "Rx output", c.RxOutputRate, "Msps", L::kBasebandRate),
               Point::kRxOutput),
    };
    // Zero means the clocks were given directly, so no note is added.
    if (derivedFromRateHz != 0)
        lines.push_back(
            {18, kRateX,
             "clocks derived from " + RateText(derivedFromRateHz) + " as the driver does"});
    return lines;
}

int CHBBConfigText::LineY(int line, bool hasFileName, int fontSize) {
    const int pitch = fontSize == 14 || fontSize == 18 || fontSize == 20 ? fontSize : 16;
    return (line + (hasFileName ? 1 : 0)) * pitch;
}

std::vector<std::string> CHBBConfigText::PlainText(const std::string& filePath,
                                                   const std::vector<CHBBConfigTextLine>& lines) {
    std::vector<std::string> text;
    if (!filePath.empty()) text.push_back(CHFileUtils::GetNameWithExtension(filePath.c_str()));
    // Starts at -1, so with no records resize adds nothing and the result is only the file name,
    // or empty.
    int lastLine = -1;
    for (const CHBBConfigTextLine& line : lines)
        lastLine = std::max(lastLine, line.line);
    const std::size_t first = text.size();
    // One string is made for each line number from 0 to the highest, whatever order the records
    // come in.
    text.resize(first + static_cast<std::size_t>(lastLine + 1));
    for (const CHBBConfigTextLine& line : lines) {
        // Negative line numbers are skipped. A later record with the same number replaces the
        // earlier text.
        if (line.line < 0) continue;
        std::string& row = text[first + static_cast<std::size_t>(line.line)];
        row = (line.x == kStageX ? "    " : "") + line.text;
        if (line.warning) row += "  [out of range]";
    }
    return text;
}
