#include "cli/CliCommands.h"

const std::vector<CliCommand>& CliCommandTable() {
    static const std::vector<CliCommand> kCommands = {
        {"info", "info FILE", RunInfoCommand},
        {"analyze",
         "analyze FILE [--family ad936x|ad937x] [--direction tx|rx] [--range baseband|converter] "
         "[--points auto|N] [--out DIR]",
         RunAnalyzeCommand},
    };
    return kCommands;
}
