#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"

#include <string>

// A filter configuration for tool chains that do not read .ftr files.
namespace CHAD936XExport {

// Device-tree properties of the ad9361-phy node: adi,rx-path-clock-frequencies,
// adi,tx-path-clock-frequencies (BBPLL and the five rates of each path, Hz), and
// adi,rf-rx-bandwidth-hz, adi,rf-tx-bandwidth-hz when the configuration has them. source names
// the file in the leading comment. Throws "The file has no clock-rate lines (RTX and RRX):
// there are no path clocks to export." when the rates are zero.
std::string DeviceTree(const CHAD936XBBConfig& config, const std::string& source);

// A C header for bare-metal drivers: tap counts, gains and INT/DEC as macros, the taps of each
// direction as int16_t arrays, the six rates of each path as uint32_t arrays (all zero for a
// file without rate lines) and the RF bandwidths.
std::string CHeader(const CHAD936XBBConfig& config, const std::string& source);

} // namespace CHAD936XExport
