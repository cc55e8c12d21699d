// zirazar-cli: the Zirazar engine without windows.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "core/CHAppType.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// Failures during a command exit with 1 and malformed command lines with 2; success is 0.
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// Prints the general form followed by one line per command in the table. The caller sends it to
// stderr on errors and to stdout for --help.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: zirazar-cli [--verbose] COMMAND [ARGS]\n");
    for (const CliCommand& command : CliCommandTable())
        std::fprintf(out, "       zirazar-cli %s\n", command.usage);
}

// The library's message, the path and system reason of a failed write (unless the message
// already names them), the command's context and with verbose the call stack.
void PrintError(const CHError& error, bool verbose, const std::string& context = {}) {
    const std::string& message = error.GetMessage();
    std::fprintf(stderr, "%s\n", message.c_str());
    // A recorded write failure is printed only when the message has no line that starts with its
    // path followed by ": ".
    if (const CHFileUtils::WriteFailure& failure = CHFileUtils::LastWriteFailure();
        !failure.path.empty() && message.find('\n' + failure.path + ": ") == std::string::npos)
        std::fprintf(stderr, "%s: %s\n", failure.path.c_str(), failure.reason.c_str());
    if (!context.empty()) std::fprintf(stderr, "%s\n", context.c_str());
    if (verbose && error.HasCallStack())
        std::fprintf(stderr, "Call stack:\n%s", error.GetCallStack().c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --verbose may stand anywhere: it adds the call stack to error reports.
    const auto verboseEnd = std::remove(args.begin(), args.end(), std::string("--verbose"));
    const bool verbose = verboseEnd != args.end();
    args.erase(verboseEnd, args.end());

    // No arguments at all is a usage error, with the usage on stderr and exit 2. A first word of
    // --help or -h prints the usage on stdout and succeeds.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : 0;
    }
    if (args[0] == "--version") {
        std::printf("zirazar-cli %s\n", CHAppType::MakeVersionText(ZIRAZAR_VERSION).c_str());
        return 0;
    }
    const auto& table = CliCommandTable();
    // The first word must match a command's name exactly.
    const auto command = std::find_if(table.begin(), table.end(),
                                      [&](const CliCommand& c) { return args[0] == c.name; });
    if (command == table.end()) {
        std::fprintf(stderr, "zirazar-cli: unknown command '%s'\n", args[0].c_str());
        PrintUsage(stderr);
        return kExitUsage;
    }
    // "COMMAND --help" anywhere after the command: that command's usage.
    if (std::find_if(args.begin() + 1, args.end(), [](const std::string& word) {
            return word == "--help" || word == "-h";
        }) != args.end()) {
        std::printf("usage: zirazar-cli %s\n", command->usage);
        return 0;
    }
    // Cleared before the command so that PrintError can only report a write failure from this run.
    CHFileUtils::ClearLastWriteFailure();
    try {
        try {
            // The command receives the words after its name, with --verbose already removed, and
            // its return value becomes the exit status.
            return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
        } catch (const std::bad_alloc&) {
            throw CHError(CHError::kAllocation, "zirazar-cli");
        }
    } catch (const CliUsageError& e) {
        // A usage error names the command, gives the reason and repeats that command's usage line.
        std::fprintf(stderr, "zirazar-cli %s: %s\nusage: zirazar-cli %s\n", command->name, e.what(),
                     command->usage);
        return kExitUsage;
    } catch (const CliOptionError& e) {
        // An option error puts the command and the option names before the library message.
        std::fprintf(stderr, "zirazar-cli %s: %s: ", command->name, e.options.c_str());
        PrintError(e.error, verbose, e.context);
        return kExitError;
    } catch (const CliErrorInContext& e) {
        PrintError(e.error, verbose, e.context);
        return kExitError;
    } catch (const CHError& e) {
        PrintError(e, verbose);
        return kExitError;
    }
}
