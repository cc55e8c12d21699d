// zirazar-cli design: what a user does on the "AD936x Design" sheet with every suggestion
// accepted, for the transmitter and the receiver, then the save page's verification and save.
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/DeviceOptions.h"
#include "core/CHNumberText.h"
#include "design/CHAD936XChainDesign.h"
#include "design/CHAD936XFieldText.h"
#include "design/CHAD936XPresets.h"
#include "design/CHAD936XRequirementSearch.h"
#include "design/CHAD936XSaveDesign.h"
#include "design/CHAD936XStageSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace {

// The page's controls for one direction, from the command line.
struct PageInput {
    // Joined with a stage or field name by Option to build this page's option names, such as
    // --tx-pass.
    std::string prefix; // "--tx-" or "--rx-"
    double rateHz;
    std::optional<CHAD936XStageFactors> factors; // none: Suggest Digital
    std::optional<double> cutoffHz;              // none: Suggest Analog
    std::optional<double> passHz;
    std::optional<double> stopHz;
    // Read as given, with its sign; the requirement search takes its magnitude doubled as a
    // peak-to-peak figure.
    double rippleDb;
    double attenuationDb;
    // Set from a preset or --taps; when empty, DesignPage falls back to Suggest FIR's count and
    // then to the default requirements' count.
    std::optional<int> numCoeffs;
    bool numCoeffsGiven = false;        // --taps, as opposed to a preset's count
    std::optional<double> groupDelayNs; // --tx-gd / --rx-gd
    // Read from the shared --phase-eq option, so both pages get the same setting.
    CHAD936XPhaseEqualisation phaseEqualisation;
    // Also true with a preset or --phase-eq; on the transmit page it starts the requirement
    // search.
    bool compensate = false;
    // What the requirement search chose for this page; none without --compensate.
    std::optional<CHAD936XDirectionDesign> searched;

    std::string Option(const char* name) const { return prefix + name; }
};

int FactorOption(const CliArgs& options, const std::string& name,
                 std::initializer_list<int> allowed, int initial) {
    // Absent options keep initial; a given value outside allowed, such as --tx-hb1 3, is a usage
    // error.
    const int value = options.Integer(name, initial);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        throw CliUsageError(name + " " + std::to_string(value) + ": not a setting of this stage");
    return value;
}

std::optional<double> OptionalNumber(const CliArgs& options, const std::string& name) {
    if (!options.Has(name)) return std::nullopt;
    // Presence is enough: the 0.0 fallback is never used, and a malformed value is a usage error
    // from Number.
    return options.Number(name, 0.0);
}

// A value the configuration's fields cannot hold is refused as it is read, as the pages do,
// instead of failing later for a reason the user cannot see.
double AtMost(const CliArgs& options, const std::string& name, double value, double most,
              const char* fields) {
    // Only a value given on the command line is checked; a preset's value passes through. The
    // limit is printed truncated to whole hertz.
    if (options.Has(name) && value > most)
        throw CliUsageError(name + " " + options.Text(name, "") + ": more than " + fields +
                            " hold: at most " + std::to_string(static_cast<long long>(most)) +
                            " Hz");
    return value;
}

// --phase-eq [auto|NS]: the delay of least variation, or the delay (ns) the total keeps beyond
// the FIR's centre.
CHAD936XPhaseEqualisation ReadPhaseEqualisation(const CliArgs& options) {
    CHAD936XPhaseEqualisation equalise;
    if (!options.Has("--phase-eq")) return equalise;
    equalise.enabled = true;
    // A bare --phase-eq is stored as a flag, so Text falls back to auto.
    const std::string value = options.Text("--phase-eq", "auto");
    if (value != "auto") {
        equalise.delayNs = options.Number("--phase-eq", 0.0);
        // The negated test also rejects NaN; the accepted range is 0 up to but not including 1e6
        // ns.
        if (!(*equalise.delayNs >= 0.0 && *equalise.delayNs < 1e6))
            throw CliUsageError("--phase-eq " + value + ": auto or a delay in ns from 0");
    }
    return equalise;
}

// The page's controls from the command line; a preset gives what the options do not.
PageInput ReadPageInput(const CliArgs& options, const std::string& prefix,
                        const CHAD936XPreset* preset) {
    // The prefix alone decides the direction: anything but --tx- is receive.
    const CHAD936XDirection direction =
        prefix == "--tx-" ? CHAD936XDirection::Transmit : CHAD936XDirection::Receive;
    PageInput input;
    input.prefix = prefix;
    // The preset's rate, else 40 MHz, is the fallback; only an explicit --tx-rate or --rx-rate is
    // checked against kMaxRateHz.
    input.rateHz = AtMost(options, prefix + "rate",
                          options.Number(prefix + "rate", preset ? preset->rateHz : 40e6),
                          CHAD936XChainDesign::kMaxRateHz, "the configuration's rate fields");
    const char* stages[] = {"fir", "hb1", "hb2", "hb3"};
    if (preset) input.factors = preset->Chain(direction).factors;
    // One stage option makes all four explicit, each missing stage taking the preset's factor or
    // the default-constructed one; with no stage option and no preset, factors stays empty and the
    // page suggests them.
    if (std::any_of(std::begin(stages), std::end(stages),
                    [&](const char* stage) { return options.Has(prefix + stage); })) {
        // Stages not given keep the page's initial list choices (or the preset's).
        const CHAD936XStageFactors initial = input.factors.value_or(CHAD936XStageFactors{});
        input.factors =
            CHAD936XStageFactors{FactorOption(options, prefix + "fir", {0, 1, 2, 4}, initial.fir),
                                 FactorOption(options, prefix + "hb1", {0, 2}, initial.hb1),
                                 FactorOption(options, prefix + "hb2", {0, 2}, initial.hb2),
                                 FactorOption(options, prefix + "hb3", {0, 2, 3}, initial.hb3)};
    }
    input.cutoffHz = OptionalNumber(options, prefix + "cutoff");
    // Checked here, before the preset fallback below, so only a given cutoff is limited.
    if (input.cutoffHz)
        AtMost(options, prefix + "cutoff", *input.cutoffHz, CHAD936XChainDesign::kMaxCutoffHz,
               "the configuration's bandwidth fields (twice the cutoff)");
    input.passHz = OptionalNumber(options, prefix + "pass");
    input.stopHz = OptionalNumber(options, prefix + "stop");
    // Without a preset these default requirements still supply the ripple and attenuation
    // fallbacks below.
    const CHAD936XFIRRequirements initial =
        preset ? preset->Requirements(direction) : CHAD936XFIRRequirements{};
    // The preset fills only what the options left empty; its tap count is set here and then
    // overridden by --taps.
    if (preset) {
        input.cutoffHz = input.cutoffHz.value_or(preset->CutoffHz(direction));
        input.passHz = input.passHz.value_or(initial.passFreqHz);
        input.stopHz = input.stopHz.value_or(initial.stopFreqHz);
        input.numCoeffs = initial.numCoeffs;
    }
    input.rippleDb = options.Number(prefix + "ripple", initial.passRippleDb);
    input.attenuationDb = options.Number(prefix + "atten", initial.stopAttenDb);
    // numCoeffsGiven separates a typed count from a preset's, which decides whether the
    // requirement search gets a fixed tap count.
    if (options.Has(prefix + "taps")) {
        input.numCoeffs = options.Integer(prefix + "taps", 0);
        input.numCoeffsGiven = true;
    }
    if (options.Has(prefix + "gd")) {
        input.groupDelayNs = options.Number(prefix + "gd", 0.0);
        // Zero, negative and NaN delays are refused.
        if (!(*input.groupDelayNs > 0.0))
            throw CliUsageError(prefix + "gd " + options.Text(prefix + "gd", "") +
                                ": a group delay (p-p, ns) above 0");
    }
    input.phaseEqualisation = ReadPhaseEqualisation(options);
    // The three triggers are command-wide, so both directions get the same value.
    input.compensate = preset || options.Has("--compensate") || input.phaseEqualisation.enabled;
    return input;
}

void Show(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

// "FIR 4, HB1 2, HB2 2, INT3 3": the factors as the stage options take them.
std::string StagesText(const CHAD936XStageFactors& f, const char* byThree) {
    // Only a factor of 3 swaps the HB3 label for byThree; 2 still prints as HB3 2.
    return "FIR " + std::to_string(f.fir) + ", HB1 " + std::to_string(f.hb1) + ", HB2 " +
           std::to_string(f.hb2) + ", " + (f.hb3 == 3 ? byThree : "HB3") + " " +
           std::to_string(f.hb3);
}

// Steps (2) to (8) of one design page, printing what the page shows as it goes. A library
// error names the options of the step that failed.
void DesignPage(CHAD936XChainDesign& page, const PageInput& input, const CliArgs& options,
                const CHAD936XDevice& device) {
    using Field = CHAD936XFieldText;
    const bool transmit = page.GetDirection() == CHAD936XDirection::Transmit;
    Show(transmit ? "Transmitter" : "Receiver");

    // Choosing or suggesting the factors and computing the digital display share one Checked, so a
    // failure in either names the rate and stage options.
    const auto [chosenFactors, digital] = options.Checked(
        {input.Option("rate"), input.Option("fir"), input.Option("hb1"), input.Option("hb2"),
         input.Option("hb3")},
        [&] {
            const CHAD936XStageFactors f =
                input.factors
                    ? *input.factors
                    : CHAD936XChainDesign::SuggestDigital(page.GetDirection(), input.rateHz);
            return std::make_pair(f, page.DisplayDigital(input.rateHz, f));
        });
    // A named copy: lambdas below cannot capture a structured binding in every compiler.
    const CHAD936XStageFactors factors = chosenFactors;
    // The rate is rounded as the field would show it; readBackHz, the value the field reads back,
    // feeds the analog suggestion below.
    const Field converter =
        Field::InUnit(digital.converterRateHz, Field::kRateDecimals, Field::kMsps);
    Show(std::string("  ") + (transmit ? "DAC" : "ADC") + " sample rate = " + converter.text +
         (digital.converterColor == CHAD936XDesignLimits::kRed ? " (out of range)" : ""));
    Show("  Max number of FIR coeffs = " + std::to_string(digital.maxFIRTaps));
    // Without a fitting multiplier the PLL field stays empty and reads back as 0.
    double pllHz = 0.0;
    if (digital.bbPLLRateHz) {
        const Field pll = Field::InUnit(*digital.bbPLLRateHz, Field::kRateDecimals, Field::kMHz);
        // The design uses the field's read-back value, not the exact multiple.
        pllHz = pll.readBackHz;
        Show("  BB PLL rate = " + pll.text);
    } else {
        Show("  BB PLL rate: no multiple of the converter rate within 715 to 1430 MHz");
    }

    // A given cutoff wins; otherwise it is suggested from the rate, the converter's read-back rate
    // and the device.
    const Field cutoff =
        Field::InSuitableUnit(input.cutoffHz.value_or(CHAD936XChainDesign::SuggestAnalog(
                                  page.GetDirection(), input.rateHz, converter.readBackHz, device)),
                              Field::kRateDecimals, Field::kMHz);
    Show("  Lowpass cutoff = " + cutoff.text);

    // Suggestion for the chosen FIR factor, bounded by the tap limit of the digital display.
    const CHAD936XFIRSuggestion suggestion =
        CHAD936XChainDesign::SuggestFIR(input.rateHz, factors.fir, digital.maxFIRTaps);
    // Default-constructed: only its tap count is used, as the last fallback.
    const CHAD936XFIRRequirements initial;
    const Field pass = Field::InSuitableUnit(input.passHz.value_or(suggestion.passFreqHz),
                                             Field::kBandEdgeDecimals, Field::kMHz);
    const Field stop = Field::InSuitableUnit(input.stopHz.value_or(suggestion.stopFreqHz),
                                             Field::kBandEdgeDecimals, Field::kMHz);
    // Band edges use the fields' read-back values so the FIR is designed on what the page holds;
    // taps come from input, then the suggestion, then the default.
    const CHAD936XFIRRequirements requirements{
        pass.readBackHz, input.rippleDb, stop.readBackHz, input.attenuationDb,
        input.numCoeffs.value_or(suggestion.numCoeffs.value_or(initial.numCoeffs))};
    const CHAD936XPhaseEqualisation& equalise = input.phaseEqualisation;
    // With compensation no requested count is printed; the designed count follows after the design
    // when fir.compensated is set.
    Show("  FIR: " +
         (input.compensate ? std::string("compensated for HB's and analog")
                           : std::to_string(requirements.numCoeffs) + " coeffs") +
         (!equalise.enabled  ? ""
          : equalise.delayNs ? ", phase equalised to a delay of " +
                                   CHNumberText::Fixed(*equalise.delayNs, 3) + " ns"
                             : std::string(", phase equalised")) +
         (input.groupDelayNs
              ? ", group delay (p-p) " + CHNumberText::Fixed(*input.groupDelayNs, 3) + " ns"
              : "") +
         ", passband " + pass.text + ", stopband " + stop.text + ", ripple " +
         CHNumberText::Fixed(requirements.passRippleDb, 3) + " dB, attenuation " +
         CHNumberText::Fixed(requirements.stopAttenDb, 2) + " dB");
    const CHAD936XFIRResult fir = options.Checked(
        {input.Option("pass"), input.Option("stop"), input.Option("ripple"), input.Option("atten"),
         input.Option("taps"), input.Option("cutoff"), input.Option("gd"), "--phase-eq"},
        [&] {
            // The search chose the chain for the magnitude; an equalised FIR is designed on it.
            if (input.searched && !input.phaseEqualisation.enabled)
                return page.UseFIR(
                    input.rateHz, factors, requirements, input.searched->fir, input.searched->total,
                    CHAD936XRequirementSearch::MissNote(
                        *input.searched, static_cast<int>(input.searched->fir.taps.size())),
                    CHAD936XAnalogSide{pllHz, cutoff.readBackHz},
                    {input.groupDelayNs, input.phaseEqualisation});
            return page.CreateFIR(input.rateHz, factors, requirements,
                                  CHAD936XAnalogSide{pllHz, cutoff.readBackHz}, input.compensate,
                                  {input.groupDelayNs, input.phaseEqualisation});
        });
    if (fir.compensated)
        Show("  Designed " + std::to_string(fir.numTaps) + " coeffs, FIR gain " +
             std::to_string(fir.gainDb) + " dB");
    if (!fir.converged)
        Show("  Design failed to converge in " + std::to_string(fir.iterations) + " iterations.");
    if (!fir.deliveryNote.empty()) Show("  " + fir.deliveryNote);
    if (fir.hasResponse) {
        Show("  Achieved passband ripple (+/-) = " + CHNumberText::Fixed(fir.achievedRippleDb, 5) +
             " dB");
        Show("  Achieved stopband atten = " + CHNumberText::Fixed(fir.achievedAttenuationDb, 2) +
             " dB");
    }
    if (fir.total) {
        // The total's ripple is halved for the (+/-) label and its stop-band figure is negated for
        // printing.
        Show("  Total passband ripple (+/-) = " +
             CHNumberText::Fixed(fir.total->passRippleDb / 2.0, 5) + " dB");
        Show("  Total stopband atten = " + CHNumberText::Fixed(-fir.total->stopAttenuationDb, 2) +
             " dB");
    }
    if (fir.groupDelay)
        Show("  Total group delay (p-p) = " +
             CHNumberText::Fixed(fir.groupDelay->totalPeakToPeakNs, 3) +
             " ns, FIR group delay (p-p) = " +
             CHNumberText::Fixed(fir.groupDelay->firPeakToPeakNs, 3) + " ns");
    if (!fir.missNote.empty()) Show("  " + fir.missNote);
    // Boost lines appear only on the same path that reused the searched FIR.
    if (input.searched && !input.phaseEqualisation.enabled) {
        Show("  FIR boost = " + CHNumberText::Fixed(input.searched->firBoostDb, 2) + " dB");
        if (!input.searched->boostNote.empty()) Show("  " + input.searched->boostNote);
    }
    // Shown last over the baseband range; a failure names this direction's --cutoff and --pass.
    options.Checked({input.Option("cutoff"), input.Option("pass")}, [&] {
        page.DisplayTotal(input.rateHz, factors, pllHz, cutoff.readBackHz,
                          CHAD936XResponseRange::BasebandRate, pass.readBackHz);
    });
}

// The band edges a page field holds for hertz: what the page designs with.
double BandEdgeField(double hz) {
    // Rounded to the band-edge decimals in a suited unit and read back, so search and page use
    // identical edges.
    return CHAD936XFieldText::InSuitableUnit(hz, CHAD936XFieldText::kBandEdgeDecimals,
                                             CHAD936XFieldText::kMHz)
        .readBackHz;
}

// One direction's requirements as the search takes them: the edges given or those Suggest FIR
// proposes for a FIR by 2, the ripple as peak to peak; stages, cutoff and taps fixed where the
// options (not a preset) give them; the cutoff within what the device takes.
CHAD936XDirectionRequirements SearchRequirements(const PageInput& input, const CliArgs& options,
                                                 const CHAD936XDevice& device) {
    // FIR factor 2 with no tap limit, as the stage choice is not yet known.
    const CHAD936XFIRSuggestion suggestion =
        CHAD936XChainDesign::SuggestFIR(input.rateHz, 2, std::nullopt);
    CHAD936XDirectionRequirements req;
    req.rateHz = input.rateHz;
    req.passHz = BandEdgeField(input.passHz.value_or(suggestion.passFreqHz));
    req.stopHz = BandEdgeField(input.stopHz.value_or(suggestion.stopFreqHz));
    // fabs accepts either sign: a ripple of 0.1 or -0.1 dB becomes 0.2 dB peak to peak.
    req.ripplePeakToPeakDb = 2.0 * std::fabs(input.rippleDb);
    req.attenuationDb = std::fabs(input.attenuationDb);
    // The cutoff may reach half the device's largest RF bandwidth.
    req.maxCutoffHz = device.MaxRFBandwidthHz() / 2.0;
    const char* stages[] = {"fir", "hb1", "hb2", "hb3"};
    if (std::any_of(std::begin(stages), std::end(stages),
                    [&](const char* stage) { return options.Has(input.Option(stage)); }))
        req.factors = input.factors;
    if (options.Has(input.Option("cutoff"))) req.cutoffHz = input.cutoffHz;
    return req;
}

// Runs the requirement search for both pages and makes its choices theirs, saying what it chose
// and why.
void SearchForRequirements(PageInput& tx, PageInput& rx, const CliArgs& options,
                           const CHAD936XDevice& device) {
    CHAD936XSearchRequest request{SearchRequirements(tx, options, device),
                                  SearchRequirements(rx, options, device), std::nullopt};
    // One tap count serves both directions; the transmitter's wins when both were given, so
    // --tx-taps 64 --rx-taps 128 searches with 64.
    if (tx.numCoeffsGiven || rx.numCoeffsGiven)
        request.numTaps = tx.numCoeffsGiven ? tx.numCoeffs : rx.numCoeffs;
    CHAD936XRequirementSearch search;
    // Errors from the search name any of both directions' requirement options that were given.
    const CHAD936XSearchResult found = options.Checked(
        {"--tx-rate", "--rx-rate", "--tx-pass", "--rx-pass", "--tx-stop", "--rx-stop",
         "--tx-ripple", "--rx-ripple", "--tx-atten", "--rx-atten", "--tx-taps", "--rx-taps"},
        [&] { return search.Run(request); });
    Show(std::string("Requirement search: ") +
         (found.meets ? "both directions meet their requirements with " +
                            std::to_string(found.numTaps) + " taps"
                      : "no chain meets the requirements; the closest keeps the ripple") +
         " (" + std::to_string(found.designsMeasured) + " designs measured)");
    // The choices replace the page inputs; edges are taken from the request so they stay the
    // read-back values the search used.
    for (PageInput* input : {&tx, &rx}) {
        const bool transmit = input == &tx;
        const CHAD936XDirectionDesign& chosen =
            found.Of(transmit ? CHAD936XDirection::Transmit : CHAD936XDirection::Receive);
        Show(std::string("  ") + (transmit ? "Transmitter: " : "Receiver: ") +
             StagesText(chosen.factors, transmit ? "INT3" : "DEC3") + ", cutoff " +
             CHNumberText::Fixed(chosen.cutoffHz / 1e6, 6) + " MHz. " + chosen.choice);
        input->factors = chosen.factors;
        input->cutoffHz = chosen.cutoffHz;
        input->passHz =
            request.Of(transmit ? CHAD936XDirection::Transmit : CHAD936XDirection::Receive).passHz;
        input->stopHz =
            request.Of(transmit ? CHAD936XDirection::Transmit : CHAD936XDirection::Receive).stopHz;
        // Keeping the result makes DesignPage reuse its FIR and keeps the stage search from
        // running later.
        input->searched = chosen;
    }
}

} // namespace

// Reads all options, optionally runs the requirement search, designs and verifies both pages,
// retries with a stage search when that applies, then saves.
int RunDesignCommand(const std::vector<std::string>& args) {
    // -o and every per-direction valued option, such as --tx-rate and --rx-gd.
    std::set<std::string> valued = {"-o"};
    for (const char* prefix : {"--tx-", "--rx-"})
        for (const char* name : {"rate", "fir", "hb1", "hb2", "hb3", "cutoff", "pass", "stop",
                                 "ripple", "atten", "taps", "gd"})
            valued.insert(std::string(prefix) + name);
    valued.insert("--preset");
    // --compensate is a flag and --phase-eq may take a value or stand alone.
    const CliArgs options(args, DeviceOptions::With(valued, false), {"--compensate"},
                          {"--phase-eq"});
    const CHAD936XDevice device = DeviceOptions::ReadDevice(options);
    // Device options are read first; any positional word is refused.
    if (!options.Positional().empty()) throw CliUsageError("unexpected " + options.Positional()[0]);
    const CHAD936XPreset* preset = nullptr;
    if (const std::optional<std::string> name = options.Value("--preset")) {
        preset = CHAD936XPresets::Find(*name);
        // An unknown name is a usage error listing the known presets.
        if (!preset)
            throw CliUsageError("--preset " + *name + ": not a preset (" +
                                CHAD936XPresets::Names() + ")");
    }
    PageInput txInput = ReadPageInput(options, "--tx-", preset);
    PageInput rxInput = ReadPageInput(options, "--rx-", preset);

    // compensate is the same for both inputs, so testing the transmitter's is enough.
    if (txInput.compensate) SearchForRequirements(txInput, rxInput, options, device);

    CHAD936XChainDesign transmitter(CHAD936XDirection::Transmit);
    CHAD936XChainDesign receiver(CHAD936XDirection::Receive);
    // The command prints figures, not curves.
    transmitter.SetResponsesComputed(false);
    receiver.SetResponsesComputed(false);
    CHAD936XSaveDesign save;
    save.SetDevice(device);
    // Each call redesigns both pages from their inputs, prints the note MatchTapCounts returns
    // when it is not empty, and returns the verification of the two configurations.
    const auto designAndVerify = [&] {
        DesignPage(transmitter, txInput, options, device);
        DesignPage(receiver, rxInput, options, device);
        const std::string padding = CHAD936XSaveDesign::MatchTapCounts(transmitter, receiver);
        if (!padding.empty()) Show(padding);
        return save.Verify(&transmitter.GetConfig(), &receiver.GetConfig());
    };
    CHAD936XVerification verification = designAndVerify();
    // Suggestions that do not verify, and no stage chosen by the user: search the stage choices.
    if (!verification.compatible && !txInput.factors && !rxInput.factors && !txInput.searched) {
        // The search gets both rates, cutoffs and tap counts, with empty values where neither
        // options nor a preset gave them.
        const std::optional<CHAD936XStagePair> found = CHAD936XStageSearch::Find(
            {txInput.rateHz, rxInput.rateHz, txInput.cutoffHz, rxInput.cutoffHz, txInput.numCoeffs,
             rxInput.numCoeffs, device});
        // When no pair is found the failing verification stands and the command returns 1.
        if (found) {
            Show("The suggested stages do not verify; the stage search chose:");
            Show("  Transmitter: " + StagesText(found->transmit, "INT3"));
            Show("  Receiver: " + StagesText(found->receive, "DEC3"));
            txInput.factors = found->transmit;
            rxInput.factors = found->receive;
            verification = designAndVerify();
        }
    }
    // A failed verification goes to standard error with status 1, and no file is written.
    if (!verification.compatible) {
        std::fprintf(stderr, "%s\n", verification.message.c_str());
        return 1;
    }
    std::printf("%s\n", verification.message.c_str());
    // zirazar.ftr in the current folder is the default without -o.
    const std::string path = options.Text("-o", "zirazar.ftr");
    // A save error names -o when it was given.
    options.Checked({"-o"}, [&] { save.SaveToFile(path); });
    std::printf("Wrote %s\n", path.c_str());
    return 0;
}
