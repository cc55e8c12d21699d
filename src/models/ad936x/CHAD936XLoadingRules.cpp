/*
 * Checks an AD936x baseband configuration, and the facts of its file text, against the loading
 * limits of the chip's Linux driver, and returns the first refusal as user text plus the chain
 * point a view can mark. ConfigProblem runs the checks in a fixed order: the shared tap count,
 * each FIR's rules (transmit first), then ClockProblem, which tests per-stage maxima, the PLL
 * floor and dividers, and last the device's own sample-rate check. TextProblem covers what only
 * the text reveals. LoadsOnLines repeats ConfigProblem for three device models over one data port
 * and formats each result as a line.
 */
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>
#include <array>

namespace CHAD936XLoadingRules {

namespace {

using Point = CHAD936XChainPoint;

CHAD936XRefusal Refusal(std::string text, Point point) {
    return {std::move(text), point};
}

std::string Hz(std::uint64_t value) {
    return std::to_string(value);
}

// Holds a pointer to the CHAD936XBBConfig rate field it bounds, so one loop can read every stage
// through c.*rate.
struct RateLimit {
    std::uint32_t CHAD936XBBConfig::*rate;
    std::uint32_t maxHz;
    Point point;
};

// The driver's maxima, from the PLL outward.
constexpr std::array<RateLimit, 6> kRxMaxima = {{
    {&CHAD936XBBConfig::BBPLLRate, 1430143000u, Point::kBBPLL},
    {&CHAD936XBBConfig::ADCRate, 640000000u, Point::kADC},
    {&CHAD936XBBConfig::R2Rate, 320000000u, Point::kRxHB3},
    {&CHAD936XBBConfig::R1Rate, 245760000u, Point::kRxHB2},
    {&CHAD936XBBConfig::RFRate, 122880000u, Point::kRxHB1},
    {&CHAD936XBBConfig::RxOutputRate, 61440000u, Point::kRxOutput},
}};
// The transmit table has no BBPLL entry: the PLL is checked once, in the receive table, so its
// refusal carries the RX label.
constexpr std::array<RateLimit, 5> kTxMaxima = {{
    {&CHAD936XBBConfig::DACRate, 320000000u, Point::kDAC},
    {&CHAD936XBBConfig::T2Rate, 320000000u, Point::kTxHB3},
    {&CHAD936XBBConfig::T1Rate, 245760000u, Point::kTxHB2},
    {&CHAD936XBBConfig::TFRate, 122880000u, Point::kTxHB1},
    {&CHAD936XBBConfig::TxInputRate, 61440000u, Point::kTxInput},
}};

template <std::size_t N>
std::optional<CHAD936XRefusal> AboveMaximum(const CHAD936XBBConfig& c, const char* direction,
                                            const std::array<RateLimit, N>& limits) {
    // Entries are checked in array order, from the PLL outward, so the refusal names the first
    // stage over its maximum; with R2Rate 330000000 and RFRate 130000000, R2 is reported and RF is
    // not.
    for (const RateLimit& limit : limits)
        if (c.*limit.rate > limit.maxHz)
            return Refusal(std::string("Failed ") + direction + " max rate check (" +
                               Hz(c.*limit.rate) + " > " + Hz(limit.maxHz) + ")",
                           limit.point);
    return std::nullopt;
}

std::optional<CHAD936XRefusal> TapCountProblem(const CHAD936XBBConfig& c) {
    // Uses the larger of the two counts, so one direction's bad count refuses both FIRs. The
    // explicit check above 128 gives its own message; TapCountLoadable then catches 0, counts
    // under 16 and non-multiples of 16, e.g. 40 taps.
    const int taps = std::max(c.TxFIRTapCount, c.RxFIRTapCount);
    if (taps > kMaxTaps)
        return Refusal("The file holds " + std::to_string(taps) +
                           " tap lines; the driver takes at most 128.",
                       Point::kBothFIRs);
    if (!TapCountLoadable(taps))
        return Refusal("The FIR has " + std::to_string(taps) +
                           " taps; the driver takes 16 to 128 in steps of 16.",
                       Point::kBothFIRs);
    return std::nullopt;
}

std::optional<CHAD936XRefusal> DividerProblem(const CHAD936XBBConfig& c) {
    // Only the PLL floor is tested here; its ceiling is in the receive maxima, which ClockProblem
    // runs first.
    if (c.BBPLLRate < kMinBBPLLHz)
        return Refusal("The baseband PLL rate " + Hz(c.BBPLLRate) +
                           " Hz is below the driver's 714928500 Hz.",
                       Point::kBBPLL);
    // The ADC rate must divide the PLL rate exactly, with a quotient that is a power of two from 2
    // to 64; the ADCRate != 0 test guards the modulo. PLL 983040000 / ADC 245760000 = 4 passes; a
    // quotient of 3 or any remainder fails.
    const bool powerOfTwo = c.ADCRate != 0 && c.BBPLLRate % c.ADCRate == 0 && [](std::uint32_t d) {
        return d >= 2 && d <= 64 && (d & (d - 1)) == 0;
    }(c.BBPLLRate / c.ADCRate);
    if (!powerOfTwo)
        return Refusal("The ADC rate " + Hz(c.ADCRate) + " Hz is not the PLL rate " +
                           Hz(c.BBPLLRate) +
                           " Hz divided by a power of two from 2 to 64; the driver cannot set it.",
                       Point::kADC);
    // The 64-bit product keeps DACRate * 2 from wrapping, so the DAC must equal the ADC rate or be
    // exactly half of it.
    if (c.DACRate != c.ADCRate && std::uint64_t(c.DACRate) * 2 != c.ADCRate)
        return Refusal("The DAC rate " + Hz(c.DACRate) +
                           " Hz is neither the ADC rate nor half of it; the driver cannot set it.",
                       Point::kDAC);
    return std::nullopt;
}

} // namespace

bool TapCountLoadable(int tapCount) {
    return tapCount >= kMinTaps && tapCount <= kMaxTaps && tapCount % kTapStep == 0;
}

// Integer division floors the ratio. Example: ADC 245760000 and baseband 30720000 give (122880000
// / 30720000) = 4, so 16 x 4 = 64 taps, under the 128 cap; a transmit FIR whose StageFactor is 1
// is capped at 64 instead.
int MaxTaps(bool transmit, int firFactor, std::uint32_t adcRateHz, std::uint32_t basebandRateHz) {
    if (basebandRateHz == 0) return 0;
    const std::uint64_t ratio = (adcRateHz / 2u) / basebandRateHz;
    const int cap =
        transmit && StageFactor(firFactor) == 1 ? kMaxTapsWithoutInterpolation : kMaxTaps;
    return static_cast<int>(std::min<std::uint64_t>(kTapStep * ratio, cap));
}

int DriverMaxTaps(const CHAD936XBBConfig& c, bool transmit) {
    // On receive the ADC rate is halved unless R2 equals it. Example: DAC 122880000 over input
    // 30720000 gives 16 x 4 = 64. The 1 << 20 clamp keeps the result within int for a very small
    // rate.
    const std::uint64_t converter =
        transmit ? c.DACRate : (c.ADCRate == c.R2Rate ? c.ADCRate : c.ADCRate / 2u);
    const std::uint64_t rate = transmit ? c.TxInputRate : c.RxOutputRate;
    if (rate == 0) return 0;
    return static_cast<int>(std::min<std::uint64_t>(kTapStep * (converter / rate), 1u << 20));
}

bool TxGainLoadable(int gainDb) {
    return gainDb == 0 || gainDb == -6;
}

bool RxGainLoadable(int gainDb) {
    return gainDb == -12 || gainDb == -6 || gainDb == 0 || gainDb == 6;
}

// The checks run in this order, so an over-long text is reported before a wide tap. The message
// shows the tap the driver would keep: 40000 keeps its low 16 bits as 40000 - 65536 = -25536.
std::optional<CHAD936XRefusal> TextProblem(const CHAD936XFileFacts& facts) {
    if (facts.bytes > kMaxFileBytes)
        return Refusal("The file is " + std::to_string(facts.bytes) +
                           " bytes long; the driver reads at most 4096 bytes and would cut the "
                           "rest.",
                       Point::kFile);
    if (facts.wideTap) {
        const auto kept = static_cast<std::int16_t>(static_cast<std::uint16_t>(*facts.wideTap));
        return Refusal("The tap " + std::to_string(*facts.wideTap) + " in line " +
                           std::to_string(facts.wideTapLine) +
                           " is outside -32768 to 32767; the driver would keep its low 16 bits (" +
                           std::to_string(kept) + ") and run another filter.",
                       Point::kFile);
    }
    // Only a single rate line is refused; a text with neither passes here.
    if (facts.hasRTX != facts.hasRRX)
        return Refusal(std::string("The file has an ") + (facts.hasRTX ? "RTX" : "RRX") +
                           " line but no " + (facts.hasRTX ? "RRX" : "RTX") +
                           " line; the driver uses the rate lines only when both are there.",
                       Point::kFile);
    return std::nullopt;
}

std::optional<CHAD936XRefusal> MaxRateProblem(const CHAD936XBBConfig& c) {
    // Receive first, so the PLL and receive stages are reported before any transmit stage.
    if (auto rx = AboveMaximum(c, "RX", kRxMaxima)) return rx;
    return AboveMaximum(c, "TX", kTxMaxima);
}

std::optional<CHAD936XRefusal> FIRProblem(const CHAD936XBBConfig& c, bool transmit) {
    const int taps = transmit ? c.TxFIRTapCount : c.RxFIRTapCount;
    const Point point = transmit ? Point::kTxFIR : Point::kRxFIR;
    const char* name = transmit ? "Tx" : "Rx";
    // The shared tap-count refusal is re-pointed at this direction's FIR so the view marks the FIR
    // being checked.
    if (auto problem = TapCountProblem(c)) return Refusal(problem->text, point);
    const int gain = transmit ? c.TxFIRGain : c.RxFIRGain;
    if (transmit && !TxGainLoadable(gain))
        return Refusal("The Tx FIR gain " + std::to_string(gain) +
                           " dB is not 0 or -6 dB; the driver would run the FIR at 0 dB.",
                       point);
    if (!transmit && !RxGainLoadable(gain))
        return Refusal("The Rx FIR gain " + std::to_string(gain) +
                           " dB is not -12, -6, 0 or +6 dB; the driver does not take it.",
                       point);
    const int factor = transmit ? c.TxFIRFactor : c.RxFIRFactor;
    // Factor 0 passes along with 1, 2 and 4.
    if (factor != 0 && factor != 1 && factor != 2 && factor != 4)
        return Refusal(std::string("The ") + name + " FIR " +
                           (transmit ? "interpolation " : "decimation ") + std::to_string(factor) +
                           " is not 1, 2 or 4; the driver refuses it.",
                       point);
    if (transmit && StageFactor(factor) == 1 && taps > kMaxTapsWithoutInterpolation)
        return Refusal("The Tx FIR without interpolation has " + std::to_string(taps) +
                           " taps; the driver takes at most 64.",
                       point);
    // Last FIR rule: taps against the clock ratio, with the message spelling out the divisor used.
    const int most = DriverMaxTaps(c, transmit);
    if (taps > most)
        return Refusal(
            std::string("The ") + name + " FIR has " + std::to_string(taps) +
                " taps; at these clocks the driver takes at most " + std::to_string(most) +
                (transmit ? " (16 x DAC / Tx input rate)."
                          : std::string(" (16 x ADC / ") + (c.ADCRate == c.R2Rate ? "1" : "2") +
                                " / Rx output rate)."),
            point);
    return std::nullopt;
}

std::optional<CHAD936XRefusal> ClockProblem(const CHAD936XBBConfig& c,
                                            const CHAD936XDevice& device) {
    // Maxima come before the divider and device checks, so a rate over its stage limit is reported
    // as such first.
    if (auto problem = MaxRateProblem(c)) return problem;
    if (auto problem = DividerProblem(c)) return problem;
    // The device check takes the higher of the two baseband rates and marks the direction that
    // holds it, receive on a tie.
    const std::uint32_t rate = std::max(c.RxOutputRate, c.TxInputRate);
    if (auto reason = device.SampleRateProblem(rate))
        return Refusal(*reason,
                       c.RxOutputRate >= c.TxInputRate ? Point::kRxOutput : Point::kTxInput);
    return std::nullopt;
}

std::optional<CHAD936XRefusal> ConfigProblem(const CHAD936XBBConfig& c,
                                             const CHAD936XDevice& device) {
    // Run first directly, so a bad count comes back marked kBothFIRs instead of the transmit FIR
    // point FIRProblem would give it.
    if (auto problem = TapCountProblem(c)) return problem;
    if (auto problem = FIRProblem(c, true)) return problem;
    if (auto problem = FIRProblem(c, false)) return problem;
    return ClockProblem(c, device);
}
std::string LoadsOnLine(const CHAD936XDevice& device,
                        const std::optional<CHAD936XRefusal>& refusal) {
    return std::string("Loads on ") + device.Name() + ": " +
           (refusal ? "no: " + refusal->text : std::string("yes"));
}

std::vector<std::string> LoadsOnLines(const CHAD936XBBConfig& config, CHAD936XDataPort dataPort) {
    std::vector<std::string> lines;
    // A fixed model order gives a fixed line order; each device is built with the same data port.
    for (const CHAD936XDeviceModel model :
         {CHAD936XDeviceModel::kAD9361, CHAD936XDeviceModel::kAD9364,
          CHAD936XDeviceModel::kAD9363}) {
        const CHAD936XDevice device{model, dataPort};
        lines.push_back(LoadsOnLine(device, ConfigProblem(config, device)));
    }
    return lines;
}

} // namespace CHAD936XLoadingRules
