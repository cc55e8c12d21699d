#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The clock chain the chip's Linux driver sets up for a sample rate when a filter file carries
// no rate lines (RTX and RRX): the converter rate, the half-band stages of both directions and
// the baseband PLL, from the rate and the file's FIR ratios.
namespace CHAD936XClockDerivation {

// The driver's rate governor: nominal prefers the second-highest converter rate, highest OSR
// the highest.
enum class Governor { kNominal, kHighestOSR };

// "nominal", "highest-osr" (any case); nothing for any other text.
std::optional<Governor> ParseGovernor(std::string_view name);

// The ideal rates (as the driver computes them, before the PLL's fractional rounding) and
// stage factors of both directions of config for sample rate rateHz, from config's
// RxFIRFactor and TxFIRFactor (a bypassed FIR counts as ratio 1). Every rate and stage field
// is overwritten; taps, gains, bandwidths and validity flags are left alone. Throws CHError
// with the driver's reason when no chain fits ("Failed to find suitable dividers") or a rate
// of the chain found is above the driver's maximum ("Failed RX max rate check (a > b)").
void Derive(std::uint32_t rateHz, Governor governor, CHAD936XBBConfig& config);

} // namespace CHAD936XClockDerivation
