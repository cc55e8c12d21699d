// Stand-ins for the commands of the table: the argument fuzzer reads the table's usage lines
// and never runs a command.
#include "cli/CliCommands.h"

#include <cstdlib>

namespace {

int NeverRun(const std::vector<std::string>&) {
    std::abort();
}

} // namespace

int RunInfoCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
int RunAnalyzeCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
int RunDesignCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
int RunLowpassCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
int RunStdFirCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
int RunDeviceCommand(const std::vector<std::string>& args) {
    return NeverRun(args);
}
