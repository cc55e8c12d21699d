#include "design/CHAD936XDesignCheck.h"

#include "core/CHError.h"
#include "models/ad936x/CHAD936XLimits.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The message box texts are formatted into 256 characters.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

CHAD936XVerification Failure(std::string message) {
    return {false, std::move(message), "Error"};
}

} // namespace

namespace CHAD936XDesignCheck {

CHAD936XVerification Verify(const CHAD936XBBConfig* tx, const CHAD936XBBConfig* rx) {
    using CHAD936XLimits::WithinLimits;
    namespace L = CHAD936XLimits;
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
    const std::uint64_t dacHz = tx->DACRate;
    if (rx->ADCRate != dacHz && rx->ADCRate != 2 * dacHz)
        return Failure(Format("The DAC and ADC rates are not compatible.\nTransmitter = %.6lf "
                              "Msps\nReceiver = %.6lf Msps\nThe ADC rate needs to be the same, "
                              "or twice, that of the DAC rate.",
                              tx->DACRate / 1e6, rx->ADCRate / 1e6));
    if (tx->BBPLLRate != rx->BBPLLRate)
        return Failure(Format("Unequal Baseband PLL rates.\nTransmitter = %u Hz\nReceiver = %u "
                              "Hz\nThese need to be the same.",
                              tx->BBPLLRate, rx->BBPLLRate));
    if ((StageFactor(tx->TxHB3Factor) == 3) != (StageFactor(rx->RxHB3Factor) == 3))
        return Failure("The settings for HB3 are in conflict.\nInterpolating or decimating by 3 "
                       "must be the same.");
    if (rx->RxFIRTapCount != tx->TxFIRTapCount)
        return Failure("The number of FIR filter coefficients do not agree.\nAt present, those "
                       "must be the same.");
    return {true,
            "The transmitter and receiver configurations are compatible.\nThis configuration can "
            "be saved.",
            "Information"};
}

} // namespace CHAD936XDesignCheck
