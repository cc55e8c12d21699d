#pragma once

#include "models/ad936x/CHAD936XLimits.h"

#include <cstdint>
#include <optional>

// Which chain a design page works on. The transmitter runs input -> FIR -> HB1 -> HB2 ->
// HB3/INT3 -> DAC, the receiver ADC -> HB3/DEC3 -> HB2 -> HB1 -> FIR -> output; the "baseband
// rate" is the transmit input rate or the receive output rate, the "converter" the DAC or ADC.
enum class CHAD936XDirection { Transmit, Receive };

// What the design pages derive from the AD936x limits (CHAD936XLimits) for one direction.
namespace CHAD936XDesignLimits {

inline constexpr int kBlack = 0; // CWColors numbers
inline constexpr int kRed = 3;

// The DAC range for the transmitter, the ADC range for the receiver.
CHAD936XLimits::RangeHz ConverterRange(CHAD936XDirection direction);

// kBlack when the converter rate is within ConverterRange, else kRed.
int ConverterRateColor(CHAD936XDirection direction, std::uint32_t converterRateHz);

// The most taps the chip loads for this direction (CHAD936XLoadingRules::MaxTaps): for the
// receiver from the ADC rate; for the transmitter from an ADC at twice the DAC rate where the
// ADC allows it, else at the DAC rate (the verification applies the rule to the real pair).
int MaxFIRTaps(CHAD936XDirection direction, int firFactor, std::uint32_t converterRateHz,
               std::uint32_t basebandRateHz);

// The first of 64, 32, ..., 1 times the converter rate that lies within 715 ... 1430 MHz.
std::optional<std::uint32_t> FindBBPLLRate(std::uint32_t converterRateHz);

// The analog low-pass of one direction: the suggested cutoff is (converter - 0.4 x baseband) /
// 12 / thirdOrderRatio, limited to the baseband bandwidth the chip tunes, minCutoffHz ...
// maxCutoffHz (0.625 ... 20 MHz transmit, 0.2 ... 28 MHz receive).
struct AnalogLimits {
    double thirdOrderRatio; // third-order corner / cutoff: 1.6 transmit, 1.4 receive
    double minCutoffHz;
    double maxCutoffHz;
};
AnalogLimits Analog(CHAD936XDirection direction);

} // namespace CHAD936XDesignLimits
