// zirazar-cli device show|load|scan: a running AD936x through libiio.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "core/CHError.h"
#include "device/CHAD936XDeviceLoad.h"
#include "device/CHAD936XPhy.h"
#include "device/CHIIOContext.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <cmath>
#include <cstdio>

namespace {

// --timeout in seconds (default 5), as milliseconds.
int TimeoutMs(const CliArgs& options) {
    // The default is kDefaultTimeoutMs expressed in seconds. The negated range test also refuses
    // NaN, which fails both comparisons.
    const double seconds = options.Number("--timeout", CHIIOContext::kDefaultTimeoutMs / 1000.0);
    if (!(seconds >= 0.001 && seconds <= 3600))
        throw CliUsageError("--timeout " + options.Text("--timeout", "") +
                            ": expected 0.001 to 3600 seconds");
    // Rounds to the nearest millisecond, for example 2.5 s gives 2500 ms.
    return static_cast<int>(std::lround(seconds * 1000));
}

// Progress callback for Apply. The flush makes each step show as it happens even when stdout is a
// pipe.
void PrintStep(const CHAD936XLoadStep& step) {
    std::printf("%s: %s\n", step.name.c_str(), step.detail.c_str());
    std::fflush(stdout);
}

int Show(const CliArgs& options) {
    if (!options.Positional().empty()) throw CliUsageError("show takes no file");
    // An empty --uri goes to the context unchanged, and the empty Uri() is printed as "local:".
    CHIIOContext context(options.Text("--uri", ""), TimeoutMs(options));
    CHAD936XPhy phy(context);
    // The state is read before anything is printed, so a failed read prints nothing.
    const CHAD936XDeviceState state = phy.ReadState();
    std::printf("%s\n", context.Uri().empty() ? "local:" : context.Uri().c_str());
    for (const std::string& line : state.ConfigLines())
        std::printf("%s\n", line.c_str());
    return 0;
}

int Load(const CliArgs& options) {
    if (options.Positional().size() != 1) throw CliUsageError("load expects one .ftr file");
    const std::string& path = options.Positional().front();
    // Computed before the file is read, so a bad --timeout is refused before any file work.
    const int timeoutMs = TimeoutMs(options);
    std::optional<std::uint64_t> rate;
    if (options.Has("--rate")) {
        const double hz = options.Number("--rate", 0);
        // Accepts a whole number from 1 to 61440000. For example, 30.72e6 passes, while 1000.5
        // fails the floor test and NaN fails the negated range test.
        if (!(hz >= 1 && hz <= 61440000) || hz != std::floor(hz))
            throw CliUsageError("--rate " + options.Text("--rate", "") +
                                ": expected a whole number of samples per second up to 61.44M");
        // The cast is exact because the value is whole and within range.
        rate = static_cast<std::uint64_t>(hz);
    }
    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    // Without rate lines the driver derives the clocks from the rate the device is set to:
    // the rate this load sets. The file's BWTX and BWRX are then set as the RF bandwidths.
    if (rate)
        file.SetClockRequest(
            CHAD936XFtrFile::ClockRequest{static_cast<std::uint32_t>(*rate), {}, 0, 0, true});
    // Reading and parsing run under Checked with --rate, the option whose value went into the
    // clock request.
    options.Checked({"--rate"}, [&] {
        file.ReadFile();
        file.ParseFile();
    });
    // A DerivedFromRateHz of 0 means that the file's own clock lines were used. A given --rate
    // would have no effect, so it is refused here instead of being ignored.
    if (rate && file.DerivedFromRateHz() == 0)
        throw CliUsageError("--rate " + options.Text("--rate", "") +
                            ": the file sets its own clocks (RTX and RRX lines)");
    // Checked before the device is opened: a refused file never reaches it.
    const CHAD936XDeviceLoad load(*file.GetConfig(), rate);

    CHIIOContext context(options.Text("--uri", ""), timeoutMs);
    CHAD936XPhy phy(context);
    std::printf("Loading %s into %s\n", path.c_str(),
                context.Uri().empty() ? "local:" : context.Uri().c_str());
    // Each step is reported through PrintStep while it runs.
    const CHAD936XDeviceLoad::Result result = load.Apply(phy, PrintStep, {});
    std::printf("Read-back (attribute: file / device):\n");
    for (const CHAD936XReadBackItem& item : result.readBack)
        std::printf("  %s: %s / %s%s\n", item.attribute.c_str(), item.expected.c_str(),
                    item.actual.c_str(), item.matches ? "" : "  [differs]");
    // This runs only after every read-back item has been printed, so any single differing item
    // makes the whole command fail.
    if (!result.Matches())
        throw CHError("The device does not run the file: its read-back differs.",
                      "RunDeviceCommand");
    std::printf("The device runs the file.\n");
    return 0;
}

int Scan(const CliArgs& options) {
    if (!options.Positional().empty()) throw CliUsageError("scan takes no file");
    // Needs no context or timeout; each find prints as "uri<TAB>description".
    const std::vector<CHIIOContext::Found> found = CHIIOContext::Scan();
    for (const CHIIOContext::Found& context : found)
        std::printf("%s\t%s\n", context.uri.c_str(), context.description.c_str());
    // An empty scan still returns 0.
    if (found.empty()) std::printf("No IIO context found.\n");
    return 0;
}

} // namespace

int RunDeviceCommand(const std::vector<std::string>& args) {
    if (args.empty()) throw CliUsageError("expected show, load or scan");
    const std::string& action = args.front();
    // The options are the words after the action, and only these three take a value.
    const CliArgs options(std::vector<std::string>(args.begin() + 1, args.end()),
                          {"--uri", "--timeout", "--rate"});
    if (action == "show") return Show(options);
    if (action == "load") return Load(options);
    if (action == "scan") return Scan(options);
    // Any other action, including a misspelled one, is a usage error.
    throw CliUsageError("'" + action + "': expected show, load or scan");
}
