// zirazar-cli info FILE: what the "Baseband Configuration" window shows for an .ftr file.
#include "analysis/CHAnalysisRun.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "config_window/CHBBConfigText.h"
#include "core/CHError.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <cstdio>

int RunInfoCommand(const std::vector<std::string>& args) {
    const CliArgs options(args, {});
    if (options.Positional().size() != 1) throw CliUsageError("expected one .ftr file");
    const std::string& path = options.Positional().front();

    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    try {
        file.ReadFile();
        file.ParseFile();
    } catch (const CHError& error) {
        if (CHAnalysisRun::GuessChipFamily(path) == CHAnalysisSettings::kAD937X)
            throw CliErrorInContext{error, "\"" + path +
                                               "\" is an AD937x profile: info shows AD936x filter "
                                               "files; use zirazar-cli analyze for a profile."};
        throw;
    }
    for (const std::string& line :
         CHBBConfigText::PlainText(path, CHBBConfigText::AD936XLines(*file.GetConfig())))
        std::printf("%s\n", line.c_str());
    return 0;
}
