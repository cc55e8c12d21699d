#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a running AD936x does, as its driver reports it (attributes of ad9361-phy).
struct CHAD936XDeviceState {
    // Clocks of one path as the driver realises them, Hz: BBPLL, ADC, R2, R1, RF, RXSAMP
    // (receive) or BBPLL, DAC, T2, T1, TF, TXSAMP (transmit).
    using PathRates = std::array<std::uint64_t, 6>;

    // filter_fir_config: the loaded FIR's taps and ratio per path (0, 0 before any load).
    int rxTaps = 0;
    int rxDecimation = 0;
    int txTaps = 0;
    int txInterpolation = 0;
    PathRates rxPathRates{};
    PathRates txPathRates{};
    std::uint64_t rxSampleRateHz = 0; // sampling_frequency of the input channel
    std::uint64_t txSampleRateHz = 0; // sampling_frequency of the output channel
    std::uint64_t rxBandwidthHz = 0;  // rf_bandwidth (two-sided)
    std::uint64_t txBandwidthHz = 0;
    bool rxFirEnabled = false;
    bool txFirEnabled = false;

    // Reads "FIR Rx: <taps>,<dec> Tx: <taps>,<int>" into the four FIR fields; throws
    // "Unexpected filter_fir_config reading \"<text>\"." for anything else.
    void ParseFirConfig(std::string_view text);
    // Reads "BBPLL:<n> ADC:<n> R2:<n> R1:<n> RF:<n> RXSAMP:<n>" (receive) or the transmit form
    // with DAC, T2, T1, TF, TXSAMP; throws "Unexpected <rx|tx>_path_rates reading \"<text>\"."
    static PathRates ParsePathRates(std::string_view text, bool transmit);
    // The path rates as the driver writes them.
    static std::string PathRatesText(const PathRates& rates, bool transmit);

    // The chain the device runs as a configuration: rates from the path rates, each stage's
    // factor from the ratio of its two rates, the FIR's ratio and tap count when it is enabled
    // (its taps are not read back: they are zero), bandwidths from rf_bandwidth.
    CHAD936XBBConfig ToConfig() const;
    // The configuration window's lines for ToConfig, as zirazar-cli info prints them, without
    // the FIR's gain, which the driver does not report, and without out-of-range marks (the
    // driver runs these clocks).
    std::vector<std::string> ConfigLines() const;
};
