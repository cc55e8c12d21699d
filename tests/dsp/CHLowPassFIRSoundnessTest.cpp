// The lowpass designers never deliver garbage: sound exchange results unchanged, failed ones
// replaced by a padded smaller sound design or refused, impossible requirements refused first.
#include "dsp/CHArrayMath.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHLowPassFIRDesign.h"
#include "dsp/CHLowPassFIRDesignV2.h"
#include "dsp/CHRemezExchange.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A named lowpass requirement together with the tap count to design it with.
struct Requirement {
    const char* name;
    double rateHz, passHz, rippleDb, stopHz, attenDb;
    int numTaps;
};

// Casts ripple and attenuation to float so the designer sees the same values the dialogs pass.
void Design(CHLowPassFIRDesignBase& designer, const Requirement& q) {
    designer.SetBands(q.passHz, static_cast<float>(q.rippleDb), q.stopHz,
                      static_cast<float>(q.attenDb), q.rateHz);
    designer.SetNumCoeffs(q.numTaps);
    designer.Compute();
}

// Passband ripple (+/- dB) and largest stopband gain (dB) of taps, by a direct double precision
// sum on 4001 points from 0 to half the sample rate.
struct Measured {
    // rippleDb is half the peak-to-peak passband gain in dB; attenDb is the largest stopband gain,
    // so it is negative.
    double rippleDb, attenDb;
};
// The exchange with numTaps taps, as the designer judges it: converged to verified taps.
bool ExchangeIsSound(const Requirement& q, int numTaps) {
    // Converts ripple to a linear deviation, e.g. 0.01 dB gives about 0.00115. Casting to float
    // first matches the designer's input.
    const double deltaPass = std::pow(10.0, static_cast<float>(q.rippleDb) / 20.0) - 1.0;
    // 74 dB gives about 0.0002.
    const double deltaStop = std::pow(10.0, -static_cast<float>(q.attenDb) / 20.0);
    const double edges[4] = {0, q.passHz / q.rateHz, q.stopHz / q.rateHz, 0.5};
    // The passband weight is deltaStop / deltaPass (about 0.17 at the defaults) against 1 in the
    // stopband, so equal weighted error means each band meets its own deviation.
    const double desired[2] = {1, 0}, weights[2] = {deltaStop / deltaPass, 1};
    std::vector<float> taps(numTaps);
    CHRemezExchange engine("test");
    const CHRemezExchange::Outcome outcome =
        engine.Run(edges, desired, weights, 2, numTaps, taps.data());
    // Both flags are needed: a run that reports convergence without equiripple taps is not sound.
    return outcome.converged && outcome.equiripple;
}

// Evaluates the DTFT sum of taps[n] times e^(-j 2 pi f n / rate) at steps of rate / 8000.
Measured Measure(const float* taps, int numTaps, const Requirement& q) {
    double passMin = 1e300, passMax = -1e300, stopMax = -1e300;
    for (int i = 0; i <= 4000; ++i) {
        const double f = q.rateHz / 2 * i / 4000;
        double re = 0, im = 0;
        for (int n = 0; n < numTaps; ++n) {
            re += taps[n] * std::cos(2 * std::numbers::pi * f / q.rateHz * n);
            im -= taps[n] * std::sin(2 * std::numbers::pi * f / q.rateHz * n);
        }
        // Power is floored at 1e-40, or -400 dB, so a zero response never takes the log of 0.
        const double db = 10 * std::log10(std::max(re * re + im * im, 1e-40));
        // The comma operator lets one if update both passband bounds.
        if (f <= q.passHz) passMin = std::min(passMin, db), passMax = std::max(passMax, db);
        if (f >= q.stopHz) stopMax = std::max(stopMax, db);
    }
    // Half the spread, so gains between -0.01 and +0.01 dB give 0.01.
    return {(passMax - passMin) / 2, stopMax};
}

// Requirements the exchange meets directly, at even and odd lengths, each delivered at the
// requested count with an empty delivery note.
TEST(CHLowPassFIRSoundness, SoundDesignsAreDeliveredAsTheExchangeMadeThem) {
    const Requirement sound[] = {
        {"dialog defaults", 40e6, 8.2e6, 0.01, 11.8e6, 74, 64},
        {"LTE 20 MHz receiver", 30.72e6, 9e6, 0.1, 10.5e6, 60, 128},
        {"LTE 10 MHz transmitter", 15.36e6, 4.5e6, 0.05, 5.5e6, 70, 96},
        {"odd length", 30.72e6, 5e6, 0.05, 8e6, 60, 33},
    };
    for (const Requirement& q : sound) {
        SCOPED_TRACE(q.name);
        CHLowPassFIRDesign designer;
        Design(designer, q);
        EXPECT_TRUE(designer.GetConverged());
        EXPECT_EQ(designer.GetDesignedNumTaps(), q.numTaps);
        EXPECT_EQ(designer.GetDeliveryNote(), "");

        // The exchange run directly, normalised as the designer does: the same bits.
        const double deltaPass = std::pow(10.0, static_cast<float>(q.rippleDb) / 20.0) - 1.0;
        // The same normalisation as in ExchangeIsSound, so this run repeats the designer's
        // exchange.
        const double deltaStop = std::pow(10.0, -static_cast<float>(q.attenDb) / 20.0);
        const double edges[4] = {0, q.passHz / q.rateHz, q.stopHz / q.rateHz, 0.5};
        const double desired[2] = {1, 0}, weights[2] = {deltaStop / deltaPass, 1};
        std::vector<float> taps(q.numTaps), normalised(q.numTaps);
        CHRemezExchange engine("test");
        const CHRemezExchange::Outcome outcome =
            engine.Run(edges, desired, weights, 2, q.numTaps, taps.data());
        EXPECT_TRUE(outcome.equiripple);
        // Equal iteration counts show the designer stopped where the direct run did.
        EXPECT_EQ(designer.GetNumIterations(), outcome.iterations);
        // Scaling by the reciprocal of the float sum gives unit DC gain and reproduces the
        // designer's taps bit for bit.
        CHArrayMath::ArrayScalarMult(taps.data(), 1.0f / CHArrayMath::Sum(taps.data(), q.numTaps),
                                     normalised.data(), q.numTaps);
        for (int n = 0; n < q.numTaps; ++n)
            ASSERT_EQ(designer.GetCoeffs()[n], normalised[n]) << "tap " << n;
    }
}

TEST(CHLowPassFIRSoundness, FailedExchangesDeliverAPaddedSoundDesignThatMeetsTheRequirement) {
    struct Case {
        Requirement q;
        // True when the run stops before kMaxIterations, yet its result is still not sound.
        bool exchangeClaimsConvergence;
        // The largest count below the requested one at which the exchange is sound: soundness
        // is not monotonic (at 127 taps, 101, 111, 117 and 119 fail but 121 is sound).
        int largestSound;
    };
    const Case cases[] = {
        {{"defaults, 127 taps", 40e6, 8.2e6, 0.01, 11.8e6, 74, 127}, false, 121},
        {{"defaults, 128 taps", 40e6, 8.2e6, 0.01, 11.8e6, 74, 128}, false, 124},
        {{"receiver 9/15 MHz", 61.44e6, 9e6, 0.01, 15e6, 90, 128}, false, 126},
        // The exchange reports convergence in a few iterations for taps with 50 dB of ripple.
        {{"converged garbage", 245.76e6, 80e6, 0.001, 100e6, 100, 256}, true, 102},
    };
    for (const Case& c : cases) {
        const Requirement& q = c.q;
        SCOPED_TRACE(q.name);
        CHLowPassFIRDesignV2 designer;
        Design(designer, q);
        EXPECT_FALSE(designer.GetConverged());
        // Iterations below the cap are what show the exchange claimed convergence.
        EXPECT_EQ(designer.GetNumIterations() < CHRemezExchange::kMaxIterations,
                  c.exchangeClaimsConvergence);
        ASSERT_EQ(designer.GetNumTaps(), q.numTaps);
        const int designed = designer.GetDesignedNumTaps();
        EXPECT_EQ(designed, c.largestSound);
        // Checked against the exchange itself: sound at the delivered count, at none above it.
        EXPECT_TRUE(ExchangeIsSound(q, designed));
        // Steps of 2 keep the parity of the requested count. For 127 requested and 121 delivered,
        // 123 and 125 are checked, and the 6 spare taps become 3 zeros on each side.
        for (int count = designed + 2; count < q.numTaps; count += 2)
            EXPECT_FALSE(ExchangeIsSound(q, count)) << count << " taps";
        EXPECT_NE(designer.GetDeliveryNote().find("padded with " +
                                                  std::to_string((q.numTaps - designed) / 2) +
                                                  " zero taps on each side"),
                  std::string::npos)
            << designer.GetDeliveryNote();

        const float* taps = designer.GetCoeffs();
        for (int n = 0; n < q.numTaps; ++n) {
            ASSERT_TRUE(std::isfinite(taps[n])) << "tap " << n;
            EXPECT_EQ(taps[n], taps[q.numTaps - 1 - n]) << "tap " << n;
            // The first (numTaps - designed) / 2 taps are the leading padding, so each must be
            // exactly zero.
            if (n < (q.numTaps - designed) / 2) {
                EXPECT_EQ(taps[n], 0.0f) << "tap " << n;
            }
        }
        const Measured m = Measure(taps, q.numTaps, q);
        // 1% slack on the requested ripple.
        EXPECT_LE(m.rippleDb, q.rippleDb * 1.01);
        // The garbage case's largest sound design (102 taps; the exchange fails at 104 and above)
        // falls a little short of 100 dB; the others exceed their requirement.
        EXPECT_LE(m.attenDb, c.exchangeClaimsConvergence ? -95.0 : -q.attenDb);
        // The 16-bit taps too, down to their quantisation floor.
        designer.CalcIntResponse(0, q.rateHz / 2, 1001, q.passHz, q.stopHz, q.rateHz);
        // The 16-bit taps must still reach 74 dB.
        EXPECT_LE(designer.GetStopbandAtten(), -74.0f);
    }
}

TEST(CHLowPassFIRSoundness, NoSoundDesignIsAnErrorAndKeepsThePreviousDesign) {
    // Two taps at the dialog's defaults: the exchange's result is weighted worse than no filter,
    // and there is no smaller even design.
    CHLowPassFIRDesign designer;
    // A sound 64-tap design to compare against after the failed 2-tap request.
    Design(designer, {"defaults", 40e6, 8.2e6, 0.01, 11.8e6, 74, 64});
    ASSERT_NE(designer.GetCoeffs(), nullptr);
    // A copy of the taps, since the designer's buffer may change.
    const std::vector<float> before(designer.GetCoeffs(), designer.GetCoeffs() + 64);
    designer.SetNumCoeffs(2);
    const CHError error = CatchCHError([&] { designer.Compute(); });
    EXPECT_EQ(error.GetMessage(),
              "No sound equiripple design exists with 2 taps or fewer for these requirements.");
    EXPECT_EQ(error.GetCallStack(), "CHLowPassFIRDesign::Compute\n");
    ASSERT_EQ(designer.GetNumTaps(), 64);
    // The failed request leaves the earlier length, convergence and taps unchanged.
    EXPECT_TRUE(designer.GetConverged());
    EXPECT_EQ(std::vector<float>(designer.GetCoeffs(), designer.GetCoeffs() + 64), before);
}

TEST(CHLowPassFIRSoundness, ACancelledDesignStopsAndKeepsThePreviousDesign) {
    CHLowPassFIRDesign designer;
    Design(designer, {"defaults", 40e6, 8.2e6, 0.01, 11.8e6, 74, 64});
    ASSERT_NE(designer.GetCoeffs(), nullptr);
    const std::vector<float> before(designer.GetCoeffs(), designer.GetCoeffs() + 64);
    // The flag is already set before Compute, so the design stops at once.
    const std::atomic<bool> cancel{true};
    designer.SetCancelFlag(&cancel);
    designer.SetNumCoeffs(128);
    EXPECT_EQ(CatchCHError([&] { designer.Compute(); }).GetMessage(), "Design cancelled.");
    ASSERT_EQ(designer.GetNumTaps(), 64);
    EXPECT_EQ(std::vector<float>(designer.GetCoeffs(), designer.GetCoeffs() + 64), before);
}

TEST(CHLowPassFIRSoundness, ImpossibleRequirementsAreRefusedWithTheirMessages) {
    struct Case {
        double rateHz, passHz, rippleDb, stopHz, attenDb;
        const char* message;
    };
    // The refusals of CheckLowpass in order of parameter. The 0 Hz passband that CalcResponse
    // allowed is refused here. A stop edge exactly at half the rate gets the "no stop band"
    // message, while one above half the rate gets the general maximum message.
    const Case cases[] = {
        {0, 8e6, 0.01, 12e6, 74, "Invalid sample rate."},
        {INFINITY, 8e6, 0.01, 12e6, 74,
         "Invalid sample rate: inf Hz. It must be positive and finite."},
        {40e6, 8e6, 0, 12e6, 74,
         "Invalid passband ripple: 0 dB. It must be above 0 dB and at most 300 dB."},
        {40e6, 8e6, NAN, 12e6, 74,
         "Invalid passband ripple: nan dB. It must be above 0 dB and at most 300 dB."},
        {40e6, 8e6, 0.01, 12e6, 1e9,
         "Invalid stopband attenuation: 1000000000 dB. It must be above 0 dB and at most 300 dB."},
        {40e6, 8e6, 0.01, 12e6, 0,
         "Invalid stopband attenuation: 0 dB. It must be above 0 dB and at most 300 dB."},
        {40e6, 0, 0.01, 12e6, 74, "Invalid pass band frequency: 0 Hz. It must be above 0 Hz."},
        {40e6, -1, 0.01, 12e6, 74, "Invalid pass band frequency. Minimum allowed value is 0."},
        {40e6, 12e6, 0.01, 12e6, 74, "Invalid frequencies, pass band must be less than stop band."},
        {40e6, 8e6, 0.01, 20e6, 74,
         "Invalid stop band frequency: 20000000 Hz. It must be below half the sample rate "
         "(20000000 Hz), or there is no stop band."},
        {40e6, 8e6, 0.01, 25e6, 74,
         "Invalid stop band frequency. Maximum allowed value is sample_rate / 2."},
    };
    for (const Case& c : cases) {
        const CHError error = CatchCHError([&] {
            CHFIRRequirements::CheckLowpass(c.passHz, c.rippleDb, c.stopHz, c.attenDb, c.rateHz);
        });
        EXPECT_EQ(error.GetMessage(), c.message);
        EXPECT_EQ(error.GetCallStack(), "CHFIRRequirements::CheckLowpass\n");
    }
    // The designers themselves refuse a ripple or attenuation they cannot weight.
    CHLowPassFIRDesignV2 designer;
    EXPECT_EQ(CatchCHError([&] { designer.SetBands(8e6, 0, 12e6, 74, 40e6); }).GetMessage(),
              "Invalid passband ripple: 0 dB. It must be above 0 dB and at most 300 dB.");

    struct TapCase {
        int numTaps, maxTaps;
        const char* message;
    };
    // At least 2 taps; the upper bound is the maxTaps argument, and kMaxStandaloneTaps appears as
    // 1024 in the message.
    const TapCase tapCases[] = {
        {1, 128, "Invalid number of taps: 1. A filter needs at least 2 taps."},
        {0, 128, "Invalid number of taps: 0. A filter needs at least 2 taps."},
        {129, 128, "Invalid number of taps: 129. At most 128 taps can be designed here."},
        {100000, CHFIRRequirements::kMaxStandaloneTaps,
         "Invalid number of taps: 100000. At most 1024 taps can be designed here."},
    };
    for (const TapCase& c : tapCases)
        EXPECT_EQ(CatchCHError([&] {
                      CHFIRRequirements::CheckNumTaps(c.numTaps, c.maxTaps);
                  }).GetMessage(),
                  c.message);
    EXPECT_NO_THROW(CHFIRRequirements::CheckNumTaps(2, 128));
    EXPECT_NO_THROW(CHFIRRequirements::CheckNumTaps(128, 128));

    // A 10 kHz transition band at 40 Msps needs far more taps than can be designed.
    const int estimate = CHLowPassFIRDesign::EstimateNumCoeffs(8.2e6, 0.01f, 8.21e6, 74.0f, 40e6);
    EXPECT_GT(estimate, 10000);
    EXPECT_EQ(CatchCHError([&] {
                  CHFIRRequirements::LimitEstimatedNumTaps(estimate,
                                                           CHFIRRequirements::kMaxStandaloneTaps);
              }).GetMessage(),
              "The estimated number of taps, " + std::to_string(estimate) +
                  ", is above the maximum of 1024. Widen the transition band or relax the ripple "
                  "or attenuation.");
    // Estimates within range pass through unchanged, and estimates below 2 are raised to 2.
    EXPECT_EQ(CHFIRRequirements::LimitEstimatedNumTaps(41, 128), 41);
    EXPECT_EQ(CHFIRRequirements::LimitEstimatedNumTaps(-3, 128), 2);
}

TEST(CHLowPassFIRSoundness, StandardTapRequirementsAreRefusedWithTheirMessages) {
    struct Case {
        double rateHz, symbolRateHz, rollOff;
        bool rootRaised;
        const char* message;
    };
    // Sample rate first, then symbol rate (positive and at most the sample rate), then roll-off.
    // 1e-310 is refused as a sample rate.
    const Case cases[] = {
        {0, 10e6, 0.25, false, "Invalid sample rate: 0 Hz. It must be positive and finite."},
        {1e-310, 1e-311, 0.25, false,
         "Invalid sample rate: 1e-310 Hz. It must be positive and finite."},
        {1e-300, 10e6, 0.25, false,
         "Invalid symbol rate: 10000000 Hz. It must be positive and at most the sample rate "
         "(1e-300 Hz)."},
        {40e6, 0, 0.25, true,
         "Invalid symbol rate: 0 Hz. It must be positive and at most the sample rate (40000000 "
         "Hz)."},
        {40e6, 10e6, NAN, false, "Invalid roll-off factor: nan. It must be finite."},
        {40e6, 10e6, -0.2, true,
         "Invalid roll-off factor: -0.2. A root raised cosine needs one of 0 or more."},
    };
    for (const Case& c : cases) {
        const CHError error = CatchCHError([&] {
            CHFIRRequirements::CheckStandard(c.rateHz, c.symbolRateHz, c.rollOff, c.rootRaised);
        });
        EXPECT_EQ(error.GetMessage(), c.message);
        EXPECT_EQ(error.GetCallStack(), "CHFIRRequirements::CheckStandard\n");
    }
    // A symbol rate equal to the sample rate, with roll-off 0, is accepted.
    EXPECT_NO_THROW(CHFIRRequirements::CheckStandard(40e6, 40e6, 0, true));
    // The raised cosine limits its roll-off to 0 ... 1 and says so; the root raised cosine takes
    // it as given.
    for (const auto& [rollOff, note] :
         {std::pair{1.5, "Note: a raised cosine takes roll-off factors from 0 to 1; 1.5 is used "
                         "as 1."},
          std::pair{-0.2, "Note: a raised cosine takes roll-off factors from 0 to 1; -0.2 is used "
                          "as 0."},
          std::pair{1.0, ""}}) {
        // Out-of-range roll-off factors are accepted; the note reports the value actually used, 1
        // or 0, and 1.0 gives no note.
        EXPECT_NO_THROW(CHFIRRequirements::CheckStandard(40e6, 10e6, rollOff, false));
        EXPECT_EQ(CHFIRRequirements::RollOffNote(rollOff, false), note);
    }
    EXPECT_NO_THROW(CHFIRRequirements::CheckStandard(40e6, 10e6, 1.5, true));
    // The root raised cosine takes 1.5 unchanged and gives no note.
    EXPECT_EQ(CHFIRRequirements::RollOffNote(1.5, true), "");
}

} // namespace
