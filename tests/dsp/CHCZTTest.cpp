/*
 * Checks the chirp-z transform against a double-precision evaluation of its defining sums on
 * irregular time and frequency grids. It also checks that the frequency-to-time type inverts the
 * time-to-frequency type, that split real and imaginary input matches joined input, and that the
 * set-up order and bad arguments raise the expected CHError messages. RandomPoints makes
 * repeatable inputs. InitializeOn applies a Grid as two grid setters followed by Initialize.
 * RelativeError divides the worst deviation by the largest output magnitude the input allows, so
 * one tolerance serves every grid.
 */
#include "dsp/CHCZT.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

// One transform set-up: the type passed to Initialize, a time grid in seconds (origin, step,
// count) and a frequency grid in Hz (origin, step, count).
struct Grid {
    const char* name;
    int type;
    double t0;
    double dt;
    int nt;
    double f0;
    double df;
    int nf;
};

// Each component is uniform in [-1, 1) from a fixed seed, so runs repeat; with real set, only one
// number is drawn per point, so the real parts differ from the complex case with the same seed.
std::vector<CHComplex> RandomPoints(int n, unsigned seed, bool real = false) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<CHComplex> x(n);
    for (CHComplex& v : x)
        v = {u(rng), real ? 0.0f : u(rng)};
    return x;
}

// The defining sums evaluated directly in double precision.
std::vector<std::complex<double>> DirectSum(const Grid& g, const std::vector<CHComplex>& x) {
    // With toFreq, output k at f0 + k df sums x[n] e^(-j2 pi f t_n) over the nt times and divides
    // by nt; otherwise output k at time t0 + k dt sums x[n] e^(+j2 pi f_n t) over the nf
    // frequencies, unscaled.
    const bool toFreq = g.type == CHCZT::kTimeToFreq;
    const int outputs = toFreq ? g.nf : g.nt;
    std::vector<std::complex<double>> out(outputs);
    for (int k = 0; k < outputs; ++k) {
        for (std::size_t n = 0; n < x.size(); ++n) {
            const double i = static_cast<double>(n);
            // On the DFT grid (t0 = 0, dt = 1/kFs, df = kFs/50), the phase reduces to -k n / 50,
            // the plain 50-point DFT.
            const double phase = toFreq ? -(g.f0 + k * g.df) * (g.t0 + i * g.dt)
                                        : (g.f0 + i * g.df) * (g.t0 + k * g.dt);
            out[k] += std::complex<double>(x[n].re, x[n].im) *
                      std::polar(1.0, 2.0 * std::numbers::pi * phase);
        }
        if (toFreq) out[k] /= g.nt;
    }
    return out;
}

// Both grids are set before Initialize, which takes the direction and builds the set-up for them.
void InitializeOn(CHCZT& czt, const Grid& g) {
    czt.SetTimeParameters(g.t0, g.dt, g.nt);
    czt.SetFreqParameters(g.f0, g.df, g.nf);
    czt.Initialize(g.type);
}

// Largest deviation from the reference, relative to the largest possible output magnitude.
double RelativeError(const CHComplex* out, const std::vector<std::complex<double>>& ref,
                     const std::vector<CHComplex>& x, double scale) {
    // Each term has unit modulus, so no output exceeds the sum of |x| times the output scale; type
    // 1 passes 1/nt to match the division in DirectSum.
    double bound = 0.0;
    for (const CHComplex& v : x)
        bound += std::abs(std::complex<double>(v.re, v.im));
    bound *= scale;
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        worst = std::max(worst, std::abs(std::complex<double>(out[k].re, out[k].im) - ref[k]));
    return worst / bound;
}

constexpr double kFs = 30.72e6;
// The chirps are computed in double precision (exact every 50 points, a double recursion in
// between); what is left is the single precision of the samples and of the transform, a few
// 1e-6 of full scale.
constexpr double kChirpTolerance = 3e-6;

} // namespace

TEST(CHCZTTest, MatchesTheDirectSumOnOddGrids) {
    const Grid grids[] = {
        {"type 1, shifted time and frequency", 1, -18 / kFs, 1 / kFs, 37, -3.3e6, 97.3e3, 101},
        {"type 1, more time than frequency points", 1, -150 / kFs, 1 / kFs, 301, 1.7e6, 0.77e6, 17},
        {"type 1, one frequency", 1, 2.1e-7, 1 / kFs, 9, 4.4e6, 1e3, 1},
        {"type 1, taps on 1001 points", 1, 0.0, 1 / 61.44e6, 128, 0.0, 30.72e6 / 1000, 1001},
        {"type 1, DFT grid", 1, 0.0, 1 / kFs, 50, 0.0, kFs / 50, 50},
        // The FIR design grid (16384 steps over the FIR's clock, to half of it) and the
        // largest response a window draws.
        {"type 1, 128 taps on the design grid", 1, 0.0, 1 / 61.44e6, 128, 0.0, 61.44e6 / 16384,
         8193},
        {"type 1, 128 taps on 40000 points", 1, 0.0, 1 / 61.44e6, 128, 0.0, 30.72e6 / 39999, 40000},
        {"type 2, shifted grids", 2, 2.5e-7, 1 / 10e6, 23, 1.1e6, 37e3, 45},
        {"type 2, two frequencies", 2, -3e-6, 1 / kFs, 130, -0.5e6, 2.2e6, 2},
    };
    // One object serves every grid, so each InitializeOn must rebuild for new sizes; the seed
    // changes per grid so each sees other data.
    CHCZT czt;
    unsigned seed = 1;
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        InitializeOn(czt, g);
        const bool toFreq = g.type == CHCZT::kTimeToFreq;
        // Type 1 reads nt time points and writes nf frequencies; type 2 reads nf and writes nt.
        EXPECT_EQ(czt.GetInputLength(), toFreq ? g.nt : g.nf);
        EXPECT_EQ(czt.GetOutputLength(), toFreq ? g.nf : g.nt);
        const std::vector<CHComplex> x = RandomPoints(czt.GetInputLength(), seed++);
        czt.Compute(x.data());
        const double error =
            RelativeError(czt.GetOutput(), DirectSum(g, x), x, toFreq ? 1.0 / g.nt : 1.0);
        EXPECT_LT(error, kChirpTolerance);
    }
}

// With df = kFs/n and dt = 1/kFs, df dt n = 1, so the grid spans one DFT period: the t0 phase
// cancels in the double sum, the f0 factor is 1 where i = m, and the 1/n of the forward pass gives
// back x up to rounding.
TEST(CHCZTTest, TypeTwoUndoesTypeOne) {
    const int n = 64;
    const Grid forward = {"", 1, 1.3e-7, 1 / kFs, n, -2.7e6, kFs / n, n};
    Grid inverse = forward;
    inverse.type = CHCZT::kFreqToTime;
    const std::vector<CHComplex> x = RandomPoints(n, 42);
    CHCZT czt;
    InitializeOn(czt, forward);
    czt.Compute(x.data());
    // The spectrum is copied out before re-initializing, so the second Compute reads a buffer the
    // object does not own.
    const std::vector<CHComplex> spectrum(czt.GetOutput(), czt.GetOutput() + n);
    InitializeOn(czt, inverse);
    czt.Compute(spectrum.data());
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(czt.GetOutput()[i].re, x[i].re, kChirpTolerance);
        EXPECT_NEAR(czt.GetOutput()[i].im, x[i].im, kChirpTolerance);
    }
}

// The split overload must match the joined one bit for bit (EXPECT_EQ, not NEAR), and a null
// imaginary pointer must act as all-zero imaginary parts.
TEST(CHCZTTest, SplitRealAndImaginaryInput) {
    const Grid g = {"", 1, 0.0, 1 / kFs, 31, 1e6, 50e3, 77};
    CHCZT czt;
    InitializeOn(czt, g);
    const std::vector<CHComplex> x = RandomPoints(g.nt, 9);
    std::vector<float> re, im;
    for (const CHComplex& v : x) {
        re.push_back(v.re);
        im.push_back(v.im);
    }
    czt.Compute(x.data());
    const std::vector<CHComplex> joined(czt.GetOutput(), czt.GetOutput() + g.nf);
    czt.Compute(re.data(), im.data());
    for (int k = 0; k < g.nf; ++k)
        EXPECT_EQ(czt.GetOutput()[k].re, joined[k].re);

    std::vector<CHComplex> realOnly = x;
    for (CHComplex& v : realOnly)
        v.im = 0.0f;
    czt.Compute(realOnly.data());
    const std::vector<CHComplex> expected(czt.GetOutput(), czt.GetOutput() + g.nf);
    czt.Compute(re.data(), nullptr);
    for (int k = 0; k < g.nf; ++k)
        EXPECT_EQ(czt.GetOutput()[k].im, expected[k].im);
}

TEST(CHCZTTest, SetupLifecycle) {
    const Grid g = {"", 1, 0.0, 1 / kFs, 16, 0.0, 1e5, 20};
    CHCZT czt;
    const std::vector<CHComplex> x = RandomPoints(40, 3);
    auto expectError = [&](const char* message, const char* stack) {
        const CHError e = CatchCHError([&] { czt.Compute(x.data()); });
        EXPECT_EQ(e.GetMessage(), message);
        EXPECT_EQ(e.GetCallStack(), stack);
    };
    expectError("Initialize must be called before Compute.", "CHCZT::Compute\n");
    InitializeOn(czt, g);
    czt.SetTimeParameters(g.t0, g.dt, g.nt); // unchanged grids keep the set-up
    czt.Compute(x.data());
    czt.SetTimeParameters(g.t0, g.dt, 40); // a set-up for other grids would read past x
    expectError("Initialize must be called before Compute.", "CHCZT::Compute\n");
    czt.Initialize(CHCZT::kTimeToFreq);
    czt.Compute(x.data());
    czt.ReleaseBuffers();
    EXPECT_EQ(czt.GetOutput(), nullptr);
    expectError("Null internal data pointer.", "CHCZT::Compute\n");
    czt.Initialize(CHCZT::kTimeToFreq);
    czt.Compute(x.data());
    EXPECT_NE(czt.GetOutput(), nullptr);
}

// nt = 1 and nf = 0 are refused, both Compute overloads refuse null input, and type 3 is refused;
// the cast selects the joined overload.
TEST(CHCZTTest, Failures) {
    CHCZT czt;
    struct Case {
        std::function<void()> call;
        const char* message;
        const char* stack;
    };
    const Case cases[] = {
        {[&] { czt.SetTimeParameters(0.0, 1.0, 1); }, "Invalid number of time domain points.",
         "CHCZT::SetTimeParameters\n"},
        {[&] { czt.SetFreqParameters(0.0, 1.0, 0); }, "Invalid number of frequency domain points.",
         "CHCZT::SetFreqParameters\n"},
        {[&] { czt.Compute(static_cast<const CHComplex*>(nullptr)); },
         "Null pointer to input data.", "CHCZT::Compute\n"},
        {[&] { czt.Compute(nullptr, nullptr); }, "Null pointer to input data.", "CHCZT::Compute\n"},
        {[&] { czt.Initialize(3); }, "Invalid transform type.", "CHCZT::Initialize\n"},
    };
    for (const Case& c : cases) {
        const CHError e = CatchCHError(c.call);
        EXPECT_EQ(e.GetMessage(), c.message);
        EXPECT_EQ(e.GetCallStack(), c.stack);
    }
    // None of the failed calls may leave the object initialized.
    EXPECT_FALSE(czt.IsInitialized());
}
