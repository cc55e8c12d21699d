#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XDevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The part of a chain (or of the file) a refusal is about, so that a view can mark it.
enum class CHAD936XChainPoint {
    kFile,
    kBBPLL,
    kTxInput,
    kTxFIR,
    kTxHB1,
    kTxHB2,
    kTxHB3,
    kDAC,
    kADC,
    kRxHB3,
    kRxHB2,
    kRxHB1,
    kRxFIR,
    kRxOutput,
    kBothFIRs,
};

// Why the chip's Linux driver refuses (or silently changes) a filter file, in words a user can
// act on, and where.
struct CHAD936XRefusal {
    std::string text;
    CHAD936XChainPoint point = CHAD936XChainPoint::kFile;
};

// What the driver sees in a file's text beyond the configuration it describes.
struct CHAD936XFileFacts {
    std::size_t bytes = 0;
    bool hasRTX = false;
    bool hasRRX = false;
    // The first tap value outside 16 bits and its line (from 1), when there is one.
    std::optional<long long> wideTap;
    int wideTapLine = 0;
};

// What the chip's Linux driver accepts when it loads a .ftr file and enables its FIR, in the
// driver's order. The reader, the writer, the design verification, the pages and the
// configuration lines all use these.
namespace CHAD936XLoadingRules {

inline constexpr int kMinTaps = 16;
inline constexpr int kMaxTaps = 128;
inline constexpr int kTapStep = 16;
inline constexpr int kMaxTapsWithoutInterpolation = 64;
// The driver's file attribute holds this many bytes; a longer text is cut.
inline constexpr std::size_t kMaxFileBytes = 4096;
inline constexpr std::uint64_t kMinBBPLLHz = 714928500;
inline constexpr std::uint64_t kMaxBBPLLHz = 1430143000;

// kMinTaps ... kMaxTaps and a multiple of kTapStep.
bool TapCountLoadable(int tapCount);

// The design's tap limit: 16 x floor((adcRateHz / 2) / basebandRateHz), at most kMaxTaps; a
// transmit FIR at ratio 1 (factor 0 or 1) at most kMaxTapsWithoutInterpolation. A baseband
// rate of 0 allows none. Never above the driver's own limit (DriverMaxTaps), which allows
// twice as many when the DAC runs at the ADC rate or receive HB3 is bypassed.
int MaxTaps(bool transmit, int firFactor, std::uint32_t adcRateHz, std::uint32_t basebandRateHz);

// The driver's limit on enabling a FIR: transmit 16 x floor(DAC / input rate), receive
// 16 x floor(ADC / (1 when ADC = R2, else 2) / output rate); 0 for a rate of 0.
int DriverMaxTaps(const CHAD936XBBConfig& config, bool transmit);

bool TxGainLoadable(int gainDb);
bool RxGainLoadable(int gainDb);

// Refusals the text itself causes, whatever the clocks: longer than kMaxFileBytes, a tap
// outside 16 bits (the driver keeps its low 16 bits: another filter runs), one rate line
// without the other (the driver then ignores both).
std::optional<CHAD936XRefusal> TextProblem(const CHAD936XFileFacts& facts);

// A rate above the driver's maximum: "Failed RX max rate check (245760000 > 122880000)".
std::optional<CHAD936XRefusal> MaxRateProblem(const CHAD936XBBConfig& config);

// The first FIR rule one direction breaks: tap count, gain, ratio, 64 taps without
// interpolation (transmit), taps per clock ratio.
std::optional<CHAD936XRefusal> FIRProblem(const CHAD936XBBConfig& config, bool transmit);

// The clocks: maximum rates, PLL range and dividers, the data port's rate on device.
std::optional<CHAD936XRefusal> ClockProblem(const CHAD936XBBConfig& config,
                                            const CHAD936XDevice& device);

// Every check of loading config (its clocks as the driver would use them) on device and
// enabling both FIRs, in the driver's order: tap count, gains, FIR ratios, taps per clock
// ratio, maximum rates, PLL range and dividers, the data port's rate. None when it loads.
std::optional<CHAD936XRefusal> ConfigProblem(const CHAD936XBBConfig& config,
                                             const CHAD936XDevice& device);

// "Loads on AD9361: yes" or "Loads on AD9361: no: <the refusal's text>".
std::string LoadsOnLine(const CHAD936XDevice& device,
                        const std::optional<CHAD936XRefusal>& refusal);

// LoadsOnLine of config for the AD9361, AD9364 and AD9363 over dataPort, in that order.
std::vector<std::string> LoadsOnLines(const CHAD936XBBConfig& config, CHAD936XDataPort dataPort);

} // namespace CHAD936XLoadingRules
