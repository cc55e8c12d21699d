// zirazar-cli lowpass: the "Lowpass FIR Filter Design" tool's Create, Estimate and Save.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/MagnitudeTsv.h"
#include "core/CHNumberText.h"
#include "dsp/CHFIRCoeffFile.h"
#include "dsp/CHFIRRequirements.h"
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
// The number of response points over 0 to half the rate, used at 360.
constexpr int kResponsePoints = 1001;

// Short names of the coefficient file formats, in format-number order.
constexpr std::array<const char*, 7> kFormatNames = {
    "c-float", "c-int", "column-float", "column-int", "double-column-int", "csv-float", "csv-int",
};
// Index 2 in kFormatNames, which is "column-float".
constexpr int kDefaultFormat = 2;

// A format number 0 ... 6 or one of kFormatNames.
int ParseFormat(const CliArgs& args) {
    const auto text = args.Value("--format");
    if (!text) return kDefaultFormat;
    // Names are matched before numbers are tried.
    for (std::size_t i = 0; i < kFormatNames.size(); ++i)
        if (*text == kFormatNames[i]) return static_cast<int>(i);
    const auto number = CHNumberText::ParseInteger(*text);
    // Numbers are bounded by CHFIRCoeffFile::kNumFormats rather than by the size of kFormatNames.
    if (!number || *number < 0 || *number >= CHFIRCoeffFile::kNumFormats)
        throw CliUsageError("--format " + *text + ": unknown format");
    return *number;
}

} // namespace

int RunLowpassCommand(const std::vector<std::string>& arguments) {
    // The first list holds the options that take a value; --estimate stands alone and is only
    // tested with Has.
    const CliArgs args(arguments,
                       {"--rate", "--pass", "--stop", "--ripple", "--atten", "--taps", "--format",
                        "-o", "--response"},
                       {"--estimate"});
    if (!args.Positional().empty())
        throw CliUsageError("unexpected argument " + args.Positional().front());
    // Both would set the tap count, so only one may be given.
    if (args.Has("--taps") && args.Has("--estimate"))
        throw CliUsageError("--taps and --estimate exclude each other");
    const double rateHz = args.Number("--rate", kDefaultRateHz);
    const double passHz = args.Number("--pass", kDefaultPassHz);
    const double stopHz = args.Number("--stop", kDefaultStopHz);
    // The dialog reads ripple and attenuation as floats.
    const float rippleDb = static_cast<float>(args.Number("--ripple", kDefaultRippleDb));
    const float attenDb = static_cast<float>(args.Number("--atten", kDefaultAttenDb));
    // Starts at 64 unless --taps is given; --estimate overwrites it at 346.
    int numTaps = args.Integer("--taps", kDefaultTaps);
    const int format = ParseFormat(args);

    // Every value is checked before any work, and before anything is printed or written.
    const std::initializer_list<std::string> bandOptions = {"--rate", "--pass", "--ripple",
                                                            "--stop", "--atten"};
    CHLowPassFIRDesign designer;
    // The bands are checked and set under Checked, so any error is tied to the band options.
    args.Checked(bandOptions, [&] {
        CHFIRRequirements::CheckLowpass(passHz, rippleDb, stopHz, attenDb, rateHz);
        designer.SetBands(passHz, rippleDb, stopHz, attenDb, rateHz);
    });
    if (args.Has("--estimate"))
        numTaps = args.Checked(bandOptions, [&] {
            return CHFIRRequirements::LimitEstimatedNumTaps(
                CHLowPassFIRDesign::EstimateNumCoeffs(passHz, rippleDb, stopHz, attenDb, rateHz),
                CHFIRRequirements::kMaxStandaloneTaps);
        });
    else
        args.Checked({"--taps"}, [&] {
            // An explicit or default tap count is checked against the same maximum as the
            // estimate.
            CHFIRRequirements::CheckNumTaps(numTaps, CHFIRRequirements::kMaxStandaloneTaps);
        });
    designer.SetNumCoeffs(numTaps);
    // No sound design: the error, and nothing written.
    args.Checked({"--rate", "--pass", "--ripple", "--stop", "--atten", "--taps"},
                 [&] { designer.Compute(); });
    // The response is computed only when there are coefficients; GetResponse is dereferenced at
    // 377.
    if (designer.GetCoeffs())
        designer.CalcResponse(0.0, rateHz * 0.5, kResponsePoints, passHz, stopHz, rateHz);

    // The estimate is printed beside the tap count of the design, which comes from GetNumTaps.
    if (args.Has("--estimate")) std::printf("Estimated taps: %d\n", numTaps);
    std::printf("Taps: %d\n", designer.GetNumTaps());
    std::printf("Converged: %s (%d iterations)\n", designer.GetConverged() ? "yes" : "no",
                designer.GetNumIterations());
    if (const std::string note = designer.GetDeliveryNote(); !note.empty())
        std::printf("%s\n", note.c_str());
    std::printf("Passband ripple (+/-): %.5f dB\n",
                static_cast<double>(designer.GetPassbandRipple()));
    std::printf("Stopband attenuation: %.2f dB\n",
                static_cast<double>(designer.GetStopbandAtten()));
    // The summary is flushed before any file is written, so it appears ahead of a write error.
    std::fflush(stdout);

    // The coefficient file is written first, then the response file, and each is written only when
    // its option is given.
    if (const auto path = args.Value("-o"))
        args.Checked({"-o"}, [&] { designer.SaveCoeffsToFile(*path, format); });
    if (const auto path = args.Value("--response"))
        args.Checked({"--response"}, [&] { WriteMagnitudeTsv(*path, *designer.GetResponse()); });
    return 0;
}
