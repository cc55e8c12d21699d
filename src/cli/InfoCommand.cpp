// zirazar-cli info FILE: what the "Baseband Configuration" window shows for a filter file or
// profile, and for an .ftr file whether the driver loads it on each device.
#include "analysis/CHAnalysisRun.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/DeviceOptions.h"

#include <cstdio>

int RunInfoCommand(const std::vector<std::string>& args) {
    const CliArgs options(args, DeviceOptions::With({}, true));
    if (options.Positional().size() != 1) throw CliUsageError("expected one file");
    CHAnalysisSettings settings;
    settings.path = options.Positional().front();
    settings.chipFamily = CHAnalysisRun::GuessChipFamily(settings.path);
    settings.device = DeviceOptions::ReadDevice(options);
    settings.clocks = DeviceOptions::ReadClockRequest(options);

    CHAnalysisRun run;
    options.Checked({"--rate", "--governor"}, [&] { run.Read(settings); });
    if (run.GetAD936XConfig()) DeviceOptions::NoteUnusedRate(options, run.DerivedFromRateHz() != 0);
    for (const std::string& line : run.ConfigurationLines())
        std::printf("%s\n", line.c_str());
    for (const std::string& line : run.LoadsOnLines())
        std::printf("%s\n", line.c_str());
    return 0;
}
