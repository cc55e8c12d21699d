/*
 * Turns the device and clock options of the command line into a CHAD936XDevice and an optional
 * clock request, refusing any bad value with CliUsageError. ReadDevice and ReadClockRequest are
 * independent of each other; NoteUnusedRate is meant for after a file has been parsed, given
 * whether its clocks were derived from the rate. With builds the set of valued options that a
 * command hands to CliArgs.
 */
#include "cli/DeviceOptions.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace DeviceOptions {

namespace {

// A positive whole number of hertz (engineering suffixes allowed: "541.666k").
std::uint32_t WholeHertz(const CliArgs& options, const std::string& option) {
    // The default of 0 would be refused. Callers call this only when the option is present, so the
    // Value at 123 exists. For example, "541.666k" gives 541666 and passes, while "1.5" fails the
    // floor test.
    const double value = options.Number(option, 0.0);
    // The upper bound keeps the cast to uint32_t in range.
    if (value <= 0.0 || value != std::floor(value) ||
        value > std::numeric_limits<std::uint32_t>::max())
        throw CliUsageError(option + " " + *options.Value(option) +
                            ": a whole number of hertz above 0");
    return static_cast<std::uint32_t>(value);
}

} // namespace

CHAD936XDevice ReadDevice(const CliArgs& options) {
    CHAD936XDevice device;
    // Options that are absent leave the default fields of the device untouched.
    if (const auto name = options.Value("--device")) {
        const auto model = CHAD936XDevice::ParseModel(*name);
        if (!model) throw CliUsageError("--device " + *name + ": ad9361, ad9364 or ad9363");
        device.model = *model;
    }
    if (const auto name = options.Value("--data-port")) {
        const auto port = CHAD936XDevice::ParseDataPort(*name);
        if (!port) throw CliUsageError("--data-port " + *name + ": lvds or cmos");
        device.dataPort = *port;
    }
    return device;
}

std::optional<CHAD936XFtrFile::ClockRequest> ReadClockRequest(const CliArgs& options) {
    // Companion options given without --rate are refused rather than silently dropped.
    if (!options.Has("--rate")) {
        for (const char* companion : {"--tx-bw", "--rx-bw", "--governor"})
            if (options.Has(companion))
                throw CliUsageError(std::string(companion) + " goes with --rate");
        return std::nullopt;
    }
    // Fields that are not set here keep the defaults of ClockRequest.
    CHAD936XFtrFile::ClockRequest request;
    request.rateHz = WholeHertz(options, "--rate");
    if (options.Has("--tx-bw")) request.txBandwidthHz = WholeHertz(options, "--tx-bw");
    if (options.Has("--rx-bw")) request.rxBandwidthHz = WholeHertz(options, "--rx-bw");
    if (const auto name = options.Value("--governor")) {
        const auto governor = CHAD936XClockDerivation::ParseGovernor(*name);
        if (!governor) throw CliUsageError("--governor " + *name + ": nominal or highest-osr");
        request.governor = *governor;
    }
    return request;
}

void NoteUnusedRate(const CliArgs& options, bool clocksDerived) {
    // The note goes to stderr so that stdout keeps only the command's output. Nothing is printed
    // without --rate.
    if (options.Has("--rate") && !clocksDerived)
        std::fprintf(stderr,
                     "zirazar-cli: note: --rate %s is not used: the file has its own rate "
                     "lines (RTX and RRX), which the driver uses.\n",
                     options.Value("--rate")->c_str());
}

// extra is taken by value and returned with the additions; names it already holds simply merge.
std::set<std::string> With(std::set<std::string> extra, bool clocks) {
    extra.insert(kDeviceOptions.begin(), kDeviceOptions.end());
    if (clocks) extra.insert(kClockOptions.begin(), kClockOptions.end());
    return extra;
}

} // namespace DeviceOptions
