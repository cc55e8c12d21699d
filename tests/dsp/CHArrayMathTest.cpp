/*
 * GoogleTest cases for CHComplex and the CHArrayMath routines, each checked against hand-worked
 * values. They cover 64-byte aligned allocation, conversions that round half to even and saturate,
 * and fills bounded by first and last index. They also cover in-place and out-of-place arithmetic,
 * reductions with index reporting, decibel floors, phase unwrapping and group delay. Every
 * argument or math failure is caught as a CHError through CatchCHError. Its code, message and a
 * call stack naming only the failing routine are then compared.
 */
#include "dsp/CHArrayMath.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace AM = CHArrayMath;

namespace {

// Builds magnitude·e^(j·degrees) in double precision; the result is then stored in a CHComplex.
CHComplex Polar(double magnitude, double degrees) {
    const double rad = degrees * std::numbers::pi / 180.0;
    return {magnitude * std::cos(rad), magnitude * std::sin(rad)};
}

} // namespace

TEST(CHComplexTest, ArithmeticAndZeroDivisor) {
    const CHComplex a(1.0f, 2.0f);
    const CHComplex b(3.0, 4.0);
    // (1+2j)(3+4j) = 3 + 4j + 6j + 8j² = -5 + 10j.
    const CHComplex product = a * b;
    EXPECT_FLOAT_EQ(product.re, -5.0f);
    EXPECT_FLOAT_EQ(product.im, 10.0f);
    // (1+2j)/(3+4j) = (1+2j)(3-4j)/25 = (11+2j)/25.
    const CHComplex quotient = a / b;
    EXPECT_FLOAT_EQ(quotient.re, 11.0f / 25.0f);
    EXPECT_FLOAT_EQ(quotient.im, 2.0f / 25.0f);
    const CHComplex difference = a - b;
    EXPECT_FLOAT_EQ(difference.re, -2.0f);
    EXPECT_FLOAT_EQ(difference.im, -2.0f);
    EXPECT_FLOAT_EQ(b.Magnitude(), 5.0f);
    // Dividing by zero gives 0+0j, not infinities or NaN.
    const CHComplex byZero = a / CHComplex(0, 0);
    EXPECT_EQ(byZero.re, 0.0f);
    EXPECT_EQ(byZero.im, 0.0f);
}

TEST(CHArrayMathTest, AllocationIsAlignedAndRefusesBadSizes) {
    float* f = AM::AllocFloat(3);
    double* d = AM::AllocDouble(5);
    CHComplex* c = AM::AllocComplex(7);
    for (const void* p :
         {static_cast<const void*>(f), static_cast<const void*>(d), static_cast<const void*>(c)})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    AM::Free(f);
    AM::Free(d);
    AM::Free(c);
    // Freeing a null pointer must pass without an error.
    AM::Free(nullptr);

    struct Case {
        std::function<void()> alloc;
        const char* stack;
    };
    const Case cases[] = {
        {[] { AM::AllocFloat(0); }, "CHArrayMath::AllocFloat\n"},
        {[] { AM::AllocDouble(-1); }, "CHArrayMath::AllocDouble\n"},
        // 2^28 complex values are 2^31 bytes, one more than a buffer may hold.
        {[] { AM::AllocComplex(1 << 28); }, "CHArrayMath::AllocComplex\n"},
    };
    for (const Case& c2 : cases) {
        const CHError e = CatchCHError(c2.alloc);
        EXPECT_EQ(e.GetCode(), CHError::kAllocation);
        EXPECT_EQ(e.GetMessage(), "Error allocating memory.");
        // The call stack holds just the allocating routine and a newline.
        EXPECT_EQ(e.GetCallStack(), c2.stack);
    }
}

TEST(CHArrayMathTest, ConversionsRoundHalfToEvenAndSaturate) {
    // 40000 saturates to 32767. Halves go to the even neighbour: 2.5→2, 3.5→4, -0.5→0. 1.49
    // truncates toward 1, and NaN becomes 0.
    const std::vector<float> in = {40000.0f, -40000.0f, 2.5f,  3.5f,         -2.5f,
                                   -3.5f,    1.49f,     -0.5f, std::nanf("")};
    const std::vector<short> expected = {32767, -32768, 2, 4, -2, -4, 1, 0, 0};
    std::vector<short> out(in.size());
    AM::CopyArray(in.data(), out.data(), static_cast<int>(in.size()));
    EXPECT_EQ(out, expected);

    const std::vector<double> din = {2.5, -3.5, 1e10, -1e10, 7.49999};
    // ±1e10 saturates to INT_MAX and INT_MIN, and 7.49999 rounds down to 7.
    const std::vector<std::int32_t> dexpected = {2, -4, INT_MAX, INT_MIN, 7};
    std::vector<std::int32_t> dout(din.size());
    AM::CopyArray(din.data(), dout.data(), static_cast<int>(din.size()));
    EXPECT_EQ(dout, dexpected);

    const float re[] = {1, 2};
    const float im[] = {3, 4};
    CHComplex c[2];
    AM::CopyArray(re, im, c, 2);
    EXPECT_EQ(c[1].re, 2.0f);
    EXPECT_EQ(c[1].im, 4.0f);
    // The real-only form writes the imaginary part as 0, overwriting the 4 stored just before.
    AM::CopyArray(re, c, 2);
    EXPECT_EQ(c[1].re, 2.0f);
    EXPECT_EQ(c[1].im, 0.0f);
}

TEST(CHArrayMathTest, EmptyCopiesAndFillsTouchNothing) {
    float src[2] = {1, 2};
    float dst[2] = {7, 8};
    // A count of 0 is accepted by CopyArray and writes nothing.
    AM::CopyArray(src, dst, 0);
    EXPECT_EQ(dst[0], 7.0f);
    CHComplex buffer[6];
    AM::ValueFill(CHComplex(1, 1), buffer, 6);
    // With these arguments, ZeroFill clears indices first through last inclusive. Here (5,4) has
    // last below first and clears nothing. Below, (1,3) clears 1 to 3 and leaves 0 and 4.
    AM::ZeroFill(buffer, 5, 4);
    for (const CHComplex& v : buffer)
        EXPECT_EQ(v.re, 1.0f);
    AM::ZeroFill(buffer, 1, 3);
    EXPECT_EQ(buffer[0].re, 1.0f);
    EXPECT_EQ(buffer[1].re, 0.0f);
    EXPECT_EQ(buffer[3].im, 0.0f);
    EXPECT_EQ(buffer[4].re, 1.0f);
}

// Every routine's pointer and count checks, in their order, with the routine on the stack.
TEST(CHArrayMathTest, ChecksReportTheirMessagesAndRoutine) {
    float f[4] = {1, 2, 3, 4};
    double d[4] = {1, 2, 3, 4};
    CHComplex c[4];
    struct Case {
        const char* routine;
        std::function<void()> call;
        const char* message;
    };
    const char* nullIn = "Null pointer to input data.";
    const char* nullOut = "Null pointer to output data.";
    const char* badCount = "Invalid number of input points.";
    // The pointer check comes before the count check: CopyArray with a null input and a count of 0
    // reports the null input. GroupDelay checks its count before the frequency increment.
    const Case cases[] = {
        {"CopyArray", [&] { AM::CopyArray(static_cast<float*>(nullptr), f, 0); }, nullIn},
        {"ZeroFill", [&] { AM::ZeroFill(static_cast<double*>(nullptr), 4); }, nullIn},
        {"ValueFill", [&] { AM::ValueFill(CHComplex(), c, 0); }, badCount},
        {"ArrayMult", [&] { AM::ArrayMult(c, nullptr, 4); }, nullIn},
        {"ArrayMult", [&] { AM::ArrayMult(c, c, c, 0); }, badCount},
        {"ArrayScalarAdd", [&] { AM::ArrayScalarAdd(d, 1.0, 0); }, badCount},
        {"ArrayScalarMult", [&] { AM::ArrayScalarMult(f, 2.0f, nullptr, 4); }, nullIn},
        {"ArrayScalarMult", [&] { AM::ArrayScalarMult(c, 2.0f, nullptr, 4); }, nullOut},
        {"Sum", [&] { AM::Sum(f, 0); }, badCount},
        {"FindMax", [&] { AM::FindMax(static_cast<double*>(nullptr), 4); }, nullIn},
        {"FindMaxAbs", [&] { AM::FindMaxAbs(f, -1); }, badCount},
        {"FindMin", [&] { AM::FindMin(f, 0); }, badCount},
        {"Magnitude", [&] { AM::Magnitude(c, nullptr, 4); }, nullOut},
        {"LogMagdB20", [&] { AM::LogMagdB20(nullptr, f, 4, -200); }, nullIn},
        {"Log10", [&] { AM::Log10(f, f, 4, nullptr, -10); }, "Null pointer to working data."},
        {"PhaseDeg", [&] { AM::PhaseDeg(c, nullptr, 4); }, nullIn},
        {"UnwrapPhaseDeg", [&] { AM::UnwrapPhaseDeg(c, f, 0); }, badCount},
        {"GroupDelay", [&] { AM::GroupDelay(c, d, 4, 0.0); }, "Invalid frequency increment."},
        {"GroupDelay", [&] { AM::GroupDelay(c, d, 0, 0.0); }, badCount},
        {"LimitMaxValue", [&] { AM::LimitMaxValue(nullptr, 1.0, 4); }, nullIn},
        {"LimitMinValue", [&] { AM::LimitMinValue(d, 1.0, 0); }, badCount},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.routine);
        const CHError e = CatchCHError(k.call);
        EXPECT_EQ(e.GetMessage(), k.message);
        EXPECT_EQ(e.GetCallStack(), std::string("CHArrayMath::") + k.routine + "\n");
    }
}

TEST(CHArrayMathTest, ArithmeticAndReductions) {
    CHComplex a[3] = {{1, 2}, {0, 1}, {2, 0}};
    const CHComplex b[3] = {{3, 4}, {0, 1}, {0.5, 0}};
    CHComplex out[3];
    // Worked products: (1+2j)(3+4j) = -5+10j, j·j = -1, 2·0.5 = 1.
    AM::ArrayMult(a, b, out, 3);
    AM::ArrayMult(a, b, 3);
    for (int i = 0; i < 3; ++i) { // the in-place product equals the out-of-place one
        EXPECT_EQ(out[i].re, a[i].re);
        EXPECT_EQ(out[i].im, a[i].im);
    }
    EXPECT_EQ(a[0].re, -5.0f);
    EXPECT_EQ(a[0].im, 10.0f);
    EXPECT_EQ(a[1].re, -1.0f);

    // Output may alias input: a[2], which was 1 after the product, doubles to 2.
    AM::ArrayScalarMult(a, 2.0f, a, 3);
    EXPECT_EQ(a[2].re, 2.0f);

    const float v[] = {1, 5, -7, 5, 7};
    int index = -1;
    // The value is returned and its position written through the pointer: 7 sits at index 4.
    EXPECT_EQ(AM::FindMax(v, 5, &index), 7.0f);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(AM::FindMaxAbs(v, 5, &index), 7.0f);
    EXPECT_EQ(index, 2); // the first of -7 and 7
    EXPECT_EQ(AM::FindMin(v, 5, &index), -7.0f);
    EXPECT_EQ(index, 2);
    const double dv[] = {3, -2, 9};
    // The index pointer may be omitted.
    EXPECT_EQ(AM::FindMax(dv, 3), 9.0);
    EXPECT_EQ(AM::FindMin(dv, 3), -2.0);

    // A float running sum would lose both ones next to 1e8.
    const float s[] = {1e8f, 1.0f, -1e8f, 1.0f};
    EXPECT_EQ(AM::Sum(s, 4), 2.0f);

    double limited[] = {-3, 0.5, 4};
    // Clamping to [-1, 1] moves -3 and 4 to the limits and leaves 0.5 unchanged.
    AM::LimitMaxValue(limited, 1.0, 3);
    AM::LimitMinValue(limited, -1.0, 3);
    EXPECT_EQ(limited[0], -1.0);
    EXPECT_EQ(limited[1], 0.5);
    EXPECT_EQ(limited[2], 1.0);

    double sums[] = {1, 2};
    AM::ArrayScalarAdd(sums, 0.5, 2);
    // (1 + 0.5)·2 = 3 and (2 + 0.5)·2 = 5.
    AM::ArrayScalarMult(sums, 2.0, 2);
    EXPECT_EQ(sums[1], 5.0);
}

TEST(CHArrayMathTest, DecibelFloors) {
    const CHComplex x[] = {{0, 0}, {1, 0}, {0, -0.1f}};
    float db[3];
    // A zero input lands at about -192.76 dB, not at the -200 passed or at -inf. Magnitude 0.1
    // gives -20 dB, and 1 gives 0 dB.
    AM::LogMagdB20(x, db, 3, -200.0);
    EXPECT_NEAR(db[0], 20.0 * std::log10(2.30258509299404e-10), 1e-3); // about -192.76
    EXPECT_NEAR(db[0], -192.76, 0.01);
    EXPECT_NEAR(db[1], 0.0, 1e-5);
    EXPECT_NEAR(db[2], -20.0, 1e-4);
    float dbm[3];
    // For unit magnitude dBm reads 10 dB above dB20; the zero input's floor is the one given by
    // the expression below.
    AM::LogMagdBm(x, dbm, 3, -200.0);
    EXPECT_NEAR(dbm[1], 10.0, 1e-5);
    EXPECT_NEAR(dbm[0], 20.0 * std::log10(std::pow(10.0, -10.5) * 2.30258509299404) + 10.0, 1e-3);

    // Log10 accepts a zero argument (-inf) but not a negative one.
    const float zero[] = {0.0f};
    float out[1];
    float work[1];
    // A zero input still yields -inf, even with a floor of -400 passed.
    AM::Log10(zero, out, 1, work, -400.0);
    EXPECT_TRUE(std::isinf(out[0]) && out[0] < 0);
    const float negative[] = {-1.0f};
    // A negative argument raises a kMathLibrary error from Log10.
    const CHError e = CatchCHError([&] { AM::Log10(negative, out, 1, work, -10.0); });
    EXPECT_EQ(e.GetCode(), CHError::kMathLibrary);
    EXPECT_EQ(e.GetCallStack(), "CHArrayMath::Log10\n");
}

TEST(CHArrayMathTest, PhaseUnwrapsOnlyJumpsBeyond180) {
    struct Case {
        std::vector<double> phasesDeg;
        std::vector<float> expected;
    };
    // Only jumps larger than 180 are unwrapped. In 170→-170 the step is -340, so 360 is added and
    // the point becomes 190. In the last case every -240 step gains 360, and the phase climbs by
    // 120 per point to 600.
    const Case cases[] = {
        {{170, -170}, {170, 190}},
        {{0, 179}, {0, 179}},
        {{0, 180}, {0, 180}}, // a jump of exactly 180 stays
        {{-170, 170, -170}, {-170, -190, -170}},
        {{0, 120, -120, 0, 120, -120}, {0, 120, 240, 360, 480, 600}},
    };
    for (const Case& k : cases) {
        std::vector<CHComplex> x;
        for (double p : k.phasesDeg)
            x.push_back(Polar(1.0, p));
        const int n = static_cast<int>(x.size());
        std::vector<float> raw(n), unwrapped(n);
        AM::PhaseDeg(x.data(), raw.data(), n);
        AM::UnwrapPhaseDeg(x.data(), unwrapped.data(), n);
        for (int i = 0; i < n; ++i) {
            const double wrapped = std::remainder(k.phasesDeg[i], 360.0);
            // PhaseDeg reports in (-180, 180]; remainder can give -180, so the test maps that to
            // 180.
            EXPECT_NEAR(raw[i], wrapped == -180.0 ? 180.0 : wrapped, 1e-4);
            EXPECT_NEAR(unwrapped[i], k.expected[i], 1e-4) << "point " << i;
        }
    }
}

TEST(CHArrayMathTest, GroupDelayOfALinearPhase) {
    const double delaySec = 1.25e-6;
    const double dfHz = 10e3;
    // The phase steps by 360 × 1.25e-6 × 10e3 = 4.5 degrees per point, so 200 points cover 900
    // degrees. Dividing 4.5° by 360° × 10 kHz gives back the 1.25 µs delay.
    const int n = 200; // the phase turns several times
    std::vector<CHComplex> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = Polar(2.0, -360.0 * delaySec * (1e6 + i * dfHz));
    std::vector<double> delay(n);
    AM::GroupDelay(x.data(), delay.data(), n, dfHz);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(delay[i], delaySec, 1e-10) << "point " << i;
    // n points give n-1 differences, so the last point repeats the value before it.
    EXPECT_EQ(delay[n - 1], delay[n - 2]);

    double single = 99.0;
    AM::GroupDelay(x.data(), &single, 1, dfHz);
    // With a single point there is no difference to take, and the delay is written as 0.
    EXPECT_EQ(single, 0.0);
}
