// zirazar-cli info FILE: what the "Baseband Configuration" window shows for an .ftr file.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "config_window/CHBBConfigText.h"
#include "models/ad936x/CHAD936XFtrFile.h"

#include <cstdio>

int RunInfoCommand(const std::vector<std::string>& args) {
    const CliArgs options(args, {});
    if (options.Positional().size() != 1) throw CliUsageError("expected one .ftr file");
    const std::string& path = options.Positional().front();

    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    file.ReadFile();
    file.ParseFile();
    for (const std::string& line :
         CHBBConfigText::PlainText(path, CHBBConfigText::AD936XLines(*file.GetConfig())))
        std::printf("%s\n", line.c_str());
    return 0;
}
