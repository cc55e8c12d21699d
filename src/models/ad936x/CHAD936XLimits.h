#pragma once

// The AD936x device limits, in hertz, used by the design pages, the verification, the
// configuration window and the response calculator. A value within kToleranceHz of a limit
// counts as inside it.
namespace CHAD936XLimits {

inline constexpr double kToleranceHz = 1.0;

struct RangeHz {
    double low;
    double high;
};

// lowHz - 1 <= valueHz <= highHz + 1.
constexpr bool WithinLimits(double valueHz, RangeHz range) {
    return valueHz >= range.low - kToleranceHz && valueHz <= range.high + kToleranceHz;
}

inline constexpr RangeHz kBBPLL{715e6, 1430e6};
inline constexpr RangeHz kDAC{25e6, 320e6};
inline constexpr RangeHz kADC{25e6, 640e6};
// The transmit input and receive output rates.
inline constexpr RangeHz kBasebandRate{520833.3333333333, 61.44e6};

// The analog low-pass: a third-order Butterworth and a first-order section whose nominal corners
// are scale x the baseband bandwidth (half the RF bandwidth field); the configuration window
// checks scale x its cutoff against cornerRange.
struct AnalogSection {
    double scale;
    RangeHz cornerRange;
};
inline constexpr AnalogSection kTxThirdOrder{1.6, {625e3, 32e6}};
inline constexpr AnalogSection kTxFirstOrder{5.0, {2.7e6, 100e6}};
inline constexpr AnalogSection kRxThirdOrder{1.4, {200e3, 39.2e6}};
inline constexpr AnalogSection kRxFirstOrder{2.5, {1e6, 70e6}};

// The baseband bandwidth the chip clamps half the RF bandwidth field to.
inline constexpr RangeHz kTxBasebandBandwidth{625e3, 20e6};
inline constexpr RangeHz kRxBasebandBandwidth{200e3, 28e6};

// The analog cutoff the configuration lines show for a bandwidth field: half of it.
constexpr double CutoffOfBandwidth(double bandwidthHz) {
    return bandwidthHz / 2.0;
}

// Each section's corner, scale x cutoffHz, lies within the section's corner range.
constexpr bool CutoffWithinLimits(double cutoffHz, const AnalogSection& thirdOrder,
                                  const AnalogSection& firstOrder) {
    return WithinLimits(thirdOrder.scale * cutoffHz, thirdOrder.cornerRange) &&
           WithinLimits(firstOrder.scale * cutoffHz, firstOrder.cornerRange);
}

// The RF bandwidths the verification of a transmitter and receiver design accepts.
inline constexpr RangeHz kTxBandwidth{0.2e6, 40e6};
inline constexpr RangeHz kRxBandwidth{0.2e6, 56e6};

} // namespace CHAD936XLimits
