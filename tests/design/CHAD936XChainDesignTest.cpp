/*
 * Tests the chain design page for each direction. Static helpers suggest stage factors, an analog
 * bandwidth and FIR edges. A page object then runs Display Digital, Display Analog, CreateFIR and
 * Display Total, and each fills its own part of one CHAD936XBBConfig and its response arrays.
 * Every step is checked on the configuration fields, the valid flags and the frequency grid it
 * leaves. Failures come as CHError with exact text, and several tests check which page state
 * survives a thrown design. A last test covers how CHAD936XFieldText shows a rate and the value
 * read back from that text.
 */
#include "design/CHAD936XChainDesign.h"
#include "core/CHError.h"
#include "design/CHAD936XFieldText.h"
#include "dsp/CHLowPassFIRDesignV2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace {

using Direction = CHAD936XDirection;

// Values such as 15833333.33 Hz repeat without end, so suggestions are compared as text with six
// decimals rather than as exact doubles.
std::string Fixed6(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6lf", value);
    return text;
}

// The boundaries sit 1 Hz apart: a transmit rate of 320e6 + 1 still gets {1, 0, 0, 0}, while 320e6
// + 2 below finds no configuration and throws.
TEST(CHAD936XChainDesign, SuggestDigitalSpendsTheByThreeStageFirst) {
    const struct {
        Direction direction;
        double rateHz;
        CHAD936XStageFactors expected;
    } cases[] = {
        {Direction::Transmit, 40e6, {2, 2, 2, 0}},      {Direction::Transmit, 100e6, {2, 0, 0, 0}},
        {Direction::Transmit, 200e6, {1, 0, 0, 0}},     {Direction::Transmit, 10e6, {2, 2, 2, 3}},
        {Direction::Transmit, 320e6 + 1, {1, 0, 0, 0}}, {Direction::Receive, 40e6, {2, 2, 2, 2}},
        {Direction::Receive, 20e6, {2, 2, 2, 3}},       {Direction::Receive, 61.44e6, {2, 2, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHAD936XChainDesign::SuggestDigital(c.direction, c.rateHz), c.expected)
            << c.rateHz;
    // Rates no factor set can serve must throw; ADD_FAILURE flags the rate if the call returns
    // instead.
    for (const auto& [direction, rateHz] :
         {std::pair{Direction::Transmit, 400e6}, std::pair{Direction::Transmit, 320e6 + 2},
          std::pair{Direction::Receive, 641e6}}) {
        try {
            CHAD936XChainDesign::SuggestDigital(direction, rateHz);
            ADD_FAILURE() << rateHz;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), "Unable to suggest a digital configuration.");
        }
    }
}

// From these cases, FIR positions 0 to 3 give factors 0, 1, 2 and 4. The second field's positions
// 0 and 1 give 0 and 2, and the last field's positions 0 to 2 give 0, 2 and 3. A set holding an
// invalid position (5, -1, or 3 in the last slot) maps to all zeros, not only in that field.
// ListPositions is the inverse mapping.
TEST(CHAD936XChainDesign, ListPositionsMapToFactors) {
    EXPECT_EQ(CHAD936XStageFactors::FromListPositions(3, 1, 0, 2),
              (CHAD936XStageFactors{4, 2, 0, 3}));
    EXPECT_EQ(CHAD936XStageFactors::FromListPositions(1, 0, 1, 1),
              (CHAD936XStageFactors{1, 0, 2, 2}));
    EXPECT_EQ(CHAD936XStageFactors::FromListPositions(0, 5, -1, 3),
              (CHAD936XStageFactors{0, 0, 0, 0}));
    EXPECT_EQ((CHAD936XStageFactors{4, 2, 0, 3}.ListPositions()), (std::array<int, 4>{3, 1, 0, 2}));
    EXPECT_EQ((CHAD936XStageFactors{2, 0, 2, 0}.ListPositions()), (std::array<int, 4>{2, 0, 1, 0}));
}

// The converter rate is the baseband rate times each nonzero factor: 30.72e6 x 1 x 2 x 2 x 2 =
// 245760000. Color 3 marks converter rates more than 1 Hz outside the range; 320000001 keeps color
// 0, 320000002 does not. Each expected PLL rate is a power-of-two multiple of the converter rate,
// from 2 to 64 times (24999999 x 32 = 799999968).
TEST(CHAD936XChainDesign, DisplayDigitalShowsRateLimitTapsAndPLL) {
    const struct {
        Direction direction;
        double rateHz;
        CHAD936XStageFactors factors;
        std::uint32_t converterHz;
        int color;
        int maxTaps;
        std::uint32_t pllHz; // 0: no multiplier fits
    } cases[] = {
        // The chip loads 16 x (ADC rate / 2) / baseband rate taps; the transmitter counts on an
        // ADC at twice the DAC rate where the ADC can run that fast, else at the DAC rate.
        {Direction::Transmit, 40e6, {2, 2, 2, 0}, 320000000, 0, 128, 1280000000},
        {Direction::Transmit, 20e6, {1, 0, 0, 0}, 20000000, 3, 16, 1280000000},
        {Direction::Transmit, 320e6 + 1, {1, 0, 0, 0}, 320000001, 0, 0, 1280000004},
        {Direction::Transmit, 320e6 + 2, {0, 0, 0, 0}, 320000002, 3, 0, 1280000008},
        {Direction::Transmit, 25e6 - 1, {1, 0, 0, 0}, 24999999, 0, 16, 799999968},
        {Direction::Transmit, 5e6, {1, 0, 0, 0}, 5000000, 3, 0, 0},
        {Direction::Transmit, 30.72e6, {1, 2, 2, 2}, 245760000, 0, 64, 983040000},
        {Direction::Transmit, 10e6, {4, 2, 2, 3}, 480000000, 3, 128, 960000000},
        {Direction::Receive, 40e6, {2, 2, 2, 2}, 640000000, 0, 128, 1280000000},
        {Direction::Receive, 20e6, {2, 2, 2, 3}, 480000000, 0, 128, 960000000},
        {Direction::Receive, 350e6, {0, 0, 0, 2}, 700000000, 3, 16, 1400000000},
        // "Decim by 1" and a ratio of 6: 16 x 6 / 2, no cap at 64 on the receiver.
        {Direction::Receive, 10e6, {1, 0, 2, 3}, 60000000, 0, 48, 960000000},
        {Direction::Receive, 5e6, {1, 2, 2, 3}, 60000000, 0, 96, 960000000},
    };
    // A new page per case, so no summary or configuration carries over from the previous rate.
    for (const auto& c : cases) {
        CHAD936XChainDesign page(c.direction);
        const CHAD936XDigitalSummary summary = page.DisplayDigital(c.rateHz, c.factors);
        EXPECT_EQ(summary.converterRateHz, c.converterHz) << c.rateHz;
        EXPECT_EQ(summary.converterColor, c.color) << c.rateHz;
        EXPECT_EQ(summary.maxFIRTaps, c.maxTaps) << c.rateHz;
        EXPECT_EQ(summary.bbPLLRateHz.value_or(0), c.pllHz) << c.rateHz;
        // The configuration mirrors the summary's PLL rate and holds 0 where the summary has none.
        EXPECT_EQ(page.GetConfig().BBPLLRate, c.pllHz);
    }
}

// 40 MHz doubles through the FIR and both half-band stages: 80, 160, then 320 MHz. The DAC rate
// equals T2 because the last factor 0 adds no stage.
TEST(CHAD936XChainDesign, DisplayDigitalBuildsTheDigitalPartOnly) {
    CHAD936XChainDesign page(Direction::Transmit);
    page.DisplayDigital(40e6, {2, 2, 2, 0});
    const CHAD936XBBConfig& c = page.GetConfig();
    EXPECT_TRUE(c.TxValid && c.TxDigitalValid);
    EXPECT_FALSE(c.TxAnalogValid || c.RxValid);
    EXPECT_EQ(c.TxInputRate, 40000000u);
    EXPECT_EQ(c.TFRate, 80000000u);
    EXPECT_EQ(c.T1Rate, 160000000u);
    EXPECT_EQ(c.T2Rate, 320000000u);
    EXPECT_EQ(c.DACRate, 320000000u);
    // Computed from 0 to the DAC rate with the automatic count.
    const CHCArrayFD& digital = page.GetResponse().GetTxDigitalResponse();
    // 2001 points from 0 to the 320 MHz DAC rate put the points 160 kHz apart.
    ASSERT_EQ(digital.GetNumPoints(), 2001);
    EXPECT_DOUBLE_EQ(digital.GetFreqIncrement() * 2000, 320e6);
    // Only the digital step ran, so the analog response stays empty.
    EXPECT_EQ(page.GetResponse().GetTxAnalogResponse().GetNumPoints(), 0);

    CHAD936XChainDesign receiver(Direction::Receive);
    // The rate is rounded first and the chain is built from the rounded value: 40000001 x 16 =
    // 640000016, not 640000008.
    receiver.DisplayDigital(40e6 + 0.5, {2, 2, 2, 2});
    EXPECT_EQ(receiver.GetConfig().RxOutputRate, 40000001u); // halves round away from zero
    EXPECT_EQ(receiver.GetConfig().ADCRate, 640000016u);
    EXPECT_FALSE(receiver.GetConfig().TxValid);
}

// The summary is filled before the stages are evaluated, so after the throw it still reads no
// taps, color 3 and no PLL rate.
TEST(CHAD936XChainDesign, ZeroRateShowsNoTapsInsteadOfDividingByZero) {
    CHAD936XChainDesign page(Direction::Receive);
    // The stages cannot be evaluated at a rate of 0; the summary is there all the same.
    try {
        page.DisplayDigital(0.0, {2, 2, 2, 2});
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid sample rate.");
    }
    const CHAD936XDigitalSummary& summary = page.GetDigitalSummary();
    EXPECT_EQ(summary.maxFIRTaps, 0);
    EXPECT_EQ(summary.converterColor, 3);
    EXPECT_FALSE(summary.bbPLLRateHz);
}

// The suggestion is a baseband bandwidth, limited to the range the chip tunes.
TEST(CHAD936XChainDesign, SuggestAnalogIsLimited) {
    // Transmit and receive use different rules for the same 40 MHz rate, giving 15.833333 and
    // 13.333333 MHz.
    EXPECT_EQ(Fixed6(CHAD936XChainDesign::SuggestAnalog(Direction::Transmit, 40e6, 320e6) / 1e6),
              "15.833333");
    EXPECT_EQ(Fixed6(CHAD936XChainDesign::SuggestAnalog(Direction::Receive, 40e6, 240e6) / 1e6),
              "13.333333");
    // Each case lands on a clamp: 625 kHz or 20 MHz for transmit, and 200 kHz or 28 MHz for
    // receive.
    const struct {
        Direction direction;
        double rateHz;
        double converterHz;
        double expectedHz;
    } limits[] = {
        {Direction::Transmit, 1e6, 10e6, 625e3},
        {Direction::Transmit, 40e6, 320e6 * 2, 20e6},
        {Direction::Receive, 1e6, 3e6, 200e3},
        {Direction::Receive, 40e6, 640e6, 28e6},
    };
    for (const auto& c : limits)
        EXPECT_EQ(CHAD936XChainDesign::SuggestAnalog(c.direction, c.rateHz, c.converterHz),
                  c.expectedHz);
}

// The cutoff is the baseband bandwidth: the configuration holds the RF bandwidth, twice it, and
// the PLL rate Display Digital finds, which tunes the corner.
TEST(CHAD936XChainDesign, DisplayAnalogBuildsTheAnalogPartOnly) {
    // Doubling the cutoff 13999999.7 gives 27999999.4, which rounds to 27999999. The PLL rate 1280
    // MHz is the 640 MHz ADC rate times 2.
    CHAD936XChainDesign page(Direction::Receive);
    page.DisplayAnalog(40e6, 640e6, 13999999.7);
    const CHAD936XBBConfig& c = page.GetConfig();
    EXPECT_TRUE(c.RxValid && c.RxAnalogValid);
    EXPECT_FALSE(c.RxDigitalValid);
    EXPECT_EQ(c.RxBandwidth, 27999999u);
    EXPECT_EQ(c.ADCRate, 640000000u);
    EXPECT_EQ(c.BBPLLRate, 1280000000u);
    const CHCArrayFD& analog = page.GetResponse().GetRxAnalogResponse();
    ASSERT_EQ(analog.GetNumPoints(), 2001);
    // The analog response spans 0 to the ADC rate given, not to the baseband rate.
    EXPECT_DOUBLE_EQ(analog.GetFreqIncrement() * 2000, 640e6);
}

TEST(CHAD936XChainDesign, SuggestFIRCapsTheTapsAt64) {
    // At 40 MHz the edges are 0.4 and 0.6 of the baseband rate. The tap count is the smaller of
    // the maximum and 64, so 128 gives 64 and 48 stays 48. Without a maximum the count is 0.
    const CHAD936XFIRSuggestion suggestion = CHAD936XChainDesign::SuggestFIR(40e6, 2, 128);
    EXPECT_EQ(suggestion.numCoeffs, 64);
    EXPECT_EQ(suggestion.passFreqHz, 16e6);
    EXPECT_EQ(suggestion.stopFreqHz, 24e6);
    EXPECT_EQ(CHAD936XChainDesign::SuggestFIR(40e6, 4, 48).numCoeffs, 48);
    EXPECT_FALSE(CHAD936XChainDesign::SuggestFIR(40e6, 2, std::nullopt).numCoeffs);
}

// Each suggestion must lie below half the FIR rate and be accepted by CreateFIR. Factor 0 is
// included, so StageFactor(0) has to stand for a rate the FIR can run at.
TEST(CHAD936XChainDesign, SuggestedEdgesAreDesignableAtEveryFIRFactor) {
    // At ratio 1 the FIR runs at the baseband rate: 0.6 x 40 MHz would lie above its 20 MHz.
    for (const int factor : {0, 1, 2, 4}) {
        SCOPED_TRACE(factor);
        const CHAD936XFIRSuggestion s = CHAD936XChainDesign::SuggestFIR(40e6, factor, 64);
        EXPECT_LT(s.stopFreqHz, StageFactor(factor) * 40e6 / 2);
        CHAD936XChainDesign page(Direction::Receive);
        const CHAD936XFIRResult result =
            page.CreateFIR(40e6, {factor}, {s.passFreqHz, 0.01, s.stopFreqHz, 74.0, 64});
        EXPECT_TRUE(result.hasResponse);
    }
    // At ratio 1 the stop edge drops from 24 MHz to 18 MHz so that it stays under 20 MHz.
    EXPECT_EQ(CHAD936XChainDesign::SuggestFIR(40e6, 1, 64).stopFreqHz, 18e6);
}

// Requirements are ordered passband edge, ripple, stop edge, attenuation and tap count. The 40e6
// stop edge equals half of the 80 MHz FIR rate (40 MHz x 2), so it is refused.
TEST(CHAD936XChainDesign, CreateFIRChecksTheRequirementsFirst) {
    const struct {
        CHAD936XFIRRequirements requirements;
        const char* message;
    } cases[] = {
        {{16e6, 0.01, 24e6, 74.0, 129},
         "Invalid number of taps: 129. At most 128 taps can be designed here."},
        {{16e6, 0.01, 24e6, 74.0, 1}, "Invalid number of taps: 1. A filter needs at least 2 taps."},
        {{16e6, 0.0, 24e6, 74.0, 64},
         "Invalid passband ripple: 0 dB. It must be above 0 dB and at most 300 dB."},
        {{16e6, 0.01, 40e6, 74.0, 64},
         "Invalid stop band frequency: 40000000 Hz. It must be below half the sample rate "
         "(40000000 Hz), or there is no stop band."},
    };
    for (const auto& c : cases) {
        CHAD936XChainDesign page(Direction::Transmit);
        try {
            page.CreateFIR(40e6, {2}, c.requirements);
            ADD_FAILURE() << c.message;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
        // Validation runs before any design, so each refusal leaves the designer with no
        // coefficients.
        EXPECT_EQ(page.GetFIRDesigner().GetIntCoeffs(), nullptr);
    }
}

TEST(CHAD936XChainDesign, ARecoveredDesignCarriesItsNote) {
    // 128 taps at the defaults: the exchange fails, a smaller sound design is padded.
    CHAD936XChainDesign page(Direction::Transmit);
    CHAD936XFIRRequirements requirements;
    requirements.numCoeffs = 128;
    // Taps 128 with the other requirements left at their defaults.
    const CHAD936XFIRResult result = page.CreateFIR(40e6, {2}, requirements);
    EXPECT_FALSE(result.converged);
    EXPECT_FALSE(result.deliveryNote.empty());
    EXPECT_LT(result.designedNumTaps, 128);
    // The padded result still reports 128 taps, while designedNumTaps shows the smaller design.
    EXPECT_EQ(page.GetFIRDesigner().GetNumTaps(), 128);
    EXPECT_LT(result.achievedAttenuationDb, -74.0);
}

TEST(CHAD936XChainDesign, CreateFIRDesignsAtTheFIRRate) {
    CHAD936XChainDesign page(Direction::Transmit);
    // The passband edge is 0 until a design succeeds.
    EXPECT_EQ(page.GetPassbandEdge(), 0.0);
    const CHAD936XFIRResult result = page.CreateFIR(40e6, {2}, CHAD936XFIRRequirements{});
    EXPECT_TRUE(result.converged);
    EXPECT_TRUE(result.hasResponse);
    EXPECT_EQ(page.GetPassbandEdge(), 16e6);
    EXPECT_EQ(page.GetFIRDesigner().GetNumTaps(), 64);
    EXPECT_LT(result.achievedRippleDb, 0.01);
    EXPECT_LT(result.achievedAttenuationDb, -74.0);
    // The response runs from 0 to half the FIR rate (80 MHz) at 1001 points.
    const CHCArrayFD* response = page.GetFIRDesigner().GetResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->GetNumPoints(), 1001);
    EXPECT_DOUBLE_EQ(response->GetFreqIncrement() * 1000, 40e6);

    // A bypassed FIR is designed at the baseband rate: 24 MHz is then above half of it.
    try {
        // With FIR factor 0 the request passes the page's own checks but fails in the designer,
        // whose message has a different wording.
        page.CreateFIR(40e6, {0}, CHAD936XFIRRequirements{});
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(),
                  "Invalid stop band frequency. Maximum allowed value is sample_rate / 2.");
    }
    // A failed design leaves the last passband edge in place.
    EXPECT_EQ(page.GetPassbandEdge(), 16e6);
}

TEST(CHAD936XChainDesign, BoxOffGivesThePlainDesignersTapsBitForBit) {
    // The plain lowpass as the designer makes it on its own, whatever the rest of the chain: the
    // analog side only adds the total's figures, and a compensated design in between leaves no
    // trace in the next plain one.
    struct Case {
        Direction direction;
        double rateHz;
        CHAD936XStageFactors factors;
        CHAD936XFIRRequirements requirements;
    };
    const Case cases[] = {{Direction::Transmit, 40e6, {2, 2, 2, 0}, CHAD936XFIRRequirements{}},
                          {Direction::Receive, 30.72e6, {2, 2, 2, 2}, {9e6, 0.05, 11e6, 80.0, 128}},
                          {Direction::Transmit, 1e6, {4, 2, 2, 3}, {0.3e6, 0.1, 0.45e6, 70.0, 96}}};
    for (const Case& c : cases) {
        // The FIR runs at the baseband rate times the FIR factor, for example 1e6 x 4 = 4 MHz in
        // the last case.
        const double firRateHz = c.rateHz * StageFactor(c.factors.fir);
        // The reference taps come from the designer used alone at the same bands and FIR rate.
        CHLowPassFIRDesignV2 alone;
        alone.SetBands(c.requirements.passFreqHz, c.requirements.passRippleDb,
                       c.requirements.stopFreqHz, c.requirements.stopAttenDb, firRateHz);
        alone.SetNumCoeffs(c.requirements.numCoeffs);
        alone.Compute();
        const std::vector<std::int16_t> expected(alone.GetIntCoeffs(),
                                                 alone.GetIntCoeffs() + alone.GetNumTaps());

        CHAD936XChainDesign page(c.direction);
        const CHAD936XAnalogSide analog{983.04e6, c.requirements.stopFreqHz};
        // Without an analog side there is no total response.
        EXPECT_EQ(page.CreateFIR(c.rateHz, c.factors, c.requirements).total, std::nullopt);
        EXPECT_EQ(page.GetFIRTaps(), expected);
        page.CreateFIR(c.rateHz, c.factors, c.requirements, analog, true);
        EXPECT_TRUE(page.IsCompensated());
        // The plain design comes right after a compensated one, so matching taps show that
        // compensation leaves nothing behind.
        const CHAD936XFIRResult plain = page.CreateFIR(c.rateHz, c.factors, c.requirements, analog);
        EXPECT_FALSE(plain.compensated);
        EXPECT_TRUE(plain.total.has_value());
        EXPECT_EQ(plain.gainDb, -6);
        EXPECT_EQ(page.GetFIRTaps(), expected);
    }
}

// A cancelled design must leave both the taps and the passband edge of the last completed design.
TEST(CHAD936XChainDesign, CancelledCompensatedDesignKeepsTheLastOne) {
    CHAD936XChainDesign page(Direction::Receive);
    const CHAD936XFIRRequirements requirements{9e6, 0.05, 11e6, 80.0, 128};
    const CHAD936XAnalogSide analog{983.04e6, 9.7e6};
    page.CreateFIR(30.72e6, {2, 2, 2, 2}, requirements, analog, true);
    const std::vector<std::int16_t> kept = page.GetFIRTaps();
    ASSERT_FALSE(kept.empty());
    // The flag is already true, so the compensated design stops at once. The page keeps only the
    // pointer, so the atomic must outlive the call.
    std::atomic<bool> cancel{true};
    page.SetCancelFlag(&cancel);
    try {
        page.CreateFIR(30.72e6, {2, 2, 2, 2}, {8e6, 0.05, 11e6, 80.0, 128}, analog, true);
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Design cancelled.");
    }
    EXPECT_EQ(page.GetFIRTaps(), kept);
    EXPECT_EQ(page.GetPassbandEdge(), 9e6);
}

// The arguments are the baseband rate, stage factors, PLL rate, analog cutoff, grid range and
// passband edge.
TEST(CHAD936XChainDesign, DisplayTotalBuildsTheCompleteDirection) {
    CHAD936XChainDesign page(Direction::Receive);
    // Before any FIR design the pass-band grid still uses the passband frequency given.
    page.DisplayTotal(40e6, {2, 2, 2, 2}, 1280e6, 14000000, CHAD936XResponseRange::PassBand, 16e6);
    EXPECT_EQ(page.GetConfig().RxFIRTapCount, 0);
    // Before any FIR design the tap count is 0, yet the pass-band grid still runs to the 16 MHz
    // edge given, at 401 points.
    EXPECT_EQ(page.GetResponse().GetRxTotalResponse().GetNumPoints(), 401);
    EXPECT_DOUBLE_EQ(page.GetResponse().GetRxTotalResponse().GetFreqIncrement() * 400, 16e6);

    // The design runs at an 80 MHz FIR rate with the default requirements, giving 64 taps.
    page.CreateFIR(40e6, {2}, CHAD936XFIRRequirements{});
    const struct {
        CHAD936XResponseRange range;
        int points;
        double topHz;
    } grids[] = {
        {CHAD936XResponseRange::PassBand, 401, 12e6},
        {CHAD936XResponseRange::BasebandRate, 801, 40e6},
        {CHAD936XResponseRange::ConverterRate, 2001, 640e6},
    };
    // Each range picks its own top and point count. The converter range reaches 640 MHz, which is
    // 40 MHz x 16.
    for (const auto& g : grids) {
        page.DisplayTotal(40e6, {2, 2, 2, 2}, 1280e6, 14000000, g.range, 12e6);
        const CHCArrayFD& total = page.GetResponse().GetRxTotalResponse();
        ASSERT_EQ(total.GetNumPoints(), g.points);
        EXPECT_DOUBLE_EQ(total.GetFreqIncrement() * (g.points - 1), g.topHz);
    }
    const CHAD936XBBConfig& c = page.GetConfig();
    EXPECT_TRUE(c.RxValid && c.RxAnalogValid && c.RxDigitalValid);
    EXPECT_EQ(c.BBPLLRate, 1280000000u);
    EXPECT_EQ(c.RxFIRTapCount, 64);
    // Taps are copied into the configuration: its tenth entry matches the designer's.
    EXPECT_EQ(c.GetRxFIRTaps()[10], page.GetFIRDesigner().GetIntCoeffs()[10]);
    EXPECT_EQ(c.RxFIRGain, -6);
    EXPECT_EQ(c.RxBandwidth, 28000000u); // twice the cutoff given
    EXPECT_FALSE(c.TxValid);
}

// The next page step works on what the field reads back, not on the exact value.
TEST(CHAD936XChainDesign, ConverterRateBeyond32BitsIsRefusedNotWrapped) {
    // 274.6875 Msps x 16 = 4395000000 Hz would wrap to 100032704 Hz, a plausible DAC rate.
    CHAD936XChainDesign page(CHAD936XDirection::Transmit);
    try {
        // 274.6875e6 x 16 = 4395000000 Hz, which is above 4294967295 Hz.
        page.DisplayDigital(274.6875e6, {2, 2, 2, 2});
        ADD_FAILURE() << "no error";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "The converter rate of this chain, 4395000000 Hz, is beyond what "
                                  "a configuration can hold (4294967295 Hz).");
    }
    // The largest chain that fits is accepted.
    EXPECT_EQ(page.DisplayDigital(268435455.0, {2, 2, 2, 2}).converterRateHz, 4294967280u);
}

// readBackHz is the shown text parsed back in its unit, so digits beyond the shown decimals are
// lost: 16.00049 MHz shown as 16.000 MHz reads back as 16000000 Hz.
TEST(CHAD936XFieldText, ShownTextAndTheValueReadBack) {
    using Field = CHAD936XFieldText;
    const struct {
        Field field;
        const char* text;
        double readBackHz;
    } cases[] = {
        // The suggested cutoff 15833333.33 Hz reads back as 15833333 Hz.
        {Field::InSuitableUnit(190e6 / 12.0, Field::kRateDecimals, Field::kMHz), "15.833333 MHz",
         15833333.0},
        // Band edges have three decimals; the unit button switches to kHz below 1 MHz.
        {Field::InSuitableUnit(16.00049e6, Field::kBandEdgeDecimals, Field::kMHz), "16.000 MHz",
         16e6},
        {Field::InSuitableUnit(208333.3, Field::kBandEdgeDecimals, Field::kMHz), "208.333 kHz",
         208333.0},
        // The PLL field keeps MHz above 1 GHz.
        {Field::InUnit(1280e6, Field::kRateDecimals, Field::kMHz), "1280.000000 MHz", 1280e6},
        {Field::InUnit(245.76e6, Field::kRateDecimals, Field::kMsps), "245.760000 Msps", 245.76e6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.field.text, c.text);
        EXPECT_EQ(c.field.readBackHz, c.readBackHz) << c.text;
    }
}

} // namespace
