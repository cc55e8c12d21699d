// zirazar-cli design: what a user does on the "AD936x Design" sheet with every suggestion
// accepted, for the transmitter and the receiver, then the save page's verification and save.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XChainDesign.h"
#include "design/CHAD936XSaveDesign.h"
#include "plot/CHUnitCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kMHzCode = 8; // the unit buttons of cutoff and band edges start at MHz

// A value as a page field shows it (decimals in the unit its button picks for the value) and
// the hertz the page reads back from that text.
struct Shown {
    std::string text;
    double hz;
};

Shown AsShown(double hz, int decimals, int unitCode = kMHzCode) {
    const int code = CHUnitCodes::SelectUnitForValue(unitCode, hz);
    const double multiplier = CHUnitCodes::GetUnitMultiplier(code);
    const std::string number = CHNumberText::Fixed(hz / multiplier, decimals);
    return {number + " " + CHUnitCodes::FindByCode(code)->text,
            std::strtod(number.c_str(), nullptr) * multiplier};
}

// The page's controls for one direction, from the command line.
struct PageInput {
    double rateHz;
    std::optional<CHAD936XStageFactors> factors; // none: Suggest Digital
    std::optional<double> cutoffHz;              // none: Suggest Analog
    std::optional<double> passHz;
    std::optional<double> stopHz;
    double rippleDb;
    double attenuationDb;
    std::optional<int> numCoeffs;
};

int FactorOption(const CliArgs& options, const std::string& name,
                 std::initializer_list<int> allowed, int initial) {
    const int value = options.Integer(name, initial);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        throw CliUsageError(name + ": not a setting of this stage: " + std::to_string(value));
    return value;
}

std::optional<double> OptionalNumber(const CliArgs& options, const std::string& name) {
    if (!options.Has(name)) return std::nullopt;
    return options.Number(name, 0.0);
}

PageInput ReadPageInput(const CliArgs& options, const std::string& prefix) {
    PageInput input;
    input.rateHz = options.Number(prefix + "rate", 40e6);
    const char* stages[] = {"fir", "hb1", "hb2", "hb3"};
    if (std::any_of(std::begin(stages), std::end(stages),
                    [&](const char* stage) { return options.Has(prefix + stage); })) {
        // Stages not given keep the page's initial list choices.
        const CHAD936XStageFactors initial;
        input.factors =
            CHAD936XStageFactors{FactorOption(options, prefix + "fir", {0, 1, 2, 4}, initial.fir),
                                 FactorOption(options, prefix + "hb1", {0, 2}, initial.hb1),
                                 FactorOption(options, prefix + "hb2", {0, 2}, initial.hb2),
                                 FactorOption(options, prefix + "hb3", {0, 2, 3}, initial.hb3)};
    }
    input.cutoffHz = OptionalNumber(options, prefix + "cutoff");
    input.passHz = OptionalNumber(options, prefix + "pass");
    input.stopHz = OptionalNumber(options, prefix + "stop");
    const CHAD936XFIRSpec initial;
    input.rippleDb = options.Number(prefix + "ripple", initial.passRippleDb);
    input.attenuationDb = options.Number(prefix + "atten", initial.stopAttenDb);
    if (options.Has(prefix + "taps")) input.numCoeffs = options.Integer(prefix + "taps", 0);
    return input;
}

// Steps (2) to (8) of one design page, printing what the page shows.
void DesignPage(CHAD936XChainDesign& page, const PageInput& input) {
    const bool transmit = page.GetDirection() == CHAD936XDirection::Transmit;
    std::printf("%s\n", transmit ? "Transmitter" : "Receiver");

    const CHAD936XStageFactors factors =
        input.factors ? *input.factors
                      : CHAD936XChainDesign::SuggestDigital(page.GetDirection(), input.rateHz);
    const CHAD936XDigitalSummary digital = page.DisplayDigital(input.rateHz, factors);
    const std::string converter = CHNumberText::Fixed(digital.converterRateHz / 1e6, 6);
    std::printf("  %s sample rate = %s Msps%s\n", transmit ? "DAC" : "ADC", converter.c_str(),
                digital.converterColor == CHAD936XDesignLimits::kRed ? " (out of range)" : "");
    std::printf("  Max number of FIR coeffs = %d\n", digital.maxFIRTaps);
    // Without a fitting multiplier the PLL field stays empty and reads back as 0.
    double pllHz = 0.0;
    if (digital.bbPLLRateHz) {
        const std::string pll = CHNumberText::Fixed(*digital.bbPLLRateHz / 1e6, 6);
        pllHz = std::strtod(pll.c_str(), nullptr) * 1e6;
        std::printf("  BB PLL rate = %s MHz\n", pll.c_str());
    } else {
        std::printf("  BB PLL rate: no multiple of the converter rate within 715 to 1430 MHz\n");
    }

    const double converterHz = std::strtod(converter.c_str(), nullptr) * 1e6;
    const Shown cutoff = AsShown(input.cutoffHz.value_or(CHAD936XChainDesign::SuggestAnalog(
                                     page.GetDirection(), input.rateHz, converterHz)),
                                 6);
    std::printf("  Lowpass cutoff = %s\n", cutoff.text.c_str());

    const CHAD936XFIRSuggestion suggestion =
        CHAD936XChainDesign::SuggestFIR(input.rateHz, digital.maxFIRTaps);
    const CHAD936XFIRSpec initial;
    const Shown pass = AsShown(input.passHz.value_or(suggestion.passFreqHz), 3);
    const Shown stop = AsShown(input.stopHz.value_or(suggestion.stopFreqHz), 3);
    CHAD936XFIRSpec spec{
        pass.hz, input.rippleDb, stop.hz, input.attenuationDb,
        input.numCoeffs.value_or(suggestion.numCoeffs.value_or(initial.numCoeffs))};
    std::printf("  FIR: %d coeffs, passband %s, stopband %s, ripple %s dB, attenuation %s dB\n",
                spec.numCoeffs, pass.text.c_str(), stop.text.c_str(),
                CHNumberText::Fixed(spec.passRippleDb, 3).c_str(),
                CHNumberText::Fixed(spec.stopAttenDb, 2).c_str());
    const CHAD936XFIRResult fir = page.CreateFIR(input.rateHz, factors.fir, spec);
    if (!fir.converged)
        std::printf("  Design failed to converge in %d iterations.\n", fir.iterations);
    if (fir.hasResponse) {
        std::printf("  Achieved passband ripple (+/-) = %s dB\n",
                    CHNumberText::Fixed(fir.achievedRippleDb, 5).c_str());
        std::printf("  Achieved stopband atten = %s dB\n",
                    CHNumberText::Fixed(fir.achievedAttenuationDb, 2).c_str());
    }
    page.DisplayTotal(input.rateHz, factors, pllHz, cutoff.hz, CHAD936XResponseRange::BasebandRate,
                      pass.hz);
}

} // namespace

int RunDesignCommand(const std::vector<std::string>& args) {
    std::set<std::string> valued = {"-o"};
    for (const char* prefix : {"--tx-", "--rx-"})
        for (const char* name : {"rate", "fir", "hb1", "hb2", "hb3", "cutoff", "pass", "stop",
                                 "ripple", "atten", "taps"})
            valued.insert(std::string(prefix) + name);
    const CliArgs options(args, valued);
    if (!options.Positional().empty()) throw CliUsageError("unexpected " + options.Positional()[0]);
    const PageInput txInput = ReadPageInput(options, "--tx-");
    const PageInput rxInput = ReadPageInput(options, "--rx-");

    CHAD936XChainDesign transmitter(CHAD936XDirection::Transmit);
    CHAD936XChainDesign receiver(CHAD936XDirection::Receive);
    DesignPage(transmitter, txInput);
    DesignPage(receiver, rxInput);

    CHAD936XSaveDesign save;
    const CHAD936XVerification verification =
        save.Verify(&transmitter.GetConfig(), &receiver.GetConfig());
    if (!verification.compatible) {
        std::fprintf(stderr, "%s\n", verification.message.c_str());
        return 1;
    }
    std::printf("%s\n", verification.message.c_str());
    const std::string path = options.Text("-o", "zirazar.ftr");
    save.SaveToFile(path);
    std::printf("Wrote %s\n", path.c_str());
    return 0;
}
