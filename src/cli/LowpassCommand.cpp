// zirazar-cli lowpass: the "Lowpass FIR Filter Design" tool's Create, Estimate and Save.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/MagnitudeTsv.h"
#include "dsp/CHLowPassFIRDesign.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The dialog's initial values.
constexpr double kDefaultRateHz = 40e6;
constexpr double kDefaultPassHz = 8.2e6;
constexpr double kDefaultRippleDb = 0.01;
constexpr double kDefaultStopHz = 11.8e6;
constexpr double kDefaultAttenDb = 74.0;
constexpr int kDefaultTaps = 64;
constexpr int kResponsePoints = 1001;

// Short names of the coefficient file formats, in format-number order.
constexpr std::array<const char*, 7> kFormatNames = {
    "c-float", "c-int", "column-float", "column-int", "double-column-int", "csv-float", "csv-int",
};
constexpr int kDefaultFormat = 2;

// A format number (checked by the designer) or one of kFormatNames.
int ParseFormat(const CliArgs& args) {
    const auto text = args.Value("--format");
    if (!text) return kDefaultFormat;
    for (std::size_t i = 0; i < kFormatNames.size(); ++i)
        if (*text == kFormatNames[i]) return static_cast<int>(i);
    try {
        return args.Integer("--format", kDefaultFormat);
    } catch (const CliUsageError&) {
        throw CliUsageError("--format: unknown format " + *text);
    }
}

} // namespace

int RunLowpassCommand(const std::vector<std::string>& arguments) {
    const CliArgs args(arguments,
                       {"--rate", "--pass", "--stop", "--ripple", "--atten", "--taps", "--format",
                        "-o", "--response"},
                       {"--estimate"});
    if (!args.Positional().empty())
        throw CliUsageError("unexpected argument " + args.Positional().front());
    if (args.Has("--taps") && args.Has("--estimate"))
        throw CliUsageError("--taps and --estimate exclude each other");
    const double rateHz = args.Number("--rate", kDefaultRateHz);
    const double passHz = args.Number("--pass", kDefaultPassHz);
    const double stopHz = args.Number("--stop", kDefaultStopHz);
    // The dialog reads ripple and attenuation as floats.
    const float rippleDb = static_cast<float>(args.Number("--ripple", kDefaultRippleDb));
    const float attenDb = static_cast<float>(args.Number("--atten", kDefaultAttenDb));
    int numTaps = args.Integer("--taps", kDefaultTaps);
    const int format = ParseFormat(args);

    if (args.Has("--estimate")) {
        numTaps = CHLowPassFIRDesign::EstimateNumCoeffs(passHz, rippleDb, stopHz, attenDb, rateHz);
        std::printf("Estimated taps: %d\n", numTaps);
    }
    CHLowPassFIRDesign designer;
    designer.SetBands(passHz, rippleDb, stopHz, attenDb, rateHz);
    designer.SetNumCoeffs(numTaps);
    designer.Compute();
    if (designer.GetCoeffs())
        designer.CalcResponse(0.0, rateHz * 0.5, kResponsePoints, passHz, stopHz, rateHz);

    std::printf("Taps: %d\n", designer.GetNumTaps());
    std::printf("Converged: %s (%d iterations)\n", designer.GetConverged() ? "yes" : "no",
                designer.GetNumIterations());
    std::printf("Passband ripple (+/-): %.5f dB\n",
                static_cast<double>(designer.GetPassbandRipple()));
    std::printf("Stopband attenuation: %.2f dB\n",
                static_cast<double>(designer.GetStopbandAtten()));
    std::fflush(stdout);

    if (const auto path = args.Value("-o")) designer.SaveCoeffsToFile(*path, format);
    if (const auto path = args.Value("--response"))
        WriteMagnitudeTsv(*path, *designer.GetResponse());
    return 0;
}
