// zirazar-cli stdfir: the "Standard FIR Filters" tool's Create.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/MagnitudeTsv.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "dsp/CHFIR.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHStdFIRResponse.h"

#include <cstdio>
#include <string>

namespace {

// The dialog's initial values.
constexpr double kDefaultRateHz = 40e6;
// These defaults apply when an option is absent: a 40 MHz sample rate, 10 MHz symbols, a roll-off
// of 0.25 and 64 taps.
constexpr double kDefaultSymbolRateHz = 10e6;
constexpr double kDefaultRollOff = 0.25;
constexpr int kDefaultTaps = 64;

// Writes one line per tap, widened to double and formatted as "%.9f"; a filter with no taps gives
// an empty string.
std::string TapLines(const CHFIR& fir) {
    std::string text;
    char line[64];
    for (int i = 0; i < fir.GetCount(); ++i) {
        const int length =
            std::snprintf(line, sizeof line, "%.9f\n", static_cast<double>(fir.GetTaps()[i]));
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

} // namespace

int RunStdFirCommand(const std::vector<std::string>& arguments) {
    const CliArgs args(arguments, {"--type", "--rate", "--symbol-rate", "--rolloff", "--taps", "-o",
                                   "--response"});
    if (!args.Positional().empty())
        throw CliUsageError("unexpected argument " + args.Positional().front());
    const std::string type = args.Text("--type", "rc");
    // Only the two pulse shapes are accepted; any other value is a usage error, which main reports
    // with exit status 2.
    if (type != "rc" && type != "rrc") throw CliUsageError("--type " + type + ": rc or rrc");
    const double rateHz = args.Number("--rate", kDefaultRateHz);
    const double symbolRateHz = args.Number("--symbol-rate", kDefaultSymbolRateHz);
    // The dialog reads the roll-off as a float.
    const float rollOff = static_cast<float>(args.Number("--rolloff", kDefaultRollOff));
    const int numTaps = args.Integer("--taps", kDefaultTaps);

    // Every value is checked before anything is printed or written.
    CHFIR fir;
    // Errors raised in this block are reported against the listed options. Building and
    // normalizing the taps inside it means that a failed check stops the command before any output
    // exists.
    args.Checked({"--rate", "--symbol-rate", "--rolloff", "--taps"}, [&] {
        CHFIRRequirements::CheckStandard(rateHz, symbolRateHz, rollOff, type == "rrc");
        CHFIRRequirements::CheckNumTaps(numTaps, CHFIRRequirements::kMaxStandaloneTaps);
        if (type == "rc")
            fir.MakeRaisedCosineTaps(rateHz, symbolRateHz, rollOff, numTaps);
        else
            fir.MakeRootRaisedCosineTaps(rateHz, symbolRateHz, rollOff, numTaps);
        fir.NormalizeTaps();
    });
    // The roll-off note goes to stderr, so it never mixes with the tap list on stdout.
    const std::string note = CHFIRRequirements::RollOffNote(rollOff, type == "rrc");
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    CHStdFIRResponse response;
    // The response is computed only when taps exist, over 0 Hz up to half the rate: at the default
    // 40 MHz, that is 0 to 20 MHz.
    if (fir.GetTaps())
        args.Checked({"--rate"}, [&] { response.Compute(&fir, 0.0, rateHz * 0.5, rateHz); });

    // The taps are formatted once and then go either to the -o file or to stdout. Stdout is
    // flushed so that the list is out before any later error message.
    const std::string taps = TapLines(fir);
    if (const auto path = args.Value("-o")) {
        if (!CHFileUtils::ReplaceFileContents(*path, taps))
            args.Fail({"-o"}, CHError("Error creating output file.", "RunStdFirCommand"));
    } else {
        std::fputs(taps.c_str(), stdout);
        std::fflush(stdout);
    }
    // The magnitude table of the computed response is written last, and a failure there is
    // reported against --response.
    if (const auto path = args.Value("--response"))
        args.Checked({"--response"}, [&] { WriteMagnitudeTsv(*path, *response.GetResponse()); });
    return 0;
}
