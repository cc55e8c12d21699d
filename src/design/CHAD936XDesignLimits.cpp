#include "design/CHAD936XDesignLimits.h"

#include <algorithm>

namespace CHAD936XDesignLimits {

bool WithinLimits(double valueHz, double lowHz, double highHz) {
    return valueHz >= lowHz - kToleranceHz && valueHz <= highHz + kToleranceHz;
}

double ConverterMaxHz(CHAD936XDirection direction) {
    return direction == CHAD936XDirection::Transmit ? 320e6 : 640e6;
}

int ConverterRateColor(CHAD936XDirection direction, std::uint32_t converterRateHz) {
    return WithinLimits(converterRateHz, kConverterMinHz, ConverterMaxHz(direction)) ? kBlack
                                                                                     : kRed;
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
        if (WithinLimits(pllHz, kBBPLLMinHz, kBBPLLMaxHz)) return static_cast<std::uint32_t>(pllHz);
    }
    return std::nullopt;
}

AnalogLimits Analog(CHAD936XDirection direction) {
    if (direction == CHAD936XDirection::Transmit) return {1.6, 625e3, 32e6};
    return {1.4, 200e3, 39.2e6};
}

} // namespace CHAD936XDesignLimits
