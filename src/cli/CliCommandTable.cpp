#include "cli/CliCommands.h"

const std::vector<CliCommand>& CliCommandTable() {
    static const std::vector<CliCommand> kCommands = {
        {"info", "info FILE", RunInfoCommand},
    };
    return kCommands;
}
