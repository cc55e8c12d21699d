#pragma once

#include <string>
#include <vector>

// One subcommand of zirazar-cli. run() gets the words after the subcommand's name and returns
// the exit status; it throws CHError for library errors and CliUsageError for calling mistakes.
struct CliCommand {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<CliCommand>& CliCommandTable();

// zirazar-cli info FILE [--rate R ...] [--device D] [--data-port P]: prints the configuration
// window's lines for an .ftr file or a profile, and for an .ftr file one "Loads on" line per
// device.
int RunInfoCommand(const std::vector<std::string>& args);

// zirazar-cli analyze FILE [--family ad936x|ad937x] [--direction tx|rx] [--range
// baseband|converter] [--points auto|N] [--out DIR] [--rate R ...] [--device D] [--data-port P]:
// one .tsv file per computed response, then the configuration window's lines. --rate (with
// --tx-bw, --rx-bw, --governor) gives the clocks of an .ftr file without rate lines. Builds with
// the Qt renderer also take --png [--size WxH]
// [--data]: the analog, digital and total response windows as images (and data files).
int RunAnalyzeCommand(const std::vector<std::string>& args);
class CliArgs;
// analyze FILE --export dts|c [-o PATH]: the device-tree properties or the C header of an .ftr
// file, on standard output without -o.
int RunAnalyzeExport(const CliArgs& options);
#ifdef ZIRAZAR_WITH_RENDER
#define ZIRAZAR_ANALYZE_PLOT_USAGE " [--png [--size WxH (up to 8000x8000)] [--data]]"
#else
#define ZIRAZAR_ANALYZE_PLOT_USAGE ""
#endif

// zirazar-cli design [-o FILE] [--tx-... / --rx-... options]: both design pages with every
// suggestion accepted, the save page's verification, and the .ftr file when it passes.
int RunDesignCommand(const std::vector<std::string>& args);

// zirazar-cli lowpass [--rate R] [--pass F] [--stop F] [--ripple DB] [--atten DB] [--taps N |
// --estimate] [--format F] [-o FILE] [--response FILE]: an equiripple lowpass design, its
// achieved ripple and attenuation, and optionally its coefficient file and response.
int RunLowpassCommand(const std::vector<std::string>& args);

// zirazar-cli stdfir [--type rc|rrc] [--rate R] [--symbol-rate R] [--rolloff B] [--taps N]
// [-o FILE] [--response FILE]: normalised raised cosine or root raised cosine taps.
int RunStdFirCommand(const std::vector<std::string>& args);

// zirazar-cli device show|load|scan [--uri URI] [--timeout SECONDS] [FILE.ftr [--rate R]]: what
// a running AD936x runs, loading a .ftr file into it with read-back, the contexts libiio finds.
int RunDeviceCommand(const std::vector<std::string>& args);
