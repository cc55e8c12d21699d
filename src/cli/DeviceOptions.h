#pragma once

#include "cli/CliArgs.h"
#include "models/ad936x/CHAD936XDevice.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <optional>
#include <set>
#include <string>

// The options that say which device a filter runs on (--device, --data-port, any case) and,
// for an .ftr file without rate lines, what the device is set to (--rate, --tx-bw, --rx-bw,
// --governor).
namespace DeviceOptions {

inline const std::set<std::string> kDeviceOptions = {"--device", "--data-port"};
inline const std::set<std::string> kClockOptions = {"--rate", "--tx-bw", "--rx-bw", "--governor"};

// AD9361 over LVDS unless the options say otherwise.
CHAD936XDevice ReadDevice(const CliArgs& options);

// The clock request of --rate and its companions; none without --rate (the companions alone
// are a usage error).
std::optional<CHAD936XFtrFile::ClockRequest> ReadClockRequest(const CliArgs& options);

// Tells on standard error that --rate was not used when a file's own rate lines set the clocks
// (clocksDerived false): the driver then ignores the device's rate.
void NoteUnusedRate(const CliArgs& options, bool clocksDerived);

// A command's valued options: extra, the device options and, with clocks, the clock options.
std::set<std::string> With(std::set<std::string> extra, bool clocks);

} // namespace DeviceOptions
