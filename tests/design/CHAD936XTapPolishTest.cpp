// Tap polish on coarsely rounded lowpass taps, judged by a direct evaluation of the taps'
// response (a plain sum over the taps, not the polish's own updated amplitudes).
#include "design/CHAD936XTapPolish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct Figures {
    double stopPeak; // relative to 0 Hz
    double rippleDb;
};

// Pass band 0 ... 0.1, stop band 0.2 ... 0.5 (cycles per sample), a flat chain.
struct Bands {
    std::vector<double> freqs, chain;
    int passCount = 0;
    Bands() {
        for (int k = 0; k <= 100; ++k)
            freqs.push_back(0.001 * k);
        passCount = static_cast<int>(freqs.size());
        for (int k = 200; k <= 500; ++k)
            freqs.push_back(0.001 * k);
        chain.assign(freqs.size(), 1.0);
    }
};

Figures Measure(const CHAD936XQuantisedFIR& fir, const Bands& bands) {
    const auto magnitude = [&](double f) {
        std::complex<double> sum;
        for (std::size_t k = 0; k < fir.taps.size(); ++k)
            sum += double(fir.taps[k]) * std::polar(1.0, -2.0 * kPi * f * double(k));
        return std::abs(sum);
    };
    const double atZero = magnitude(0.0);
    double low = std::numeric_limits<double>::infinity(), high = 0.0, stop = 0.0;
    for (int i = 0; i < static_cast<int>(bands.freqs.size()); ++i) {
        const double m = magnitude(bands.freqs[i]) / atZero;
        if (i < bands.passCount) {
            low = std::min(low, m);
            high = std::max(high, m);
        } else {
            stop = std::max(stop, m);
        }
    }
    return {stop, 20.0 * std::log10(high / low)};
}

// A Blackman-windowed lowpass (cutoff 0.15) rounded at a coarse scale, so that rounding, not the
// design, sets the stop band's floor.
CHAD936XQuantisedFIR CoarseLowpass(int numTaps) {
    CHAD936XQuantisedFIR fir;
    const double centre = 0.5 * (numTaps - 1);
    for (int k = 0; k < numTaps; ++k) {
        const double t = k - centre;
        const double sinc = t == 0.0 ? 0.3 : std::sin(2.0 * kPi * 0.15 * t) / (kPi * t);
        const double x = 2.0 * kPi * (k + 1) / (numTaps + 1);
        const double window = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        fir.taps.push_back(static_cast<std::int16_t>(std::nearbyint(300.0 * sinc * window)));
    }
    return fir;
}

bool Symmetric(const CHAD936XQuantisedFIR& fir) {
    return std::equal(fir.taps.begin(), fir.taps.end(), fir.taps.rbegin());
}

} // namespace

TEST(CHAD936XTapPolish, LowersTheStopBandWithinTheRippleLimitAtEvenAndOddLengths) {
    const Bands bands;
    CHAD936XTapPolish polish; // one object for every case: its kept work memory must not leak
    for (const int numTaps : {32, 33, 48}) {
        SCOPED_TRACE(numTaps);
        CHAD936XQuantisedFIR fir = CoarseLowpass(numTaps);
        const Figures before = Measure(fir, bands);
        const double limitDb = before.rippleDb + 0.01;
        EXPECT_TRUE(polish.Run({bands.freqs, bands.chain, bands.passCount}, fir, limitDb, 50));
        const Figures after = Measure(fir, bands);
        EXPECT_TRUE(Symmetric(fir));
        EXPECT_LT(after.stopPeak, before.stopPeak * 0.9); // at least about 1 dB deeper
        EXPECT_LE(after.rippleDb, limitDb + 1e-9);
    }
}

TEST(CHAD936XTapPolish, ALimitNoMoveCanKeepLeavesTheTaps) {
    const Bands bands;
    CHAD936XTapPolish polish;
    CHAD936XQuantisedFIR fir = CoarseLowpass(32);
    const CHAD936XQuantisedFIR before = fir;
    EXPECT_FALSE(polish.Run({bands.freqs, bands.chain, bands.passCount}, fir, 0.0, 50));
    EXPECT_EQ(fir.taps, before.taps);
}
