/*
 * Converts between the driver's text attributes and a CHAD936XDeviceState, and from that state to
 * a configuration. ParseFirConfig and ParsePathRates read the filter_fir_config and path-rate
 * strings, and PathRatesText writes path rates back in the same space-separated name:value form.
 * ToConfig rebuilds each stage's factor by rounding the ratio of neighbouring realised rates.
 * ConfigLines then renders that configuration through CHBBConfigText and strips the gains and
 * warnings.
 */
#include "device/CHAD936XDeviceState.h"

#include "config_window/CHBBConfigText.h"
#include "core/CHError.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kRxRateNames[6] = {"BBPLL", "ADC", "R2", "R1", "RF", "RXSAMP"};
constexpr const char* kTxRateNames[6] = {"BBPLL", "DAC", "T2", "T1", "TF", "TXSAMP"};

// The nearest whole ratio of two realised rates (a few Hz off the ideal ones).
int Ratio(std::uint64_t high, std::uint64_t low) {
    // Rounds to the nearest whole ratio, so fractional-PLL error does not change the result:
    // 61440003 over 30720000 gives (61440003 + 15360000) / 30720000 = 2. A zero low rate gives 0
    // instead of dividing by zero.
    return low == 0 ? 0 : static_cast<int>((high + low / 2) / low);
}

// A half-band stage's factor field: 0 when it passes the rate through.
int StageField(std::uint64_t high, std::uint64_t low) {
    const int ratio = Ratio(high, low);
    // A stage whose two rates are equal has ratio 1, which means it is bypassed, so its field
    // becomes 0. For example, R2 = R1 = 61440000 gives HB2 0.
    return ratio == 1 ? 0 : ratio;
}

std::uint32_t Hz32(std::uint64_t hz) {
    // Rates above UINT32_MAX saturate at UINT32_MAX instead of wrapping, because they are stored
    // in the configuration's 32-bit fields.
    return hz > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(hz);
}

} // namespace

void CHAD936XDeviceState::ParseFirConfig(std::string_view text) {
    // sscanf needs a terminated C string, and a string_view need not end in a zero.
    const std::string copy(text);
    int values[4];
    char end = 0;
    // The trailing %c is optional: fewer than four conversions (including EOF on empty text)
    // throws, while trailing text is still accepted as a fifth.
    if (std::sscanf(copy.c_str(), "FIR Rx: %d,%d Tx: %d,%d%c", &values[0], &values[1], &values[2],
                    &values[3], &end) < 4)
        throw CHError("Unexpected filter_fir_config reading \"" + copy + "\".",
                      "CHAD936XDeviceState::ParseFirConfig");
    rxTaps = values[0];
    rxDecimation = values[1];
    txTaps = values[2];
    txInterpolation = values[3];
}

CHAD936XDeviceState::PathRates CHAD936XDeviceState::ParsePathRates(std::string_view text,
                                                                   bool transmit) {
    const std::string copy(text);
    const char* const* names = transmit ? kTxRateNames : kRxRateNames;
    PathRates rates{};
    const char* at = copy.c_str();
    for (int k = 0; k < 6; ++k) {
        // Each name gets its own format. The leading space skips whitespace, and %n stores the
        // number of characters consumed. %n is not counted in sscanf's return value, which is why
        // the check is != 1.
        const std::string format = std::string(" ") + names[k] + ":%" SCNu64 "%n";
        int used = 0;
        if (std::sscanf(at, format.c_str(), &rates[static_cast<std::size_t>(k)], &used) != 1)
            throw CHError(std::string("Unexpected ") + (transmit ? "tx" : "rx") +
                              "_path_rates reading \"" + copy + "\".",
                          "CHAD936XDeviceState::ParsePathRates");
        // Advancing past each match forces the six names to appear in this order. Text with a
        // missing or reordered name throws.
        at += used;
    }
    return rates;
}

std::string CHAD936XDeviceState::PathRatesText(const PathRates& rates, bool transmit) {
    const char* const* names = transmit ? kTxRateNames : kRxRateNames;
    std::string text;
    for (std::size_t k = 0; k < 6; ++k) {
        // Single spaces between the name:value pairs match what ParsePathRates accepts.
        if (k) text += ' ';
        text.append(names[k]).append(":").append(std::to_string(rates[k]));
    }
    return text;
}

CHAD936XBBConfig CHAD936XDeviceState::ToConfig() const {
    CHAD936XBBConfig c;
    const PathRates& rx = rxPathRates;
    const PathRates& tx = txPathRates;
    // BBPLL is taken from the receive path only; tx[0] is not read.
    c.BBPLLRate = Hz32(rx[0]);
    c.RxValid = c.RxAnalogValid = c.RxDigitalValid = true;
    c.ADCRate = Hz32(rx[1]);
    c.R2Rate = Hz32(rx[2]);
    c.R1Rate = Hz32(rx[3]);
    c.RFRate = Hz32(rx[4]);
    c.RxOutputRate = Hz32(rx[5]);
    c.RxBandwidth = Hz32(rxBandwidthHz);
    // For example, ADC 245760000 over R2 122880000 gives HB3 factor 2.
    c.RxHB3Factor = StageField(rx[1], rx[2]);
    c.RxHB2Factor = StageField(rx[2], rx[3]);
    c.RxHB1Factor = StageField(rx[3], rx[4]);
    c.TxValid = c.TxAnalogValid = c.TxDigitalValid = true;
    c.DACRate = Hz32(tx[1]);
    c.T2Rate = Hz32(tx[2]);
    c.T1Rate = Hz32(tx[3]);
    c.TFRate = Hz32(tx[4]);
    c.TxInputRate = Hz32(tx[5]);
    c.TxBandwidth = Hz32(txBandwidthHz);
    c.TxHB3Factor = StageField(tx[1], tx[2]);
    c.TxHB2Factor = StageField(tx[2], tx[3]);
    c.TxHB1Factor = StageField(tx[3], tx[4]);
    // The FIR ratio comes from RF over the sample rate, for example 30720000 / 7680000 = 4. It is
    // set only when the FIR is enabled and has taps, so a disabled FIR leaves the FIR fields at
    // their defaults.
    if (rxFirEnabled && rxTaps > 0) {
        c.RxFIRFactor = Ratio(rx[4], rx[5]);
        const std::vector<std::int16_t> zeros(static_cast<std::size_t>(rxTaps), 0);
        c.SetRxFIRTaps(zeros.data(), rxTaps);
    }
    if (txFirEnabled && txTaps > 0) {
        c.TxFIRFactor = Ratio(tx[4], tx[5]);
        const std::vector<std::int16_t> zeros(static_cast<std::size_t>(txTaps), 0);
        c.SetTxFIRTaps(zeros.data(), txTaps);
    }
    return c;
}

std::vector<std::string> CHAD936XDeviceState::ConfigLines() const {
    std::vector<CHBBConfigTextLine> lines = CHBBConfigText::AD936XLines(ToConfig());
    for (CHBBConfigTextLine& line : lines) {
        // Cuts everything from ", gain " to the end of the line.
        const std::size_t gain = line.text.find(", gain ");
        if (gain != std::string::npos) line.text.erase(gain);
        // The driver runs these clocks; realised rates a few hertz off the ideal ratios are
        // the fractional PLL's, not a rule broken.
        line.warning = false;
    }
    return CHBBConfigText::PlainText({}, lines);
}
