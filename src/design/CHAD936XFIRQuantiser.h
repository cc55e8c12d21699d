#pragma once

#include "design/CHAD936XDesignLimits.h"

#include <cstdint>
#include <vector>

class CHAD936XBBConfig;

// 16-bit taps for the chip's FIR and the FIR gain setting they need.
struct CHAD936XQuantisedFIR {
    std::vector<std::int16_t> taps;
    int gainDb = 0;

    // Puts the taps (none when empty) and the gain into direction of config.
    void InstallIn(CHAD936XBBConfig& config, CHAD936XDirection direction) const;
};

namespace CHAD936XFIRQuantiser {

// The taps (numTaps >= 1, finite) of a FIR whose 0 Hz gain is the wanted gain of the whole FIR
// step (about 1), for a FIR at ratio StageFactor(firFactor) in direction. The chip scales a sum
// of 32768 to unity, then applies the gain (receive -12, -6, 0 or +6 dB, transmit 0 or -6 dB;
// exact factors of 2), and an interpolating FIR needs its ratio as gain. The gain is the one
// that leaves the taps largest while the largest still fits 16 bits, for the least rounding
// error; when none fits at the wanted gain, the taps are scaled down until the largest fits.
// trim (about 1, at most 1) scales the taps before rounding: rounding a slightly smaller set
// leaves other errors, and the best of a few is kept by the compensated design.
CHAD936XQuantisedFIR Quantise(const float* taps, int numTaps, CHAD936XDirection direction,
                              int firFactor, double trim = 1.0);

} // namespace CHAD936XFIRQuantiser
