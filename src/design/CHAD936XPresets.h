#pragma once

#include "design/CHAD936XChainDesign.h"

#include <cstdint>
#include <span>
#include <string>

// One direction of a standard channel: its stages and its RF bandwidth (the .ftr field; the
// design pages' cutoff is half of it).
struct CHAD936XPresetChain {
    CHAD936XStageFactors factors;
    std::uint32_t bandwidthHz;
};

// A standard channel's design: both pages at one baseband rate, the FIR band edges, and the
// requirements of the total (receive 0.1 dB peak to peak and 80 dB, transmit 0.125 dB and 85 dB),
// designed with compensation.
struct CHAD936XPreset {
    const char* name; // "LTE20"
    double rateHz;
    double passHz;
    double stopHz;
    CHAD936XPresetChain transmit;
    CHAD936XPresetChain receive;

    const CHAD936XPresetChain& Chain(CHAD936XDirection direction) const {
        return direction == CHAD936XDirection::Transmit ? transmit : receive;
    }
    // The lowpass cutoff of the pages (Hz): half the RF bandwidth.
    double CutoffHz(CHAD936XDirection direction) const {
        return Chain(direction).bandwidthHz / 2.0;
    }
    // The FIR fields of the pages: edges, ripple as +/- (half the peak-to-peak requirement),
    // attenuation, and the chip's largest tap count.
    CHAD936XFIRRequirements Requirements(CHAD936XDirection direction) const;
};

namespace CHAD936XPresets {

// The LTE channels from 1.4 to 20 MHz, in that order.
std::span<const CHAD936XPreset> All();

// The preset called name, or null.
const CHAD936XPreset* Find(const std::string& name);

// "LTE1.4, LTE3, ...": the names, for messages.
std::string Names();

} // namespace CHAD936XPresets
