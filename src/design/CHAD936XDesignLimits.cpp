#include "design/CHAD936XDesignLimits.h"

#include "models/ad936x/CHAD936XLoadingRules.h"

#include <algorithm>

namespace CHAD936XDesignLimits {

CHAD936XLimits::RangeHz ConverterRange(CHAD936XDirection direction) {
    return direction == CHAD936XDirection::Transmit ? CHAD936XLimits::kDAC : CHAD936XLimits::kADC;
}

int ConverterRateColor(CHAD936XDirection direction, std::uint32_t converterRateHz) {
    return CHAD936XLimits::WithinLimits(converterRateHz, ConverterRange(direction)) ? kBlack : kRed;
}

int MaxFIRTaps(CHAD936XDirection direction, int firFactor, std::uint32_t converterRateHz,
               std::uint32_t basebandRateHz) {
    const bool transmit = direction == CHAD936XDirection::Transmit;
    // The transmitter page does not know the ADC rate: it takes twice the DAC rate, the pairing
    // the pages suggest, where the ADC can run that fast, else the DAC rate itself.
    std::uint32_t adcRateHz = converterRateHz;
    if (transmit && CHAD936XLimits::WithinLimits(2.0 * converterRateHz, CHAD936XLimits::kADC))
        adcRateHz = 2 * converterRateHz;
    return CHAD936XLoadingRules::MaxTaps(transmit, firFactor, adcRateHz, basebandRateHz);
}

std::optional<std::uint32_t> FindBBPLLRate(std::uint32_t converterRateHz) {
    for (int multiplier = 64; multiplier >= 1; multiplier /= 2) {
        const double pllHz = double(multiplier) * converterRateHz;
        if (CHAD936XLimits::WithinLimits(pllHz, CHAD936XLimits::kBBPLL))
            return static_cast<std::uint32_t>(pllHz);
    }
    return std::nullopt;
}

AnalogLimits Analog(CHAD936XDirection direction) {
    namespace L = CHAD936XLimits;
    const bool transmit = direction == CHAD936XDirection::Transmit;
    const L::RangeHz range = transmit ? L::kTxBasebandBandwidth : L::kRxBasebandBandwidth;
    return {(transmit ? L::kTxThirdOrder : L::kRxThirdOrder).scale, range.low, range.high};
}

} // namespace CHAD936XDesignLimits
