// zirazar-cli analyze FILE: the analysis session's read and compute steps, one .tsv file per
// computed response, then the configuration window's lines.
#include "analysis/CHAnalysisRun.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/CliOutputSet.h"
#include "cli/ResponseTsv.h"
#include "core/CHError.h"
#ifdef ZIRAZAR_WITH_RENDER
#include "cli/AnalyzePlots.h"
#endif

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

// Picks the value of option among choices; its index, or fallback when the option is absent.
int Choice(const CliArgs& options, const std::string& option,
           const std::vector<std::string>& choices, int fallback) {
    const auto value = options.Value(option);
    if (!value) return fallback;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (*value == choices[i]) return static_cast<int>(i);
    throw CliUsageError(option + " " + *value + ": unknown value");
}

CHAnalysisSettings ReadSettings(const CliArgs& options) {
    if (options.Positional().size() != 1) throw CliUsageError("expected one file");
    CHAnalysisSettings settings;
    settings.path = options.Positional().front();
    const int family = Choice(options, "--family", {"ad936x", "ad937x"}, -1);
    settings.chipFamily = family < 0 ? CHAnalysisRun::GuessChipFamily(settings.path) : family + 1;
    settings.responseType = Choice(options, "--direction", {"tx", "rx"}, 0) + 1;
    // Range "converter" is grid type 1, "baseband" type 2.
    settings.freqRange = Choice(options, "--range", {"converter", "baseband"}, 1) + 1;
    const std::string points = options.Text("--points", "auto");
    if (points != "auto") {
        settings.autoNumFreqs = false;
        settings.numFreqs = options.Integer("--points", 0);
        if (!CHAnalysisSettings::NumFreqsInRange(settings.numFreqs))
            throw CliUsageError("--points " + points + ": from " +
                                std::to_string(CHAnalysisSettings::kMinNumFreqs) + " to " +
                                std::to_string(CHAnalysisSettings::kMaxNumFreqs) + ", or auto");
    }
    return settings;
}

} // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args) {
    std::set<std::string> valuedOptions = {"--family", "--direction", "--range", "--points",
                                           "--out"};
    std::set<std::string> flags;
#ifdef ZIRAZAR_WITH_RENDER
    valuedOptions.insert("--size");
    flags = {"--png", "--data"};
#endif
    const CliArgs options(args, valuedOptions, flags);
#ifdef ZIRAZAR_WITH_RENDER
    const PlotRequest plots = ReadPlotRequest(options);
#endif
    const CHAnalysisSettings settings = ReadSettings(options);
    CHAnalysisRun run;
    run.Read(settings);
    options.Checked({"--direction", "--range", "--points"}, [&] { run.Compute(); });
    const std::vector<CHAnalyzedResponse> responses = run.Responses();

    // Nothing is written before the file is read and computed.
    const std::string folder = options.Text("--out", ".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        options.Fail({"--out"}, CHError("Cannot create the folder: " +
                                            (error ? error.message() : "not a folder") + ".",
                                        "RunAnalyzeCommand"));
    CliOutputSet output;
    try {
        for (const CHAnalyzedResponse& response : responses) {
            const std::string path = (std::filesystem::path(folder) / response.FileName()).string();
            output.Start(path);
            WriteResponseTsv(path, *response.points);
            output.Done();
        }
#ifdef ZIRAZAR_WITH_RENDER
        WriteRequestedPlots(plots, responses, folder, output);
#endif
    } catch (const CHError& failure) {
        options.Fail({"--out"}, failure, output.FailureSummary());
    }
    for (const std::string& line : run.ConfigurationLines())
        std::printf("%s\n", line.c_str());
    return 0;
}
