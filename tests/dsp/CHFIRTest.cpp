/*
 * Checks the raised-cosine and root-raised-cosine tap generators: the roll-off is clamped into 0
 * to 1, the peak sits at tap count/2, and the points where the formulas divide by zero take their
 * limits. Also checks that normalized taps sum to one, that bad counts are refused, and that
 * CHStdFIRResponse fails its checks in order and then matches a direct sum of the taps' response.
 */
#include "dsp/CHFIR.h"
#include "dsp/CHStdFIRResponse.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Taps(const CHFIR& fir) {
    return std::vector<float>(fir.GetTaps(), fir.GetTaps() + fir.GetCount());
}

TEST(CHFIR, RaisedCosineLimitsTheRollOff) {
    CHFIR fir, reference;
    // A roll-off of 1.5 gives the taps of 1.0 and -0.2 gives those of 0.0, so the roll-off is
    // clamped into [0, 1].
    fir.MakeRaisedCosineTaps(40e6, 10e6, 1.5, 64);
    reference.MakeRaisedCosineTaps(40e6, 10e6, 1.0, 64);
    EXPECT_EQ(Taps(fir), Taps(reference));
    fir.MakeRaisedCosineTaps(40e6, 10e6, -0.2, 64);
    reference.MakeRaisedCosineTaps(40e6, 10e6, 0.0, 64);
    EXPECT_EQ(Taps(fir), Taps(reference));
    // Roll-off 0 is a plain sinc: zero at every symbol period, 4 samples apart.
    for (int i = 0; i < 64; i += 4)
        EXPECT_NEAR(fir.GetTaps()[i], i == 32 ? 1.0 : 0.0, 1e-7) << i;
}

// The centre is tap 32 of 64 and tap 31 of 63 and is exactly 1; for 64 taps, tap 0 has no mirror
// partner, so the loop stops at the last index.
TEST(CHFIR, TimeGridCentresTapHalfOfTheCount) {
    for (const int count : {64, 63}) {
        CHFIR fir;
        fir.MakeRaisedCosineTaps(40e6, 10e6, 0.25, count);
        const int centre = count / 2;
        EXPECT_EQ(fir.GetTaps()[centre], 1.0f) << count;
        for (int k = 1; centre + k < count; ++k)
            EXPECT_NEAR(fir.GetTaps()[centre - k], fir.GetTaps()[centre + k], 1e-7) << count;
    }
}

TEST(CHFIR, SpecialPointsTakeTheirLimits) {
    CHFIR fir;
    // Raised cosine, roll-off 0.4 at 10 MHz symbols: t = 1 / (2 beta R) = 125 ns, 5 samples
    // at 40 MHz, where the shaping factor is pi / 4.
    fir.MakeRaisedCosineTaps(40e6, 10e6, 0.4, 64);
    // t R = 125 ns times 10 MHz = 1.25, so the sinc argument is pi times 1.25; tap 37 is 5 samples
    // after centre tap 32, and tap 27 is 5 samples before it.
    const double u = kPi * 1.25;
    EXPECT_NEAR(fir.GetTaps()[37], 0.7853981633974483 * std::sin(u) / u, 1e-7);
    EXPECT_NEAR(fir.GetTaps()[27], fir.GetTaps()[37], 1e-7);

    // Root raised cosine, roll-off 0.25: 1 - beta + 4 beta / pi at t = 0, and the limit at
    // |t| = 1 / (4 beta R) = 100 ns, 4 samples.
    const double beta = 0.25;
    fir.MakeRootRaisedCosineTaps(40e6, 10e6, beta, 64);
    EXPECT_NEAR(fir.GetTaps()[32], 1 - beta + 4 * beta / kPi, 1e-7);
    // For beta = 0.25, 1 / (4 beta R) = 100 ns, which is 4 samples at 40 MHz, so taps 36 and 28
    // must take the limit.
    const double v = kPi / (4 * beta), w = beta / std::sqrt(2.0), z = std::sqrt(2.0) * beta / kPi;
    const double limit = std::cos(v) * (w - z) + std::sin(v) * (z + w);
    EXPECT_NEAR(fir.GetTaps()[36], limit, 1e-7);
    EXPECT_NEAR(fir.GetTaps()[28], limit, 1e-7);
    // Tap 35 lies next to the singular point and must still be finite.
    EXPECT_TRUE(std::isfinite(fir.GetTaps()[35]));

    // Root raised cosine with roll-off 0 is the sinc as well.
    CHFIR sinc;
    sinc.MakeRaisedCosineTaps(40e6, 10e6, 0.0, 64);
    fir.MakeRootRaisedCosineTaps(40e6, 10e6, 0.0, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(fir.GetTaps()[i], sinc.GetTaps()[i], 1e-7) << i;
}

TEST(CHFIR, NormalizedTapsSumToOne) {
    CHFIR fir;
    fir.MakeRootRaisedCosineTaps(30.72e6, 7.68e6, 0.35, 33);
    fir.NormalizeTaps();
    double sum = 0;
    for (const float tap : Taps(fir))
        sum += tap;
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

// NormalizeTaps before any taps exist, a count of 0 and a count of -3 are all refused.
TEST(CHFIR, RejectsInvalidCounts) {
    CHFIR fir;
    CHError error = CatchCHError([&] { fir.NormalizeTaps(); });
    EXPECT_EQ(error.GetMessage(), "Invalid number of filter coefficients.");
    EXPECT_EQ(error.GetCallStack(), "CHFIR::NormalizeTaps\n");
    error = CatchCHError([&] { fir.MakeRaisedCosineTaps(40e6, 10e6, 0.25, 0); });
    EXPECT_EQ(error.GetMessage(), "Invalid number of filter coefficients.");
    EXPECT_EQ(error.GetCallStack(), "CHFIR::MakeRaisedCosineTaps\n");
    error = CatchCHError([&] { fir.MakeRootRaisedCosineTaps(40e6, 10e6, 0.25, -3); });
    EXPECT_EQ(error.GetCallStack(), "CHFIR::MakeRootRaisedCosineTaps\n");
}

// A sample rate of 0 to the generator raises no error; the response's checks then report the
// frequency range first and the sample rate next.
TEST(CHStdFIRResponse, ComputesTheDialogResponseAfterItsChecks) {
    CHFIR fir;
    CHStdFIRResponse response;
    EXPECT_EQ(CatchCHError([&] { response.Compute(&fir, 0, 20e6, 40e6); }).GetMessage(),
              "No filter coefficients for which to compute the response.");
    fir.MakeRaisedCosineTaps(0, 10e6, 0.25, 64);
    fir.NormalizeTaps();
    // A sample rate of 0 fails first on the frequency range it gives.
    EXPECT_EQ(CatchCHError([&] { response.Compute(&fir, 0, 0, 0); }).GetMessage(),
              "Invalid start and stop frequencies.");
    EXPECT_EQ(CatchCHError([&] { response.Compute(&fir, 0, 20e6, 0); }).GetMessage(),
              "Invalid sample rate.");

    fir.MakeRaisedCosineTaps(40e6, 10e6, 0.25, 64);
    fir.NormalizeTaps();
    response.Compute(&fir, 0, 20e6, 40e6);
    const CHCArrayFD* result = response.GetResponse();
    // 1001 points over 0 to 20 MHz give a step of 20e6 / 1000 = 20 kHz.
    ASSERT_EQ(result->GetNumPoints(), 1001);
    EXPECT_DOUBLE_EQ(result->GetFreqIncrement(), 20e3);
    // Direct evaluation of the sum at a few frequencies.
    for (const int k : {0, 250, 312, 1000}) {
        // k = 250 and 312 are 5 MHz and 6.24 MHz; the sum is H(f) = sum of h[n] e^(-j2 pi f n /
        // fs).
        const double f = k * 20e3;
        double re = 0, im = 0;
        for (int n = 0; n < 64; ++n) {
            re += fir.GetTaps()[n] * std::cos(2 * kPi * f * n / 40e6);
            im -= fir.GetTaps()[n] * std::sin(2 * kPi * f * n / 40e6);
        }
        EXPECT_NEAR(result->GetData()[k].re, re, 2e-5) << k;
        EXPECT_NEAR(result->GetData()[k].im, im, 2e-5) << k;
    }
}

} // namespace
