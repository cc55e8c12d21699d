/*
 * Holds the LTE channel presets as one constant table and answers lookups on it. Each entry gives
 * the baseband rate, the FIR pass and stop edges and, per direction, the stage factors and RF
 * bandwidth; Requirements adds fixed ripple and attenuation figures per direction. Find compares
 * names in table order and returns a pointer into the static table, which stays valid for the
 * program's life.
 */
#include "design/CHAD936XPresets.h"

namespace {

// The bandwidths are those of the published preset files of the same names.
constexpr CHAD936XPreset kPresets[] = {
    {"LTE1.4", 1.92e6, 0.54e6, 0.77e6, {{4, 2, 2, 3}, 1613786}, {{4, 2, 2, 3}, 1613792}},
    {"LTE3", 3.84e6, 1.35e6, 1.65e6, {{4, 2, 2, 3}, 3279630}, {{4, 2, 2, 3}, 3227585}},
    {"LTE5", 7.68e6, 2.25e6, 2.75e6, {{2, 2, 2, 2}, 4372840}, {{2, 2, 2, 2}, 4694670}},
    {"LTE10", 15.36e6, 4.5e6, 5.5e6, {{2, 2, 2, 2}, 9037204}, {{2, 2, 2, 2}, 9113183}},
    {"LTE15", 23.04e6, 6.75e6, 8.25e6, {{2, 2, 2, 0}, 14524078}, {{2, 2, 2, 2}, 14524135}},
    {"LTE20", 30.72e6, 9e6, 11e6, {{2, 2, 2, 0}, 19365438}, {{2, 2, 2, 2}, 19365514}},
};

constexpr double kTxRipplePeakToPeakDb = 0.125;
constexpr double kTxAttenuationDb = 85.0;
constexpr double kRxRipplePeakToPeakDb = 0.1;
constexpr double kRxAttenuationDb = 80.0;

} // namespace

CHAD936XFIRRequirements CHAD936XPreset::Requirements(CHAD936XDirection direction) const {
    const bool sending = direction == CHAD936XDirection::Transmit;
    // The ripple field takes +/- ripple, so the peak-to-peak figure is halved: receive 0.1 dB
    // becomes 0.05 dB.
    return {passHz, (sending ? kTxRipplePeakToPeakDb : kRxRipplePeakToPeakDb) / 2.0, stopHz,
            sending ? kTxAttenuationDb : kRxAttenuationDb, CHAD936XChainDesign::kMaxFIRTaps};
}

namespace CHAD936XPresets {

std::span<const CHAD936XPreset> All() {
    return kPresets;
}

const CHAD936XPreset* Find(const std::string& name) {
    for (const CHAD936XPreset& preset : kPresets)
        if (name == preset.name) return &preset;
    return nullptr;
}

std::string Names() {
    std::string names;
    for (const CHAD936XPreset& preset : kPresets)
        names += (names.empty() ? "" : ", ") + std::string(preset.name);
    return names;
}

} // namespace CHAD936XPresets
