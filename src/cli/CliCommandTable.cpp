/*
 * Lists each subcommand of zirazar-cli with its name, usage line and entry point in one table
 * built on first use.
 */
#include "cli/CliCommands.h"

const std::vector<CliCommand>& CliCommandTable() {
    // A function-local static is initialised once, on the first call, and lives for the whole
    // program, so the returned reference stays valid; the analyze usage line is joined with
    // ZIRAZAR_ANALYZE_PLOT_USAGE by literal concatenation, so builds without ZIRAZAR_WITH_RENDER
    // show no --png part.
    static const std::vector<CliCommand> kCommands = {
        {"info",
         "info FILE [--rate R [--tx-bw HZ] [--rx-bw HZ] [--governor nominal|highest-osr]] "
         "[--device ad9361|ad9364|ad9363] [--data-port lvds|cmos]",
         RunInfoCommand},
        {"analyze",
         "analyze FILE [--family ad936x|ad937x] [--direction tx|rx] [--range baseband|converter] "
         "[--points auto|N] [--out DIR] [--pass F --stop F] [--rate R [--tx-bw HZ] [--rx-bw HZ] "
         "[--governor nominal|highest-osr]] [--device ad9361|ad9364|ad9363] "
         "[--data-port lvds|cmos]" ZIRAZAR_ANALYZE_PLOT_USAGE
         " | analyze FILE --export dts|c [-o PATH]",
         RunAnalyzeCommand},
        {"design",
         "design [-o FILE] [--tx-rate R] [--rx-rate R] [--tx-fir 0|1|2|4] [--tx-hb1 0|2] "
         "[--tx-hb2 0|2] [--tx-hb3 0|2|3] [--rx-fir ...] [--rx-hb1 ...] [--rx-hb2 ...] "
         "[--rx-hb3 0|2|3] [--tx-cutoff F] [--rx-cutoff F] [--tx-pass F] [--tx-stop F] "
         "[--tx-ripple DB] [--tx-atten DB] [--tx-taps N] [--rx-pass ...] [--rx-stop ...] "
         "[--rx-ripple ...] [--rx-atten ...] [--rx-taps ...] [--tx-gd NS] [--rx-gd NS] "
         "[--compensate] [--phase-eq [auto|NS]] [--preset NAME] [--device ad9361|ad9364|ad9363] "
         "[--data-port lvds|cmos]",
         RunDesignCommand},
        {"lowpass",
         "lowpass [--rate R] [--pass F] [--stop F] [--ripple DB] [--atten DB] "
         "[--taps N | --estimate] [--format F] [-o FILE] [--response FILE]",
         RunLowpassCommand},
        {"stdfir",
         "stdfir [--type rc|rrc] [--rate R] [--symbol-rate R] [--rolloff B] [--taps N] "
         "[-o FILE] [--response FILE]",
         RunStdFirCommand},
        {"device", "device show|load|scan [--uri URI] [--timeout SECONDS] [FILE.ftr [--rate R]]",
         RunDeviceCommand},
    };
    return kCommands;
}
