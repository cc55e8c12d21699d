#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"

#include <cstdint>

// What the chip's Linux driver accepts when it loads a .ftr file: taps from 16 to 128 in
// multiples of 16, FIR ratios 1, 2 or 4, at most 16 taps per (ADC rate / 2) / baseband rate in
// each direction and 64 for a transmit FIR that does not interpolate, transmit gain 0 or -6 dB,
// receive gain -12, -6, 0 or +6 dB. The design verification, the pages' maximum and the
// configuration lines all use these.
namespace CHAD936XLoadingRules {

inline constexpr int kMinTaps = 16;
inline constexpr int kMaxTaps = 128;
inline constexpr int kTapStep = 16;
inline constexpr int kMaxTapsWithoutInterpolation = 64;

// kMinTaps ... kMaxTaps and a multiple of kTapStep.
bool TapCountLoadable(int tapCount);

// 16 x floor((adcRateHz / 2) / basebandRateHz), at most kMaxTaps; a transmit FIR at ratio 1
// (factor 0 or 1) at most kMaxTapsWithoutInterpolation. A baseband rate of 0 allows none.
int MaxTaps(bool transmit, int firFactor, std::uint32_t adcRateHz, std::uint32_t basebandRateHz);

bool TxGainLoadable(int gainDb);
bool RxGainLoadable(int gainDb);

// The FIR of one direction of a complete configuration breaks a rule above (a direction
// without taps breaks none: the file then carries no FIR to judge).
bool FIRBreaksRules(const CHAD936XBBConfig& config, bool transmit);

} // namespace CHAD936XLoadingRules
