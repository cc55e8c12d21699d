/*
 * Checks the FFT wrapper against a direct double-precision DFT. n input points are zero-padded to
 * the next power of two (1 to 1, 5 to 8, 100 to 128, 1000 to 1024), and the inverse is scaled by
 * 1/size. Further checks cover output-buffer reuse while the size stays, transforming the object's
 * own output, in-place work on unaligned memory that leaves the held output alone, directions that
 * compute nothing, the error messages, and threads that each plan and transform with their own
 * object.
 */
#include "dsp/CHFFT.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<CHComplex> RandomPoints(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<CHComplex> x(n);
    for (CHComplex& v : x)
        v = {u(rng), u(rng)};
    return x;
}

// The DFT of x zero-padded to size points, in double; inverse is scaled by 1/size.
std::vector<std::complex<double>> DirectDft(const std::vector<CHComplex>& x, int size,
                                            bool inverse) {
    // Only the x.size() given points are summed, so the padding points count as zero.
    std::vector<std::complex<double>> out(size);
    const double sign = inverse ? 1.0 : -1.0;
    for (int k = 0; k < size; ++k) {
        for (std::size_t n = 0; n < x.size(); ++n) {
            const double phase = sign * 2.0 * std::numbers::pi * k * static_cast<double>(n) / size;
            out[k] += std::complex<double>(x[n].re, x[n].im) * std::polar(1.0, phase);
        }
        if (inverse) out[k] /= size;
    }
    return out;
}

// Reads expected.size() points from actual, so the caller's buffer must hold at least that many.
void ExpectNear(const CHComplex* actual, const std::vector<std::complex<double>>& expected,
                double tolerance) {
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(actual[k].re, expected[k].real(), tolerance) << "point " << k;
        EXPECT_NEAR(actual[k].im, expected[k].imag(), tolerance) << "point " << k;
    }
}

} // namespace

TEST(CHFFTTest, MatchesTheDirectDftWithZeroPadding) {
    struct Case {
        int n;
        int size;
        int direction;
    };
    const Case cases[] = {{1, 1, CHFFT::kForward},     {5, 8, CHFFT::kForward},
                          {5, 8, CHFFT::kInverse},     {64, 64, CHFFT::kForward},
                          {100, 128, CHFFT::kInverse}, {1000, 1024, CHFFT::kForward}};
    CHFFT fft;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<CHComplex> x = RandomPoints(c.n, 7u + c.n);
        fft.Compute(x.data(), c.n, c.direction);
        EXPECT_EQ(fft.GetSize(), c.size);
        // The order is log2 of the padded size, e.g. 10 for 1024.
        EXPECT_EQ(1 << fft.GetOrder(), c.size);
        EXPECT_EQ(fft.GetNumInputPoints(), c.n);
        const bool inverse = c.direction == CHFFT::kInverse;
        // The tolerance grows with sqrt(n) and log2(size + 1): for n = 1000, 2e-6 times 31.6 times
        // 10.0 is about 6.3e-4, and it is divided by size for the scaled inverse.
        ExpectNear(fft.GetOutput(), DirectDft(x, c.size, inverse),
                   (inverse ? 1.0 / c.size : 1.0) * 2e-6 * std::sqrt(c.n) * std::log2(c.size + 1));
    }
}

TEST(CHFFTTest, BuffersAreReusedWhileTheSizeStays) {
    CHFFT fft;
    const std::vector<CHComplex> x = RandomPoints(16, 3);
    // 9 points pad to 16, the same size as the next call, so that call must keep the same output
    // buffer.
    fft.Compute(x.data(), 9, CHFFT::kForward);
    const CHComplex* output = fft.GetOutput();
    fft.Compute(x.data(), 16, CHFFT::kInverse);
    EXPECT_EQ(fft.GetOutput(), output);
    ExpectNear(fft.GetOutput(), DirectDft(x, 16, true), 1e-6);

    // Transforming the own output at another size reads it before the buffers change.
    const std::vector<CHComplex> previous(fft.GetOutput(), fft.GetOutput() + 5);
    // The input is the object's own output; 5 points pad to 8.
    fft.Compute(fft.GetOutput(), 5, CHFFT::kForward);
    EXPECT_EQ(fft.GetSize(), 8);
    ExpectNear(fft.GetOutput(), DirectDft(previous, 8, false), 1e-6);
}

// In-place work needs a power-of-two count (6 points fail in Failures) and must not disturb the
// output held from Compute.
TEST(CHFFTTest, InPlaceTransform) {
    CHFFT fft;
    const std::vector<CHComplex> x = RandomPoints(32, 11);
    fft.Compute(x.data(), 32, CHFFT::kForward);
    const std::vector<CHComplex> held(fft.GetOutput(), fft.GetOutput() + 32);

    // An odd address: the caller's buffer need not be aligned.
    std::vector<CHComplex> storage(33);
    CHComplex* data = storage.data() + 1;
    std::copy(x.begin(), x.end(), data);
    fft.ComputeInPlace(data, 32, CHFFT::kForward);
    ExpectNear(data, DirectDft(x, 32, false), 2e-5);
    // The inverse is scaled by 1/32, so the forward then inverse pass returns x.
    fft.ComputeInPlace(data, 32, CHFFT::kInverse);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(data[i].re, x[i].re, 1e-6);
    // The held output is not touched by in-place work.
    EXPECT_EQ(fft.GetOutput()[5].re, held[5].re);

    CHComplex single(0.25f, -3.0f);
    // For size 1, the 1/size scale is 1 and the single point comes back unchanged.
    fft.ComputeInPlace(&single, 1, CHFFT::kInverse);
    EXPECT_EQ(single.re, 0.25f);
    EXPECT_EQ(single.im, -3.0f);
}

// Directions 3 and 0 are rejected silently: the held output and the in-place data stay as they
// were.
TEST(CHFFTTest, UnknownDirectionComputesNothing) {
    CHFFT fft;
    const std::vector<CHComplex> x = RandomPoints(8, 5);
    fft.Compute(x.data(), 8, CHFFT::kForward);
    const std::vector<CHComplex> before(fft.GetOutput(), fft.GetOutput() + 8);
    const std::vector<CHComplex> y = RandomPoints(8, 6);
    fft.Compute(y.data(), 8, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fft.GetOutput()[i].re, before[i].re);
    std::vector<CHComplex> z = y;
    fft.ComputeInPlace(z.data(), 8, 0);
    EXPECT_EQ(z[3].im, y[3].im);
}

TEST(CHFFTTest, Failures) {
    CHFFT fft;
    CHComplex data[6];
    struct Case {
        std::function<void()> call;
        const char* message;
        const char* stack;
    };
    const Case cases[] = {
        {[&] { fft.Compute(data, 0, 1); }, "Invalid number of input points.", "CHFFT::Compute\n"},
        {[&] { fft.Compute(nullptr, 4, 1); }, "Null input pointer.", "CHFFT::Compute\n"},
        {[&] { fft.ComputeInPlace(nullptr, 4, 1); }, "Null input pointer.",
         "CHFFT::ComputeInPlace\n"},
        {[&] { fft.ComputeInPlace(data, 6, 1); },
         "Input array is not of correct size for an in-place computation.",
         "CHFFT::ComputeInPlace\n"},
    };
    for (const Case& c : cases) {
        const CHError e = CatchCHError(c.call);
        EXPECT_EQ(e.GetMessage(), c.message);
        EXPECT_EQ(e.GetCallStack(), c.stack);
    }
}

// Plans are made under one lock, so transforms of changing sizes may run in several threads.
TEST(CHFFTTest, SeveralThreadsPlanAndTransform) {
    // Each thread has its own CHFFT and writes only its own flag; sizes run from 1 << 1 to 1 << 9
    // by (round + seed) % 9, e.g. 2 for seed 0 at round 0 and 512 at round 8.
    auto worker = [](unsigned seed, bool* ok) {
        CHFFT fft;
        *ok = true;
        for (int round = 0; round < 30; ++round) {
            const int n = 1 << (1 + (round + seed) % 9);
            const std::vector<CHComplex> x = RandomPoints(n, seed + round);
            fft.Compute(x.data(), n, CHFFT::kForward);
            // Inverts the object's own output at the same size, so the round trip must give back x
            // within 1e-5.
            fft.Compute(fft.GetOutput(), n, CHFFT::kInverse);
            for (int i = 0; i < n; ++i)
                *ok = *ok && std::abs(fft.GetOutput()[i].re - x[i].re) < 1e-5f;
        }
    };
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(worker, t, &ok[t]);
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}
