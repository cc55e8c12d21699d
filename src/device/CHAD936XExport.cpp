/*
 * Formats a CHAD936XBBConfig as text for other tool chains, using only the configuration.
 * DeviceTree emits the path-clock and bandwidth properties and refuses a configuration without
 * clocks. CHeader emits macros, tap arrays and path-clock arrays, writing zeros where the file has
 * no clocks. Both order each path as BBPLL, converter rate, the two half-band rates, the FIR rate
 * and the sample rate.
 */
#include "device/CHAD936XExport.h"

#include "core/CHError.h"

#include <cstdint>

namespace {

using Rates = std::uint32_t[6];

// Writes values with the separator between them and none at the ends, for example {1, 2, 3} with
// ", " gives "1, 2, 3". A count of 0 gives an empty string.
std::string Join(const std::uint32_t* values, int count, const char* separator) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        if (k) text += separator;
        text += std::to_string(values[k]);
    }
    return text;
}

std::string TapArray(const char* name, const std::int16_t* taps, int count) {
    std::string text =
        "static const int16_t " + std::string(name) + "[" + std::to_string(count) + "] = {";
    for (int k = 0; k < count; ++k) {
        // Breaks the line and indents before every twelfth tap, so 13 taps give a line of 12 and a
        // line of 1. Every tap except the last is followed by a comma.
        text += k % 12 == 0 ? "\n    " : " ";
        text += std::to_string(taps[k]);
        if (k + 1 < count) text += ',';
    }
    return text + "\n};\n";
}

} // namespace

namespace CHAD936XExport {

std::string DeviceTree(const CHAD936XBBConfig& c, const std::string& source) {
    // A zero in any of these three rates is taken to mean the file had no rate lines, so nothing
    // is written.
    if (c.BBPLLRate == 0 || c.ADCRate == 0 || c.DACRate == 0)
        throw CHError("The file has no clock-rate lines (RTX and RRX): there are no path clocks "
                      "to export.",
                      "CHAD936XExport::DeviceTree");
    // BBPLL opens both arrays, in the order the leading comment of the output names.
    const Rates rx = {c.BBPLLRate, c.ADCRate, c.R2Rate, c.R1Rate, c.RFRate, c.RxOutputRate};
    const Rates tx = {c.BBPLLRate, c.DACRate, c.T2Rate, c.T1Rate, c.TFRate, c.TxInputRate};
    std::string text = "/* ad9361-phy properties for " + source +
                       " (Zirazar): BBPLL, ADC|DAC, R2|T2, R1|T1, RF|TF, sample rate in Hz */\n";
    text += "adi,rx-path-clock-frequencies = <" + Join(rx, 6, " ") + ">;\n";
    text += "adi,tx-path-clock-frequencies = <" + Join(tx, 6, " ") + ">;\n";
    // A zero bandwidth leaves out its property altogether.
    if (c.RxBandwidth != 0)
        text += "adi,rf-rx-bandwidth-hz = <" + std::to_string(c.RxBandwidth) + ">;\n";
    if (c.TxBandwidth != 0)
        text += "adi,rf-tx-bandwidth-hz = <" + std::to_string(c.TxBandwidth) + ">;\n";
    return text;
}

std::string CHeader(const CHAD936XBBConfig& c, const std::string& source) {
    const Rates rx = {c.BBPLLRate, c.ADCRate, c.R2Rate, c.R1Rate, c.RFRate, c.RxOutputRate};
    const Rates tx = {c.BBPLLRate, c.DACRate, c.T2Rate, c.T1Rate, c.TFRate, c.TxInputRate};
    // The value is taken as long long so that the int counts and the 32-bit rates and bandwidths
    // all print without truncation.
    const auto define = [](const char* name, long long value) {
        return "#define " + std::string(name) + " " + std::to_string(value) + "\n";
    };
    std::string text = "/* AD936x filter configuration of " + source + " (Zirazar). */\n";
    text += "#ifndef AD936X_FILTER_H\n#define AD936X_FILTER_H\n\n#include <stdint.h>\n\n";
    text += define("AD936X_TX_FIR_TAP_COUNT", c.TxFIRTapCount);
    text += define("AD936X_RX_FIR_TAP_COUNT", c.RxFIRTapCount);
    text += define("AD936X_TX_FIR_GAIN_DB", c.TxFIRGain);
    text += define("AD936X_RX_FIR_GAIN_DB", c.RxFIRGain);
    text += define("AD936X_TX_FIR_INTERPOLATION", StageFactor(c.TxFIRFactor));
    text += define("AD936X_RX_FIR_DECIMATION", StageFactor(c.RxFIRFactor));
    text += define("AD936X_RF_TX_BANDWIDTH_HZ", c.TxBandwidth);
    text += define("AD936X_RF_RX_BANDWIDTH_HZ", c.RxBandwidth);
    text += "\n";
    // A tap array is written only when the count is positive and the taps exist. The count macros
    // above are always written, even when they are 0.
    if (c.TxFIRTapCount > 0 && c.GetTxFIRTaps())
        text += TapArray("ad936x_tx_fir_taps", c.GetTxFIRTaps(), c.TxFIRTapCount);
    if (c.RxFIRTapCount > 0 && c.GetRxFIRTaps())
        text += TapArray("ad936x_rx_fir_taps", c.GetRxFIRTaps(), c.RxFIRTapCount);
    // Unlike DeviceTree, CHeader does not throw on missing clocks: the arrays are simply all zero.
    text +=
        "\n/* BBPLL, DAC, T2, T1, TF, TX sample rate (Hz); all 0: the file gives no clocks. */\n";
    text += "static const uint32_t ad936x_tx_path_clocks[6] = {" + Join(tx, 6, ", ") + "};\n";
    text += "/* BBPLL, ADC, R2, R1, RF, RX sample rate (Hz). */\n";
    text += "static const uint32_t ad936x_rx_path_clocks[6] = {" + Join(rx, 6, ", ") + "};\n";
    text += "\n#endif /* AD936X_FILTER_H */\n";
    return text;
}

} // namespace CHAD936XExport
