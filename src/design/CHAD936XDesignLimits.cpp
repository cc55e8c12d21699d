#include "design/CHAD936XDesignLimits.h"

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
    if (basebandRateHz == 0) return 0;
    const std::uint32_t ratio = converterRateHz / basebandRateHz;
    const int cap =
        direction == CHAD936XDirection::Transmit && (firFactor == 0 || firFactor == 1) ? 64 : 128;
    return static_cast<int>(std::min<std::uint64_t>(16ull * ratio, cap));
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
    const CHAD936XLimits::AnalogSection& thirdOrder = direction == CHAD936XDirection::Transmit
                                                          ? CHAD936XLimits::kTxThirdOrder
                                                          : CHAD936XLimits::kRxThirdOrder;
    return {thirdOrder.scale, thirdOrder.cornerRange.low, thirdOrder.cornerRange.high};
}

} // namespace CHAD936XDesignLimits
