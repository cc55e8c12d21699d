/*
 * Turns a bandwidth field into the analog low-pass corners the chip uses. The RF bandwidth is
 * halved and clamped to the direction's baseband range. With a known baseband PLL rate, the
 * third-order corner is the PLL rate over an integer divider times ln 2 / 2pi; otherwise it is a
 * fixed multiple of the clamped bandwidth. The first-order corner follows at the ratio of the two
 * sections' scales, and ChainCorners puts the explicit corner fields in place of all this when the
 * bandwidth field is 0.
 */
#include "models/ad936x/CHAD936XAnalogTuning.h"

#include "models/ad936x/CHAD936XLimits.h"

#include <algorithm>
#include <numbers>

namespace {

// Integer forms of 1.6 x 2pi / ln 2 and 1.4 x 2pi / ln 2 per 10 kHz of baseband bandwidth.
constexpr std::uint64_t kTxTargetPer10kHz = 145036;
constexpr std::uint64_t kRxTargetPer10kHz = 126906;
constexpr std::uint64_t kMaxDivider = 511;

} // namespace

namespace CHAD936XAnalogTuning {

std::uint32_t BasebandBandwidth(std::uint32_t rfBandwidthHz) {
    return rfBandwidthHz / 2;
}

std::uint32_t ClampedBasebandBandwidth(bool transmit, std::uint32_t rfBandwidthHz) {
    const CHAD936XLimits::RangeHz range =
        transmit ? CHAD936XLimits::kTxBasebandBandwidth : CHAD936XLimits::kRxBasebandBandwidth;
    return std::clamp(BasebandBandwidth(rfBandwidthHz), static_cast<std::uint32_t>(range.low),
                      static_cast<std::uint32_t>(range.high));
}

// Ceiling division in 64 bits, capped at 511. Example: transmit with 10 MHz RF gives 5 MHz
// baseband, which is 500 steps of 10 kHz, so the target is 145036 x 500 = 72518000; a 1 GHz PLL
// then gives ceil(13.79) = 14.
int Divider(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz) {
    const std::uint64_t target = (transmit ? kTxTargetPer10kHz : kRxTargetPer10kHz) *
                                 (ClampedBasebandBandwidth(transmit, rfBandwidthHz) / 10000);
    const std::uint64_t divider = (std::uint64_t{bbPLLRateHz} + target - 1) / target;
    return static_cast<int>(std::min(divider, kMaxDivider));
}

Corners TunedCorners(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz) {
    const CHAD936XLimits::AnalogSection& third =
        transmit ? CHAD936XLimits::kTxThirdOrder : CHAD936XLimits::kRxThirdOrder;
    const CHAD936XLimits::AnalogSection& first =
        transmit ? CHAD936XLimits::kTxFirstOrder : CHAD936XLimits::kRxFirstOrder;
    // Divider is not called for a PLL rate of 0, which would give a divider of 0 and a division by
    // it.
    const double thirdHz =
        bbPLLRateHz == 0 ? third.scale * ClampedBasebandBandwidth(transmit, rfBandwidthHz)
                         : double(bbPLLRateHz) / Divider(transmit, rfBandwidthHz, bbPLLRateHz) *
                               std::numbers::ln2 / (2.0 * std::numbers::pi);
    return {thirdHz, thirdHz * first.scale / third.scale};
}

Corners ChainCorners(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz,
                     std::uint32_t thirdOrderCornerHz, std::uint32_t firstOrderCornerHz) {
    if (rfBandwidthHz == 0) return {double(thirdOrderCornerHz), double(firstOrderCornerHz)};
    return TunedCorners(transmit, rfBandwidthHz, bbPLLRateHz);
}

} // namespace CHAD936XAnalogTuning
