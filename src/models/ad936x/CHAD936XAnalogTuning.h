#pragma once

#include <cstdint>

// How the chip sets its analog low-pass from a bandwidth field. The field is the RF bandwidth
// (two-sided); the driver halves it to the baseband bandwidth, clamps that to the direction's
// range and calibrates the third-order corner with an integer divider of the baseband PLL, in
// integer arithmetic. The first-order section follows the third-order corner at a fixed ratio.
namespace CHAD936XAnalogTuning {

struct Corners {
    double thirdOrderHz;
    double firstOrderHz;
};

// Half the RF bandwidth, whole hertz (the driver's integer halving).
std::uint32_t BasebandBandwidth(std::uint32_t rfBandwidthHz);

// The baseband bandwidth of rfBandwidthHz clamped to 0.625 ... 20 MHz (transmit) or
// 0.2 ... 28 MHz (receive).
std::uint32_t ClampedBasebandBandwidth(bool transmit, std::uint32_t rfBandwidthHz);

// min(511, ceil(BBPLL / target)) with target = 145036 (transmit) or 126906 (receive) times
// floor(clamped baseband bandwidth / 10000).
int Divider(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz);

// The corners the chip uses: tuned by Divider when the PLL rate is known, else the nominal
// 1.6 (transmit) or 1.4 (receive) times the clamped baseband bandwidth; the first-order corner
// is 5/1.6 (transmit) or 2.5/1.4 (receive) times the third-order one.
Corners TunedCorners(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz);

// TunedCorners for a bandwidth field that is set; the explicit corner fields when it is 0.
Corners ChainCorners(bool transmit, std::uint32_t rfBandwidthHz, std::uint32_t bbPLLRateHz,
                     std::uint32_t thirdOrderCornerHz, std::uint32_t firstOrderCornerHz);

} // namespace CHAD936XAnalogTuning
