/*
 * Checks the lowpass FIR designers against a reference file of designs, a response mask, tap
 * symmetry, unit sum and 16-bit scaling, a run that does not converge, the tap-count estimate, the
 * band and grid rules, and the exact messages and call stacks of rejected settings. Most tests
 * call SetBands, SetNumCoeffs and Compute in that order, and only then read taps or call
 * CalcResponse or CalcIntResponse. Ripple and attenuation measured by those response calls are
 * read back through the designer's getters. LoadReference parses the reference records, and Design
 * or DesignDefaults runs one design on either designer class.
 */
#include "dsp/CHLowPassFIRDesign.h"
#include "dsp/CHLowPassFIRDesignV2.h"
#include "dsp/CHTapResponse.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One design of tests/data/lowpass_reference.txt, made by gen_lowpass_reference.py.
struct ReferenceDesign {
    std::string name;
    // Requirement of the case header: sample rate and band edges in Hz, ripple and attenuation in
    // dB.
    double rateHz = 0, passHz = 0, rippleDb = 0, stopHz = 0, attenDb = 0;
    int numTaps = 0;
    bool converged = false;
    int iterations = 0;
    // Expected value of CHRemezExchange::GridSize for these edges and this tap count.
    int gridSize = 0;
    // Expected passband ripple and stopband attenuation as read back after CalcResponse.
    double measuredRippleDb = 0, measuredAttenDb = 0;
    // Parallel to intTaps, with one entry from each tap line in file order.
    std::vector<double> taps;
    std::vector<int> intTaps;
};

// Each record is a line starting with "case " that holds the name and requirement fields, then a
// result line whose first 7 characters are skipped, then one line per tap holding its double value
// and its integer. Lines before a "case " line are ignored. A missing file yields an empty vector,
// which the size assertion in the test reports.
std::vector<ReferenceDesign> LoadReference() {
    std::ifstream in(std::string(ZIRAZAR_TEST_DATA_DIR) + "/lowpass_reference.txt");
    std::vector<ReferenceDesign> designs;
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (line.rfind("case ", 0) != 0) continue;
        ReferenceDesign d;
        std::istringstream header(line.substr(5));
        header >> d.name >> d.rateHz >> d.passHz >> d.rippleDb >> d.stopHz >> d.attenDb >>
            d.numTaps;
        std::getline(in, line);
        std::istringstream result(line.substr(7));
        int converged = 0;
        result >> converged >> d.iterations >> d.gridSize >> d.measuredRippleDb >>
            d.measuredAttenDb;
        // Any nonzero integer in the file counts as converged.
        d.converged = converged != 0;
        // The loop also stops at end of file.
        for (int i = 0; i < d.numTaps && std::getline(in, line); ++i) {
            std::istringstream tap(line);
            double value = 0;
            int integer = 0;
            tap >> value >> integer;
            d.taps.push_back(value);
            d.intTaps.push_back(integer);
        }
        designs.push_back(d);
    }
    return designs;
}

// Ripple and attenuation pass through the dialogs and the command line as floats.
template <typename Designer> void Design(Designer& designer, const ReferenceDesign& d) {
    // Any class with these three methods works here, including both designer classes.
    designer.SetBands(d.passHz, static_cast<float>(d.rippleDb), d.stopHz,
                      static_cast<float>(d.attenDb), d.rateHz);
    designer.SetNumCoeffs(d.numTaps);
    designer.Compute();
}

// The dialog defaults: 8.2 MHz passband with 0.01 dB ripple, 11.8 MHz stopband with 74 dB, at 40
// MHz.
void DesignDefaults(CHLowPassFIRDesignBase& designer, int numTaps) {
    designer.SetBands(8.2e6, 0.01f, 11.8e6, 74.0f, 40e6);
    designer.SetNumCoeffs(numTaps);
    designer.Compute();
}

TEST(CHLowPassFIRDesign, MatchesIndependentReferenceTaps) {
    const auto designs = LoadReference();
    // Nine records are expected, so a truncated or unreadable file fails here before any
    // comparison.
    ASSERT_EQ(designs.size(), 9u) << "reference data missing or incomplete";
    for (const ReferenceDesign& d : designs) {
        SCOPED_TRACE(d.name);
        // Edges are normalised to the sample rate with 0.5 as half the rate, e.g. 8.2e6 / 40e6 =
        // 0.205.
        const double edges[4] = {0.0, d.passHz / d.rateHz, d.stopHz / d.rateHz, 0.5};
        EXPECT_EQ(CHRemezExchange::GridSize(edges, 2, d.numTaps), d.gridSize);
        CHLowPassFIRDesign designer;
        Design(designer, d);
        EXPECT_EQ(designer.GetConverged(), d.converged);
        EXPECT_EQ(designer.GetNumIterations(), d.iterations);
        ASSERT_EQ(designer.GetNumTaps(), d.numTaps);
        for (int i = 0; i < d.numTaps; ++i) {
            // Float taps must match to 1e-6 and integer taps exactly.
            EXPECT_NEAR(designer.GetCoeffs()[i], d.taps[i], 1e-6) << "tap " << i;
            EXPECT_EQ(designer.GetIntCoeffs()[i], d.intTaps[i]) << "tap " << i;
        }
        // The measurement through the single-precision chirp-Z transform, where the stopband
        // lies above its noise floor.
        if (d.numTaps >= 2 && d.measuredAttenDb < -20 && d.measuredAttenDb > -78) {
            // 1001 points from 0 Hz to half the rate, evaluated on the designer's own taps.
            designer.CalcResponse(0, d.rateHz / 2, 1001, d.passHz, d.stopHz, d.rateHz);
            EXPECT_NEAR(designer.GetPassbandRipple(), d.measuredRippleDb, 2e-3);
            EXPECT_NEAR(designer.GetStopbandAtten(), d.measuredAttenDb, 0.05);
        }
    }
}

TEST(CHLowPassFIRDesign, ResponseMeetsTheRequirementsMask) {
    struct Mask {
        double rateHz, passHz, stopHz;
        int numTaps;
    };
    // The second mask needs 128 taps for a 2 MHz transition at 61.44 MHz.
    for (const Mask& m : {Mask{40e6, 8.2e6, 11.8e6, 64}, Mask{61.44e6, 9e6, 11e6, 128}}) {
        CHLowPassFIRDesign designer;
        designer.SetBands(m.passHz, 0.01f, m.stopHz, 74.0f, m.rateHz);
        designer.SetNumCoeffs(m.numTaps);
        designer.Compute();
        ASSERT_TRUE(designer.GetConverged());
        designer.CalcResponse(0, m.rateHz / 2, 1001, m.passHz, m.stopHz, m.rateHz);
        const CHCArrayFD* response = designer.GetResponse();
        ASSERT_NE(response, nullptr);
        ASSERT_EQ(response->GetNumPoints(), 1001);
        // 1001 points span both ends, so the step is (rate / 2) / 1000, e.g. 20 kHz at 40 MHz.
        EXPECT_DOUBLE_EQ(response->GetFreqIncrement(), m.rateHz / 2 / 1000);
        for (int i = 0; i < response->GetNumPoints(); ++i) {
            const double f = i * response->GetFreqIncrement();
            const float db = TapResponseDb(response->GetData()[i]);
            if (f <= m.passHz) {
                // The limit is the requested 0.01 dB plus 0.0001 dB of slack for the float
                // response.
                EXPECT_LE(std::fabs(db), 0.0101) << f;
            }
            if (f >= m.stopHz) {
                EXPECT_LE(db, -74.0) << f;
            }
        }
        // The designer's summary values must agree with the per-point check above.
        EXPECT_LE(designer.GetPassbandRipple(), 0.0101f);
        EXPECT_LE(designer.GetStopbandAtten(), -74.0f);
    }
}

TEST(CHLowPassFIRDesign, TapsAreSymmetricSumToOneAndQuantiseToTheirScale) {
    struct Requirements {
        double passHz, rippleDb, stopHz, attenDb;
        int numTaps;
    };
    for (const Requirements& spec :
         {Requirements{8.2e6, 0.01, 11.8e6, 74, 64}, Requirements{8.2e6, 0.01, 11.8e6, 74, 41},
          Requirements{14e6, 0.5, 18e6, 30, 7}, Requirements{5e6, 0.1, 15e6, 40, 2}}) {
        const int numTaps = spec.numTaps;
        CHLowPassFIRDesign designer;
        designer.SetBands(spec.passHz, spec.rippleDb, spec.stopHz, spec.attenDb, 40e6);
        designer.SetNumCoeffs(numTaps);
        designer.Compute();
        const float* taps = designer.GetCoeffs();
        double sum = 0, largest = 0;
        for (int i = 0; i < numTaps; ++i) {
            // Exact equality: the taps must be symmetric bit for bit, not only approximately.
            EXPECT_EQ(taps[i], taps[numTaps - 1 - i]) << numTaps << " taps, tap " << i;
            sum += taps[i];
            largest = std::max(largest, std::fabs(static_cast<double>(taps[i])));
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << numTaps;
        // The integer scale depends on the largest tap: below 0.5 it is 65535, so 0.3 gives
        // 19660.5 and either 19660 or 19661 passes; from 0.5 up it is 32767.
        const double scale = largest < 0.5 ? 65535.0 : 32767.0;
        for (int i = 0; i < numTaps; ++i)
            EXPECT_NEAR(designer.GetIntCoeffs()[i], taps[i] * scale, 0.5) << numTaps;
    }
}

TEST(CHLowPassFIRDesign, NotConvergingStillDeliversTheLastTaps) {
    CHLowPassFIRDesign designer;
    // 0.4 to 0.6 of half the rate with 74 dB in 128 taps does not converge, yet the last taps must
    // still be delivered.
    designer.SetBands(16e6, 0.01f, 24e6, 74.0f, 80e6);
    designer.SetNumCoeffs(128);
    designer.Compute();
    EXPECT_FALSE(designer.GetConverged());
    EXPECT_EQ(designer.GetNumIterations(), 25);
    ASSERT_NE(designer.GetCoeffs(), nullptr);
    ASSERT_NE(designer.GetIntCoeffs(), nullptr);
}

TEST(CHLowPassFIRDesign, EstimatesTheNumberOfTaps) {
    // 41 taps for the defaults, the same count the reference and symmetry tests use.
    EXPECT_EQ(CHLowPassFIRDesign::EstimateNumCoeffs(8.2e6, 0.01f, 11.8e6, 74.0f, 40e6), 41);
    // The sign of ripple and attenuation does not matter.
    EXPECT_EQ(CHLowPassFIRDesign::EstimateNumCoeffs(8.2e6, -0.01f, 11.8e6, -74.0f, 40e6), 41);
    // The second mask of ResponseMeetsTheRequirementsMask needs more than the 64 taps it is
    // designed with.
    EXPECT_GT(CHLowPassFIRDesign::EstimateNumCoeffs(9e6, 0.01, 11e6, 74, 61.44e6), 64);
}

TEST(CHLowPassFIRDesign, BandEdgesMayExceedHalfTheRateByOneHertz) {
    CHLowPassFIRDesign designer;
    // A stop edge 1 Hz above half the rate is accepted; 2 Hz above is refused.
    EXPECT_NO_THROW(designer.SetBands(10e6, 0.1, 20e6 + 1, 40, 40e6));
    const CHError error = CatchCHError([&] { designer.SetBands(10e6, 0.1, 20e6 + 2, 40, 40e6); });
    EXPECT_EQ(error.GetMessage(),
              "Invalid stop band frequency. Maximum allowed value is sample_rate / 2.");
    // A passband edge 1 Hz above passes its own check and fails only on the stopband order.
    EXPECT_EQ(
        CatchCHError([&] { designer.SetBands(20e6 + 1, 0.1, 20e6 + 1, 40, 40e6); }).GetMessage(),
        "Invalid frequencies, pass band must be less than stop band.");
}

TEST(CHLowPassFIRDesign, GridLeavesTheUpperEdgeOutAndSkipsNarrowBands) {
    // 64 taps: r = 32, 262 points per band of the default design.
    const double edges[4] = {0.0, 8.2 / 40, 11.8 / 40, 0.5};
    // For 64 taps this gives 32, and for 41 taps 21, so an odd count rounds up.
    EXPECT_EQ(CHRemezExchange::NumFunctions(64), 32);
    EXPECT_EQ(CHRemezExchange::NumFunctions(41), 21);
    // 524 is two bands of 262 points each.
    EXPECT_EQ(CHRemezExchange::GridSize(edges, 2, 64), 524);
    // A band narrower than half a grid step (0.5 / 640) has no point.
    const double narrow[4] = {0.0, 0.25, 0.3, 0.3 + 0.2 / 640};
    // Only the first band contributes, so all 320 points come from it.
    EXPECT_EQ(CHRemezExchange::GridSize(narrow, 2, 64), 320);
}

TEST(CHLowPassFIRDesign, RejectsInvalidSettingsWithTheirMessages) {
    struct BandCase {
        double pass, stop, rate;
        const char* message;
    };
    // The order of SetBands's checks: rate, pass minimum, pass maximum, stop minimum, stop
    // maximum, then ordering. In the third case both edges are too high, and the pass check fires
    // first.
    const BandCase bandCases[] = {
        {8e6, 12e6, 0, "Invalid sample rate."},
        {-1, 12e6, 40e6, "Invalid pass band frequency. Minimum allowed value is 0."},
        {20e6 + 2, 20e6 + 3, 40e6,
         "Invalid pass band frequency. Maximum allowed value is sample_rate / 2."},
        {8e6, -1, 40e6, "Invalid stop band frequency. Minimum allowed value is 0."},
        {8e6, 21e6, 40e6, "Invalid stop band frequency. Maximum allowed value is sample_rate / 2."},
        {8e6, 8e6, 40e6, "Invalid frequencies, pass band must be less than stop band."},
        {std::nan(""), 8e6, 40e6, "Invalid frequencies, pass band must be less than stop band."},
    };
    for (const BandCase& c : bandCases) {
        CHLowPassFIRDesignV2 designer;
        const CHError error =
            CatchCHError([&] { designer.SetBands(c.pass, 0.1, c.stop, 40, c.rate); });
        EXPECT_EQ(error.GetMessage(), c.message);
        EXPECT_EQ(error.GetCallStack(), "CHLowPassFIRDesignV2::SetBands\n");
    }

    // The raw-array overload takes normalised edges; values serves as both the desired and the
    // weight array.
    const double edges[4] = {0, 0.2, 0.3, 0.5}, values[2] = {1, 0};
    CHLowPassFIRDesign designer;
    EXPECT_EQ(CatchCHError([&] { designer.SetBands(nullptr, values, values, 2); }).GetMessage(),
              "Null pointer to an input band array.");
    // Both zero bands and 11 bands are refused.
    for (const int count : {0, 11})
        EXPECT_EQ(
            CatchCHError([&] { designer.SetBands(edges, values, values, count); }).GetMessage(),
            "Invalid number of input bands.");

    // Compute's checks, in their order.
    const CHError noBands = CatchCHError([&] { designer.Compute(); });
    // A fresh designer has no bands, so the band count is checked before the length.
    EXPECT_EQ(noBands.GetMessage(), "Invalid number of bands.");
    EXPECT_EQ(noBands.GetCallStack(), "CHLowPassFIRDesign::Compute\n");
    designer.SetBands(edges, values, values, 2);
    // Bands are set but no length, so the next check in order fails.
    EXPECT_EQ(CatchCHError([&] { designer.Compute(); }).GetMessage(), "Invalid filter length.");
    designer.SetNumCoeffs(16);
    // One edge below 0 and one above 0.5, each caught at Compute rather than at SetBands.
    const double low[4] = {-0.1, 0.2, 0.3, 0.5}, high[4] = {0, 0.2, 0.3, 0.6};
    designer.SetBands(low, values, values, 2);
    EXPECT_EQ(CatchCHError([&] { designer.Compute(); }).GetMessage(),
              "Invalid band edge frequency. Minimum allowed value is 0.");
    designer.SetBands(high, values, values, 2);
    EXPECT_EQ(CatchCHError([&] { designer.Compute(); }).GetMessage(),
              "Invalid band edge frequency. Maximum allowed value is 0.5");
    // Passband at 0 Hz and stopband from half the rate: no grid to alternate on.
    designer.SetBands(0, 0.1, 20e6, 40, 40e6);
    EXPECT_EQ(CatchCHError([&] { designer.Compute(); }).GetMessage(),
              "Too few frequency grid points for the number of coefficients.");
    // After this failure no taps are available.
    EXPECT_EQ(designer.GetCoeffs(), nullptr);

    // EstimateNumCoeffs checks the rate and band order too, and a zero ripple makes the estimate
    // fall out of range.
    EXPECT_EQ(CatchCHError([&] {
                  CHLowPassFIRDesign::EstimateNumCoeffs(8e6, 0.1, 12e6, 40, 0);
              }).GetMessage(),
              "Invalid sample rate.");
    EXPECT_EQ(CatchCHError([&] {
                  CHLowPassFIRDesign::EstimateNumCoeffs(12e6, 0.1, 12e6, 40, 40e6);
              }).GetMessage(),
              "Invalid frequencies, pass band must be less than stop band.");
    const CHError noRipple =
        CatchCHError([&] { CHLowPassFIRDesign::EstimateNumCoeffs(8e6, 0, 12e6, 40, 40e6); });
    EXPECT_EQ(noRipple.GetMessage(), "Estimated number of coefficients is out of range.");
    EXPECT_EQ(noRipple.GetCallStack(), "CHLowPassFIRDesign::EstimateNumCoeffs\n");
}

TEST(CHLowPassFIRDesign, ResponseChecksComeInTheirOrder) {
    CHLowPassFIRDesign designer;
    struct ResponseCase {
        double start, stop;
        int points;
        double rate, pass, stopFreq;
        const char* message;
    };
    // The order of CalcResponse's checks: frequency span, point count, rate, passband, stopband,
    // their ordering, and only last whether taps exist.
    const ResponseCase cases[] = {
        {20e6, 20e6, 1001, 40e6, 8e6, 12e6, "Invalid start and stop frequencies."},
        {0, 20e6, 1, 40e6, 8e6, 12e6, "Invalid number of frequencies."},
        {0, 20e6, 1001, 0, 8e6, 12e6, "Invalid sample rate."},
        {0, 20e6, 1001, 40e6, 21e6, 22e6, "Invalid passband frequency."},
        {0, 20e6, 1001, 40e6, 8e6, 22e6, "Invalid stopband frequency."},
        {0, 20e6, 1001, 40e6, 12e6, 12e6, "Invalid passband and stopband frequencies."},
        {0, 20e6, 1001, 40e6, 8e6, 12e6,
         "No filter coefficients of which to compute the response."},
    };
    for (const ResponseCase& c : cases) {
        const CHError error = CatchCHError(
            [&] { designer.CalcResponse(c.start, c.stop, c.points, c.pass, c.stopFreq, c.rate); });
        EXPECT_EQ(error.GetMessage(), c.message);
        EXPECT_EQ(error.GetCallStack(), "CHLowPassFIRDesign::CalcResponse\n");
    }
    // The integer response checks for taps in the same way and reports its own method name.
    CHLowPassFIRDesignV2 integer;
    const CHError error =
        CatchCHError([&] { integer.CalcIntResponse(0, 20e6, 1001, 8e6, 12e6, 40e6); });
    EXPECT_EQ(error.GetMessage(), "No filter coefficients of which to compute the response.");
    EXPECT_EQ(error.GetCallStack(), "CHLowPassFIRDesignV2::CalcIntResponse\n");

    // A passband edge at 0 Hz leaves the ripple unmeasured.
    DesignDefaults(designer, 64);
    // A passband edge at 0 Hz gives ripple 0, while attenuation is still measured.
    designer.CalcResponse(0, 20e6, 1001, 0, 11.8e6, 40e6);
    EXPECT_EQ(designer.GetPassbandRipple(), 0.0f);
    EXPECT_LT(designer.GetStopbandAtten(), -74.0f);
}

TEST(CHLowPassFIRDesignV2, SharesTheDesignAndRespondsWithTheIntegerTaps) {
    CHLowPassFIRDesign floating;
    CHLowPassFIRDesignV2 integer;
    DesignDefaults(floating, 64);
    DesignDefaults(integer, 64);
    for (int i = 0; i < 64; ++i) {
        // Both classes share the design, so float and integer taps are identical.
        EXPECT_EQ(integer.GetCoeffs()[i], floating.GetCoeffs()[i]);
        EXPECT_EQ(integer.GetIntCoeffs()[i], floating.GetIntCoeffs()[i]);
    }
    // A largest tap of 0.5 or more is scaled by 32767, so the integer taps over 65536 have
    // half the gain: -6.02 dB at 0 Hz instead of 0 dB.
    integer.SetBands(14e6, 0.5f, 18e6, 30.0f, 40e6);
    integer.SetNumCoeffs(7);
    integer.Compute();
    // The response starts at 0 Hz, so element 0 is the DC gain of the integer taps.
    integer.CalcIntResponse(0, 20e6, 1001, 14e6, 18e6, 40e6);
    EXPECT_NEAR(TapResponseDb(integer.GetResponse()->GetData()[0]),
                20 * std::log10(32767.0 / 65536.0), 1e-3);
}

} // namespace
