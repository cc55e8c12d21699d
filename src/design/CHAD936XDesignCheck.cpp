/*
 * Checks whether a transmitter design and a receiver design can share one chip, stopping at the
 * first problem found. Verify runs its own checks on bandwidths, converter rates, PLL rates, the
 * HB3 stages and tap counts, then asks three helpers in turn: the FIR loading rules, the rate and
 * cutoff limits, and the device and driver checks. Each helper returns the message for its first
 * failure, or nothing. Verify wraps that message as an "Error" outcome, and if every check passes
 * it returns a compatible outcome with the caption "Information".
 */
#include "design/CHAD936XDesignCheck.h"

#include "core/CHError.h"
#include "models/ad936x/CHAD936XLimits.h"
#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace {

// The message box texts are formatted into 256 characters.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    // vsnprintf writes at most 255 characters plus the terminator, so a longer message is cut
    // short rather than written past the buffer.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Every failure has compatible false and the caption "Error"; only the success return at the end
// of Verify uses "Information".
CHAD936XVerification Failure(std::string message) {
    return {false, std::move(message), "Error"};
}

namespace L = CHAD936XLimits;
namespace Rules = CHAD936XLoadingRules;

// The chip's rules for loading the merged file (counts already agree).
std::optional<std::string> LoadingFailure(const CHAD936XBBConfig& tx, const CHAD936XBBConfig& rx) {
    // A factor of 0 is taken as a bypassed FIR, which a filter file cannot express, so it is
    // refused before any tap count is checked.
    if (tx.TxFIRFactor == 0)
        return "The transmit FIR is bypassed.\nA filter file always loads the FIR, so the chip "
               "would run it.\nChoose Interp by 1 (FIR without interpolation) instead.";
    if (rx.RxFIRFactor == 0)
        return "The receive FIR is bypassed.\nA filter file always loads the FIR, so the chip "
               "would run it.\nChoose Decim by 1 (FIR without decimation) instead.";
    // Only the transmit count is read because Verify has already refused differing transmit and
    // receive counts before calling this.
    const int taps = tx.TxFIRTapCount;
    if (!Rules::TapCountLoadable(taps))
        return Format("The number of FIR filter coefficients cannot be loaded.\nNumber of "
                      "coeffs = %d\nThe chip loads 16 to 128 coefficients, in multiples of 16.",
                      taps);
    // Both maxima take the ADC rate from the receive configuration, since Verify has already tied
    // the DAC rate to it. Each maximum is compared with the shared tap count.
    const int txMax = Rules::MaxTaps(true, tx.TxFIRFactor, rx.ADCRate, tx.TxInputRate);
    if (taps > txMax)
        return Format("Too many transmit FIR filter coefficients.\nNumber of coeffs = %d, "
                      "maximum = %d\nThe maximum is 16 x (ADC rate / 2) / input rate, at most "
                      "128 (64 without interpolation).",
                      taps, txMax);
    const int rxMax = Rules::MaxTaps(false, rx.RxFIRFactor, rx.ADCRate, rx.RxOutputRate);
    if (taps > rxMax)
        return Format("Too many receive FIR filter coefficients.\nNumber of coeffs = %d, "
                      "maximum = %d\nThe maximum is 16 x (ADC rate / 2) / output rate, at most "
                      "128.",
                      taps, rxMax);
    // Gains are checked last here, after the counts, so a design with several problems reports the
    // tap problem first.
    if (!Rules::TxGainLoadable(tx.TxFIRGain))
        return Format("The transmit FIR gain cannot be loaded.\nTx FIR gain = %d dB\nThe chip "
                      "takes 0 or -6 dB.",
                      tx.TxFIRGain);
    if (!Rules::RxGainLoadable(rx.RxFIRGain))
        return Format("The receive FIR gain cannot be loaded.\nRx FIR gain = %d dB\nThe chip "
                      "takes -12, -6, 0 or +6 dB.",
                      rx.RxFIRGain);
    return std::nullopt;
}

// The limits the configuration lines mark "[out of range]" and the checks above leave open.
std::optional<std::string> LineLimitFailure(const CHAD936XBBConfig& tx,
                                            const CHAD936XBBConfig& rx) {
    using L::WithinLimits;
    // The PLL rate is read from the transmit side only, because Verify has already required the
    // two PLL rates to be equal.
    if (!WithinLimits(tx.BBPLLRate, L::kBBPLL))
        return Format("The baseband PLL rate is out of range.\nBB PLL rate = %.6lf MHz\nLimits "
                      "are 715 to 1430 MHz.",
                      tx.BBPLLRate / 1e6);
    if (!WithinLimits(tx.TxInputRate, L::kBasebandRate))
        return Format("The transmit input sample rate is out of range.\nTx input = %.6lf "
                      "Msps\nLimits are 0.520833 to 61.44 Msps.",
                      tx.TxInputRate / 1e6);
    if (!WithinLimits(rx.RxOutputRate, L::kBasebandRate))
        return Format("The receive output sample rate is out of range.\nRx output = %.6lf "
                      "Msps\nLimits are 0.520833 to 61.44 Msps.",
                      rx.RxOutputRate / 1e6);
    // The cutoff comes from the configured bandwidth through CutoffOfBandwidth, and its two corner
    // frequencies are checked against the transmit limits.
    const double txCutoffHz = L::CutoffOfBandwidth(tx.TxBandwidth);
    if (!L::CutoffWithinLimits(txCutoffHz, L::kTxThirdOrder, L::kTxFirstOrder))
        return Format("The transmit analog cutoff is out of range.\nTx analog cutoff = %.6lf MHz "
                      "(half the transmit BW)\nIts corners, 1.6 and 5 times it, must lie within "
                      "0.625 to 32 MHz and 2.7 to 100 MHz.",
                      txCutoffHz / 1e6);
    const double rxCutoffHz = L::CutoffOfBandwidth(rx.RxBandwidth);
    if (!L::CutoffWithinLimits(rxCutoffHz, L::kRxThirdOrder, L::kRxFirstOrder))
        return Format("The receive analog cutoff is out of range.\nRx analog cutoff = %.6lf MHz "
                      "(half the receiver BW)\nIts corners, 1.4 and 2.5 times it, must lie "
                      "within 0.2 to 39.2 MHz and 1 to 70 MHz.",
                      rxCutoffHz / 1e6);
    return std::nullopt;
}

// What the chosen device does not take, then what the driver would refuse in the merged file.
std::optional<std::string> DeviceFailure(const CHAD936XBBConfig& tx, const CHAD936XBBConfig& rx,
                                         const CHAD936XDevice& device) {
    // RF bandwidths are checked first, transmit then receive. The data-port check then takes the
    // faster of the two baseband rates, since that one decides it.
    if (auto problem = device.RFBandwidthProblem(true, tx.TxBandwidth)) return problem;
    if (auto problem = device.RFBandwidthProblem(false, rx.RxBandwidth)) return problem;
    if (auto problem = device.SampleRateProblem(std::max(tx.TxInputRate, rx.RxOutputRate)))
        return problem;
    // The driver checks look at one merged configuration built from both directions, so they run
    // only after every check on the two directions has passed.
    CHAD936XBBConfig merged;
    merged.Combine(&rx, &tx);
    if (const auto refusal = CHAD936XLoadingRules::ConfigProblem(merged, device))
        return "The chip's driver would refuse this file.\n" + refusal->text;
    return std::nullopt;
}

} // namespace

namespace CHAD936XDesignCheck {

CHAD936XVerification Verify(const CHAD936XBBConfig* tx, const CHAD936XBBConfig* rx,
                            const CHAD936XDevice& device) {
    using CHAD936XLimits::WithinLimits;
    // A missing or unfinished design raises an error instead of returning a failure: no outcome
    // can be judged without both complete designs.
    if (!tx || !tx->TxValid || !tx->TxAnalogValid || !tx->TxDigitalValid)
        throw CHError("Invalid transmitter configuration. Did you finish the transmitter design?");
    if (!rx || !rx->RxValid || !rx->RxAnalogValid || !rx->RxDigitalValid)
        throw CHError("Invalid receiver configuration. Did you finish the receiver design?");

    if (!WithinLimits(tx->TxBandwidth, L::kTxBandwidth))
        return Failure(Format("The transmit bandwidth is out of range.\nTransmit BW = %.6lf "
                              "MHz\nLimits are 0.2 to 40 MHz.",
                              tx->TxBandwidth / 1e6));
    if (!WithinLimits(rx->RxBandwidth, L::kRxBandwidth))
        return Failure(Format("The receiver bandwidth is out of range.\nReceiver BW = %.6lf "
                              "MHz\nLimits are 0.2 to 56 MHz.",
                              rx->RxBandwidth / 1e6));
    if (!WithinLimits(tx->DACRate, L::kDAC))
        return Failure(Format("The DAC sample rate is out of range.\nDAC sample rate = %.6lf "
                              "Msps\nLimits are 25 to 320 Msps.",
                              tx->DACRate / 1e6));
    if (!WithinLimits(rx->ADCRate, L::kADC))
        return Failure(Format("The ADC sample rate is out of range.\nADC sample rate = %.6lf "
                              "Msps\nLimits are 25 to 640 Msps.",
                              rx->ADCRate / 1e6));
    // Widening to 64 bits lets 2 * dacHz be computed without wrapping. For example, a DAC at 160
    // Msps accepts an ADC at 160 or 320 Msps but refuses 240.
    const std::uint64_t dacHz = tx->DACRate;
    if (rx->ADCRate != dacHz && rx->ADCRate != 2 * dacHz)
        return Failure(Format("The DAC and ADC rates are not compatible.\nTransmitter = %.6lf "
                              "Msps\nReceiver = %.6lf Msps\nThe ADC rate needs to be the same, "
                              "or twice, that of the DAC rate.",
                              tx->DACRate / 1e6, rx->ADCRate / 1e6));
    // Exact equality is required here, with no tolerance.
    if (tx->BBPLLRate != rx->BBPLLRate)
        return Failure(Format("Unequal Baseband PLL rates.\nTransmitter = %u Hz\nReceiver = %u "
                              "Hz\nThese need to be the same.",
                              tx->BBPLLRate, rx->BBPLLRate));
    // Only whether each HB3 stage runs by 3 is compared. A transmit factor of 2 against a receive
    // factor of 1 passes, because neither is 3.
    if ((StageFactor(tx->TxHB3Factor) == 3) != (StageFactor(rx->RxHB3Factor) == 3))
        return Failure("The settings for HB3 are in conflict.\nInterpolating or decimating by 3 "
                       "must be the same.");
    // The counts must match before LoadingFailure runs, because it reads only the transmit count.
    if (rx->RxFIRTapCount != tx->TxFIRTapCount)
        return Failure("The number of FIR filter coefficients do not agree.\nAt present, those "
                       "must be the same.");
    // The helpers run in this fixed order, and the first message any of them returns is the only
    // one reported.
    if (const std::optional<std::string> failure = LoadingFailure(*tx, *rx))
        return Failure(*failure);
    if (const std::optional<std::string> failure = LineLimitFailure(*tx, *rx))
        return Failure(*failure);
    if (const std::optional<std::string> failure = DeviceFailure(*tx, *rx, device))
        return Failure(*failure);
    // Reached only when every check above has passed.
    return {true,
            "The transmitter and receiver configurations are compatible.\nThis configuration can "
            "be saved.",
            "Information"};
}

} // namespace CHAD936XDesignCheck
