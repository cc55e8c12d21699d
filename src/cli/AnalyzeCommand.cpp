// zirazar-cli analyze FILE: the analysis session's read and compute steps, one .tsv file per
// computed response, then the configuration window's lines.
#include "analysis/CHAnalysisRun.h"
#include "cli/AnalyzePlots.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/CliOutputSet.h"
#include "cli/DeviceOptions.h"
#include "cli/ResponseTsv.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XDesignGrid.h"
#include "dsp/CHBandFigures.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace {

// Picks the value of option among choices; its index, or fallback when the option is absent.
int Choice(const CliArgs& options, const std::string& option,
           const std::vector<std::string>& choices, int fallback) {
    // Matching is exact and case-sensitive; the index is zero-based, so callers add 1, and a value
    // outside choices is a usage error rather than a fallback.
    const auto value = options.Value(option);
    if (!value) return fallback;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (*value == choices[i]) return static_cast<int>(i);
    throw CliUsageError(option + " " + *value + ": unknown value");
}

CHAnalysisSettings ReadSettings(const CliArgs& options) {
    // Exactly one positional word, the file, is accepted; any other count is a usage error before
    // anything is read.
    if (options.Positional().size() != 1) throw CliUsageError("expected one file");
    CHAnalysisSettings settings;
    settings.path = options.Positional().front();
    const int family = Choice(options, "--family", {"ad936x", "ad937x"}, -1);
    // Fallback -1 marks an absent --family: the family is then guessed from the path, otherwise
    // ad936x gives 1 and ad937x gives 2.
    settings.chipFamily = family < 0 ? CHAnalysisRun::GuessChipFamily(settings.path) : family + 1;
    // No --direction means index 0, so tx (1); rx gives 2.
    settings.responseType = Choice(options, "--direction", {"tx", "rx"}, 0) + 1;
    // Range "converter" is grid type 1, "baseband" type 2.
    settings.freqRange = Choice(options, "--range", {"converter", "baseband"}, 1) + 1;
    // The text is read first so that the word auto is accepted; any other value goes through
    // Integer, which rejects a non-whole number, and then through the range check.
    const std::string points = options.Text("--points", "auto");
    if (points != "auto") {
        settings.autoNumFreqs = false;
        settings.numFreqs = options.Integer("--points", 0);
        if (!CHAnalysisSettings::NumFreqsInRange(settings.numFreqs))
            throw CliUsageError("--points " + points + ": from " +
                                std::to_string(CHAnalysisSettings::kMinNumFreqs) + " to " +
                                std::to_string(CHAnalysisSettings::kMaxNumFreqs) + ", or auto");
    }
    settings.device = DeviceOptions::ReadDevice(options);
    settings.clocks = DeviceOptions::ReadClockRequest(options);
    return settings;
}

// The band edges of --pass and --stop (Hz); both or neither.
struct BandEdges {
    double passHz;
    double stopHz;
};

std::optional<BandEdges> ReadBandEdges(const CliArgs& options) {
    // Neither option means no band figures; one without the other is a usage error.
    if (!options.Has("--pass") && !options.Has("--stop")) return std::nullopt;
    if (!options.Has("--pass") || !options.Has("--stop"))
        throw CliUsageError("--pass and --stop go together");
    const BandEdges edges{options.Number("--pass", 0.0), options.Number("--stop", 0.0)};
    // The pass edge must be above 0 and the stop edge not below it, so equal edges are accepted;
    // values take engineering suffixes, so --pass 8M is 8e6 Hz.
    if (edges.passHz <= 0.0)
        throw CliUsageError("--pass " + *options.Value("--pass") + ": above 0");
    if (edges.stopHz < edges.passHz)
        throw CliUsageError("--stop " + *options.Value("--stop") + ": not below --pass");
    return edges;
}

// What an engineer compares a chain by: the total's pass-band ripple and its attenuation
// relative to 0 Hz, one line per direction.
void PrintBandFigures(const CHAnalysisRun& run, const std::vector<CHAnalyzedResponse>& responses,
                      const BandEdges& edges) {
    for (const CHAnalyzedResponse& response : responses) {
        // Responses of any other kind are skipped.
        if (response.kind != "total") continue;
        const CHBandFigures figures = MeasureBands(*response.points, edges.passHz, edges.stopHz);
        std::printf("%s total: pass-band ripple %s dB peak to peak over 0 to %s MHz, attenuation "
                    "%s dB from %s MHz\n",
                    response.direction.c_str(),
                    CHNumberText::Fixed(figures.passRippleDb, 6).c_str(),
                    CHNumberText::Fixed(edges.passHz / 1e6, 6).c_str(),
                    CHNumberText::Fixed(figures.stopAttenuationDb, 2).c_str(),
                    CHNumberText::Fixed(edges.stopHz / 1e6, 6).c_str());
        // How flat the delay is, over the same pass band on the FIR's design grid.
        const CHAD936XBBConfig* config = run.GetAD936XConfig();
        // Without an AD936x configuration only the ripple line is printed for this response.
        if (!config) continue;
        const CHAD936XDirection direction =
            response.direction == "tx" ? CHAD936XDirection::Transmit : CHAD936XDirection::Receive;
        CHAD936XDesignGrid grid;
        grid.firClockHz = CHAD936XDesignGrid::FIRClockHz(*config, direction);
        // The negated test also skips a NaN clock, not just zero or negative.
        if (!(grid.firClockHz > 0.0)) continue;
        grid.passHz = edges.passHz;
        // lastPass is the index of the last grid point inside the pass band: a pass edge at a
        // quarter of the FIR clock gives kPoints/4, rounded down.
        grid.lastPass = static_cast<int>(
            std::floor(CHAD936XDesignGrid::kPoints * edges.passHz / grid.firClockHz));
        const CHAD936XTotalResponse::GroupDelayFigures delay =
            CHAD936XTotalResponse::MeasureGroupDelay(*config, direction, grid);
        std::printf("%s total: group delay %s ns peak to peak over 0 to %s MHz, the FIR's own %s "
                    "ns\n",
                    response.direction.c_str(),
                    CHNumberText::Fixed(delay.totalPeakToPeakNs, 3).c_str(),
                    CHNumberText::Fixed(edges.passHz / 1e6, 6).c_str(),
                    CHNumberText::Fixed(delay.firPeakToPeakNs, 3).c_str());
    }
}

} // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args) {
    const std::set<std::string> valuedOptions =
        DeviceOptions::With({"--family", "--direction", "--range", "--points", "--out", "--pass",
                             "--stop", "--size", "--export", "-o"},
                            true);
    // --png and --data are flags; every option in valuedOptions consumes the next word.
    const CliArgs options(args, valuedOptions, {"--png", "--data"});
    // --export returns before plot, settings or band options are read.
    if (options.Has("--export")) return RunAnalyzeExport(options);
    const PlotRequest plots = ReadPlotRequest(options);
    // A writer is only looked up with --png; null skips drawing below.
    const PictureWriter drawPictures = plots.images ? PictureWriterFor(args) : nullptr;
    // Settings and band edges are parsed before the file is read, so usage mistakes fail with no
    // work done.
    const CHAnalysisSettings settings = ReadSettings(options);
    const std::optional<BandEdges> edges = ReadBandEdges(options);
    CHAnalysisRun run;
    // A CHError from reading is rethrown naming --rate or --governor when either was given;
    // otherwise it propagates as it is.
    options.Checked({"--rate", "--governor"}, [&] { run.Read(settings); });
    // For AD936x runs only, DeviceOptions is told whether the clocks were derived from a rate,
    // that is, whether DerivedFromRateHz is nonzero.
    if (run.GetAD936XConfig()) DeviceOptions::NoteUnusedRate(options, run.DerivedFromRateHz() != 0);
    // Compute errors name --direction, --range and --points when given.
    options.Checked({"--direction", "--range", "--points"}, [&] { run.Compute(); });
    const std::vector<CHAnalyzedResponse> responses = run.Responses();

    // Nothing is written before the file is read and computed.
    const std::string folder = options.Text("--out", ".");
    std::error_code error;
    // The error_code overload reports instead of throwing, and an existing folder is not an error;
    // is_directory catches a path that exists as a plain file.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        options.Fail({"--out"}, CHError("Cannot create the folder: " +
                                            (error ? error.message() : "not a folder") + ".",
                                        "RunAnalyzeCommand"));
    CliOutputSet output;
    try {
        for (const CHAnalyzedResponse& response : responses) {
            const std::string path = (std::filesystem::path(folder) / response.FileName()).string();
            // Each path is noted before writing and marked done after, so on a CHError
            // FailureSummary names the file that failed and those already complete.
            output.Start(path);
            WriteResponseTsv(path, *response.points);
            output.Done();
        }
        if (drawPictures) drawPictures(plots, responses, folder, output);
    } catch (const CHError& failure) {
        // Fail always throws, so the configuration lines and band figures below appear only when
        // every file was written.
        options.Fail({"--out"}, failure, output.FailureSummary());
    }
    for (const std::string& line : run.ConfigurationLines())
        std::printf("%s\n", line.c_str());
    // Band figures print last, and only when --pass and --stop were given.
    if (edges) PrintBandFigures(run, responses, *edges);
    // Errors leave as exceptions, so reaching here always means success.
    return 0;
}
