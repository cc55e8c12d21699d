/*
 * Implements the CHArrayMath routines: 64-byte-aligned allocation, copies and type conversions,
 * fills, element-wise arithmetic, min/max searches, and display transforms (magnitude, logarithm,
 * phase, unwrapped phase, group delay). Each public routine runs its body inside CHCallGuard under
 * its own name, checks its pointers and count (throwing CHError), then runs a plain loop, often
 * through a helper in the anonymous namespace. Copies and zero fills accept a count of zero or
 * less as a no-op, while most other routines require at least one element. GroupDelay builds on
 * UnwrapPhaseDeg, which builds on PhaseDegLoop, and LogMagdBm builds on LogMagdB20. Buffers from
 * the Alloc functions come from std::aligned_alloc and are released with Free.
 */
#include "dsp/CHArrayMath.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The loops below take __restrict pointers and keep their bodies branch-light so that -O2
// vectorises them; buffers never overlap unless a routine says it works in place.

namespace CHArrayMath {
namespace {

// Every buffer from AllocFloat, AllocDouble and AllocComplex starts on a multiple of this many
// bytes.
constexpr std::size_t kAlignment = 64;
constexpr const char* kNullInput = "Null pointer to input data.";
constexpr const char* kNullOutput = "Null pointer to output data.";
constexpr const char* kNullWork = "Null pointer to working data.";
constexpr const char* kBadCount = "Invalid number of input points.";
// ln(x) times log10(e) is log10(x); Log10 and LogMagLoop rely on this.
constexpr float kLog10OfE = static_cast<float>(0.4342944920063019);
constexpr float kDegreesPerRadian = 57.29578f;

void RequireInput(const void* p) {
    if (!p) throw CHError(kNullInput);
}
void RequireOutput(const void* p) {
    if (!p) throw CHError(kNullOutput);
}
void RequireCount(int n) {
    if (n < 1) throw CHError(kBadCount);
}

template <typename T> T* AllocAligned(int n, const char* name) {
    if (n <= 0 || static_cast<std::uint64_t>(n) * sizeof(T) > 0x7FFFFFFFu)
        throw CHError(CHError::kAllocation, name);
    const std::size_t bytes =
        (static_cast<std::size_t>(n) * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
    void* p = std::aligned_alloc(kAlignment, bytes);
    if (!p) throw CHError(CHError::kAllocation, name);
    return static_cast<T*>(p);
}

// A count of zero or less copies nothing and throws nothing; only null pointers are refused.
template <typename T> void CopyPlain(const T* src, T* dst, int n, const char* name) {
    CHCallGuard(name, [&] {
        RequireInput(src);
        RequireInput(dst);
        if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(T));
    });
}

// Element-wise conversion dst[i] = convert(src[i]) in a loop the compiler vectorises.
template <typename From, typename To, typename Convert>
void CopyConverted(const From* src, To* dst, int n, Convert convert) {
    CHCallGuard("CHArrayMath::CopyArray", [&] {
        RequireInput(src);
        RequireInput(dst);
        const From* __restrict s = src;
        To* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = convert(s[i]);
    });
}

// Zeroing is done bytewise, so for float, double and CHComplex it gives the all-zero-bits value,
// which is 0.0.
template <typename T> void ZeroPlain(T* buffer, int n) {
    CHCallGuard("CHArrayMath::ZeroFill", [&] {
        RequireInput(buffer);
        if (n > 0)
            std::memset(static_cast<void*>(buffer), 0, static_cast<std::size_t>(n) * sizeof(T));
    });
}

// Saturates to [lo, hi], rounds to nearest with ties to even (the default rounding mode), and
// maps NaN to 0 so that the conversion is always defined.
template <typename Int, typename Real> Int RoundSaturated(Real v, Real lo, Real hi) {
    // NaN is caught first because clamping cannot move it into range, and converting it to an
    // integer is undefined.
    if (std::isnan(v)) return 0;
    const Real clamped = v < lo ? lo : (v > hi ? hi : v);
    // nearbyint uses the current rounding mode, so with the default 2.5 becomes 2 and 3.5 becomes
    // 4. For short, 40000.7 clamps to 32767 and -1e9 to -32768.
    return static_cast<Int>(std::nearbyint(clamped));
}

template <typename T> void AddScalar(T* buffer, T value, int n, const char* name) {
    CHCallGuard(name, [&] {
        RequireInput(buffer);
        RequireCount(n);
        T* __restrict b = buffer;
        for (int i = 0; i < n; ++i)
            b[i] += value;
    });
}

template <typename T> void MultScalar(T* buffer, T value, int n) {
    CHCallGuard("CHArrayMath::ArrayScalarMult", [&] {
        RequireInput(buffer);
        RequireCount(n);
        T* __restrict b = buffer;
        for (int i = 0; i < n; ++i)
            b[i] *= value;
    });
}

// First index of the extreme that better() prefers.
template <typename T, typename Better> int ExtremeIndex(const T* b, int n, Better better) {
    // The strict comparison keeps the first of equal extremes: FindMax over {3, 7, 7} gives index
    // 1. A NaN at index 0 is never beaten, because every comparison with it is false.
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (better(b[i], b[best])) best = i;
    return best;
}

template <typename T, typename Better>
T FindExtreme(const T* buffer, int n, int* index, const char* name, Better better) {
    return CHCallGuard(name, [&] {
        RequireInput(buffer);
        RequireCount(n);
        const int best = ExtremeIndex(buffer, n, better);
        if (index) *index = best;
        return buffer[best];
    });
}

template <typename Clamp> void LimitValues(double* buffer, int n, const char* name, Clamp clamp) {
    CHCallGuard(name, [&] {
        RequireInput(buffer);
        RequireCount(n);
        double* __restrict b = buffer;
        for (int i = 0; i < n; ++i)
            b[i] = clamp(b[i]);
    });
}

// Both inputs and the output are __restrict, so callers must pass three separate buffers;
// ArrayMult's in-place form uses its own loop.
void MultiplyComplex(const CHComplex* __restrict a, const CHComplex* __restrict b,
                     CHComplex* __restrict out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

// Returns 10^floorExponent scaled by a fixed factor. The log routines add it to every value before
// taking the logarithm, so zero input gives a finite floor rather than -inf.
float Log10Offset(double floorExponent) {
    return static_cast<float>(std::pow(10.0, floorExponent) * 2.30258509299404);
}

void PhaseDegLoop(const CHComplex* __restrict src, float* __restrict dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = std::atan2(src[i].im, src[i].re) * kDegreesPerRadian;
}

// 20 log10(|x| + offset) in the single-precision steps of Log10, without its scratch buffers.
void LogMagLoop(const CHComplex* __restrict src, float* __restrict dst, int n, float offset) {
    for (int i = 0; i < n; ++i)
        dst[i] = std::log(src[i].Magnitude() + offset) * kLog10OfE * 20.0f;
}

// Shared by Magnitude and LogMagdB20. Unlike the other checks, a null dst reports the output
// message.
void CheckDisplayTransform(const CHComplex* src, const void* dst, int n) {
    RequireInput(src);
    RequireOutput(dst);
    RequireCount(n);
}

} // namespace

// The result must be released with Free, or by CHAlignedBuffer::Ptr, never with delete[].
float* AllocFloat(int n) {
    return AllocAligned<float>(n, "CHArrayMath::AllocFloat");
}
double* AllocDouble(int n) {
    return AllocAligned<double>(n, "CHArrayMath::AllocDouble");
}
CHComplex* AllocComplex(int n) {
    return AllocAligned<CHComplex>(n, "CHArrayMath::AllocComplex");
}
void Free(void* buffer) {
    std::free(buffer);
}

void CopyArray(const float* src, float* dst, int n) {
    CopyPlain(src, dst, n, "CHArrayMath::CopyArray");
}
void CopyArray(const double* src, double* dst, int n) {
    CopyPlain(src, dst, n, "CHArrayMath::CopyArray");
}
void CopyArray(const CHComplex* src, CHComplex* dst, int n) {
    CopyPlain(src, dst, n, "CHArrayMath::CopyArray");
}

void CopyArray(const float* src, double* dst, int n) {
    CopyConverted(src, dst, n, [](float v) -> double { return v; });
}

void CopyArray(const float* src, CHComplex* dst, int n) {
    CopyConverted(src, dst, n, [](float v) { return CHComplex(v, 0.0f); });
}

void CopyArray(const short* src, float* dst, int n) {
    CopyConverted(src, dst, n, [](short v) -> float { return v; });
}

// Interleaves two separate real and imaginary arrays into complex elements. As with the other
// conversions, a count of zero or less copies nothing.
void CopyArray(const float* re, const float* im, CHComplex* dst, int n) {
    CHCallGuard("CHArrayMath::CopyArray", [&] {
        RequireInput(re);
        RequireInput(im);
        RequireInput(dst);
        const float* __restrict r = re;
        const float* __restrict m = im;
        CHComplex* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = {r[i], m[i]};
    });
}

void CopyArray(const float* src, short* dst, int n) {
    CHCallGuard("CHArrayMath::CopyArray", [&] {
        RequireInput(src);
        RequireInput(dst);
        const float* __restrict s = src;
        short* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = RoundSaturated<short>(s[i], -32768.0f, 32767.0f);
    });
}

void CopyArray(const double* src, std::int32_t* dst, int n) {
    CHCallGuard("CHArrayMath::CopyArray", [&] {
        RequireInput(src);
        RequireInput(dst);
        const double* __restrict s = src;
        std::int32_t* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = RoundSaturated<std::int32_t>(s[i], -2147483648.0, 2147483647.0);
    });
}

void ZeroFill(short* buffer, int n) {
    ZeroPlain(buffer, n);
}
void ZeroFill(float* buffer, int n) {
    ZeroPlain(buffer, n);
}
void ZeroFill(double* buffer, int n) {
    ZeroPlain(buffer, n);
}
void ZeroFill(CHComplex* buffer, int n) {
    ZeroPlain(buffer, n);
}

// first and last are both inclusive: first 2 and last 5 zero four elements, and last < first
// zeroes nothing. The range itself is not checked against the buffer.
void ZeroFill(CHComplex* buffer, int first, int last) {
    CHCallGuard("CHArrayMath::ZeroFill", [&] {
        RequireInput(buffer);
        if (last >= first) ZeroPlain(buffer + first, last - first + 1);
    });
}

// Unlike ZeroFill, a count below one throws here.
void ValueFill(CHComplex value, CHComplex* buffer, int n) {
    CHCallGuard("CHArrayMath::ValueFill", [&] {
        RequireInput(buffer);
        RequireCount(n);
        CHComplex* __restrict b = buffer;
        for (int i = 0; i < n; ++i)
            b[i] = value;
    });
}

// Each x[i] depends only on x[i] and y[i], so the loop stays vectorisable even though it writes
// into its own input.
void ArrayMult(CHComplex* a, const CHComplex* b, int n) {
    CHCallGuard("CHArrayMath::ArrayMult", [&] {
        RequireInput(a);
        RequireInput(b);
        RequireCount(n);
        // Element i is read before it is written, so the product can land in a directly.
        CHComplex* __restrict x = a;
        const CHComplex* __restrict y = b;
        for (int i = 0; i < n; ++i)
            x[i] = x[i] * y[i];
    });
}

void ArrayMult(const CHComplex* a, const CHComplex* b, CHComplex* out, int n) {
    CHCallGuard("CHArrayMath::ArrayMult", [&] {
        RequireInput(a);
        RequireInput(b);
        RequireInput(out);
        RequireCount(n);
        MultiplyComplex(a, b, out, n);
    });
}

void ArrayScalarAdd(float* buffer, float value, int n) {
    AddScalar(buffer, value, n, "CHArrayMath::ArrayScalarAdd");
}
void ArrayScalarAdd(double* buffer, double value, int n) {
    AddScalar(buffer, value, n, "CHArrayMath::ArrayScalarAdd");
}
void ArrayScalarMult(float* buffer, float value, int n) {
    MultScalar(buffer, value, n);
}
void ArrayScalarMult(double* buffer, double value, int n) {
    MultScalar(buffer, value, n);
}

void ArrayScalarMult(const float* src, float value, float* dst, int n) {
    CHCallGuard("CHArrayMath::ArrayScalarMult", [&] {
        RequireInput(src);
        RequireInput(dst);
        RequireCount(n);
        const float* __restrict s = src;
        float* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = s[i] * value;
    });
}

void ArrayScalarMult(const CHComplex* src, float value, CHComplex* dst, int n) {
    CHCallGuard("CHArrayMath::ArrayScalarMult", [&] {
        RequireInput(src);
        RequireOutput(dst);
        RequireCount(n);
        // No __restrict: scaling in place (src == dst) is allowed.
        for (int i = 0; i < n; ++i)
            dst[i] = {src[i].re * value, src[i].im * value};
    });
}

// The running total is kept in double and narrowed once at the end, which loses less precision
// over long arrays than a float total.
float Sum(const float* buffer, int n) {
    return CHCallGuard("CHArrayMath::Sum", [&] {
        RequireInput(buffer);
        RequireCount(n);
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += buffer[i];
        return static_cast<float>(sum);
    });
}

float FindMax(const float* buffer, int n, int* index) {
    return FindExtreme(buffer, n, index, "CHArrayMath::FindMax",
                       [](float a, float b) { return a > b; });
}
double FindMax(const double* buffer, int n) {
    return FindExtreme(buffer, n, nullptr, "CHArrayMath::FindMax",
                       [](double a, double b) { return a > b; });
}
float FindMin(const float* buffer, int n, int* index) {
    return FindExtreme(buffer, n, index, "CHArrayMath::FindMin",
                       [](float a, float b) { return a < b; });
}
double FindMin(const double* buffer, int n) {
    return FindExtreme(buffer, n, nullptr, "CHArrayMath::FindMin",
                       [](double a, double b) { return a < b; });
}

// The search compares absolute values but returns the element as found, so its sign is dropped
// here: {-5, 4} gives index 0 and returns 5.
float FindMaxAbs(const float* buffer, int n, int* index) {
    const float value = FindExtreme(buffer, n, index, "CHArrayMath::FindMaxAbs",
                                    [](float a, float b) { return std::fabs(a) > std::fabs(b); });
    return std::fabs(value);
}

// Writes the modulus of each complex element, from CHComplex::Magnitude, into a float array of the
// same length.
void Magnitude(const CHComplex* src, float* dst, int n) {
    CHCallGuard("CHArrayMath::Magnitude", [&] {
        CheckDisplayTransform(src, dst, n);
        const CHComplex* __restrict s = src;
        float* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] = s[i].Magnitude();
    });
}

// dst first holds s + offset, then the natural log goes into work, and log10 is written back into
// dst. The negative check runs after the whole loop, so dst is already filled when it throws.
void Log10(const float* src, float* dst, int n, float* work, double floorExponent) {
    CHCallGuard("CHArrayMath::Log10", [&] {
        RequireInput(src);
        RequireOutput(dst);
        if (!work) throw CHError(kNullWork);
        RequireCount(n);
        const float offset = Log10Offset(floorExponent);
        const float* __restrict s = src;
        float* __restrict d = dst;
        float* __restrict w = work;
        bool negative = false;
        for (int i = 0; i < n; ++i) {
            d[i] = s[i] + offset;
            negative |= d[i] < 0.0f;
            w[i] = std::log(d[i]);
            d[i] = w[i] * kLog10OfE;
        }
        // The logarithm of zero (-inf) is accepted; of a negative number it is not.
        if (negative) throw CHError(CHError::kMathLibrary);
    });
}

// The floor is given in dB; dividing by 20 turns it into the exponent of an amplitude floor.
void LogMagdB20(const CHComplex* src, float* dst, int n, double floorDb) {
    CHCallGuard("CHArrayMath::LogMagdB20", [&] {
        CheckDisplayTransform(src, dst, n);
        LogMagLoop(src, dst, n, Log10Offset(floorDb / 20.0));
    });
}

// The floor passed down is 10 dB lower, and 10 dB is then added to every result, so every value
// comes out 10 dB above LogMagdB20 with the floor back at floorDb.
void LogMagdBm(const CHComplex* src, float* dst, int n, double floorDb) {
    CHCallGuard("CHArrayMath::LogMagdBm", [&] {
        LogMagdB20(src, dst, n, floorDb - 10.0);
        float* __restrict d = dst;
        for (int i = 0; i < n; ++i)
            d[i] += 10.0f;
    });
}

void PhaseDeg(const CHComplex* src, float* dst, int n) {
    CHCallGuard("CHArrayMath::PhaseDeg", [&] {
        RequireInput(src);
        RequireInput(dst);
        RequireCount(n);
        PhaseDegLoop(src, dst, n);
    });
}

// Adds or subtracts 360 degrees whenever two neighbouring raw phases jump by more than 180. For
// example, raw 170 then -170 is a jump of -340, so offset becomes +360 and the second value is
// 190. Jumps are measured between raw values, and the offset builds up in double.
void UnwrapPhaseDeg(const CHComplex* src, float* dst, int n) {
    CHCallGuard("CHArrayMath::UnwrapPhaseDeg", [&] {
        RequireInput(src);
        RequireInput(dst);
        RequireCount(n);
        PhaseDegLoop(src, dst, n);
        double offset = 0.0;
        // Starting from dst[0] makes the first jump zero, so the first phase is kept as it is.
        float previous = dst[0];
        for (int i = 0; i < n; ++i) {
            const float raw = dst[i];
            const float jump = raw - previous;
            if (jump > 180.0f)
                offset -= 360.0;
            else if (jump < -180.0f)
                offset += 360.0;
            dst[i] = static_cast<float>(raw + offset);
            previous = raw;
        }
    });
}

// Differences the unwrapped phase between neighbouring points and scales the result into seconds.
// A single point has no neighbour, so its delay is 0. The phase is unwrapped into a temporary
// buffer that Ptr frees on every path.
void GroupDelay(const CHComplex* src, double* dst, int n, double dfHz) {
    CHCallGuard("CHArrayMath::GroupDelay", [&] {
        RequireInput(src);
        RequireInput(dst);
        RequireCount(n);
        // Written as !(dfHz > 0) so that NaN is refused along with zero and negative increments.
        if (!(dfHz > 0.0)) throw CHError("Invalid frequency increment.");
        if (n == 1) {
            dst[0] = 0.0;
            return;
        }
        CHAlignedBuffer::Ptr<float> phase(AllocFloat(n));
        UnwrapPhaseDeg(src, phase.get(), n);
        const float* __restrict p = phase.get();
        double* __restrict d = dst;
        for (int i = 0; i < n - 1; ++i)
            d[i] = static_cast<double>(p[i + 1]) - static_cast<double>(p[i]);
        // The last point has no right neighbour, so it repeats the step before it.
        d[n - 1] = d[n - 2];
        // A degree of phase per hertz is 1/360 of a turn per hertz: seconds of delay.
        const double secondsPerDegreeStep = -1.0 / (360.0 * dfHz);
        for (int i = 0; i < n; ++i)
            d[i] *= secondsPerDegreeStep;
    });
}

// Clamps every element to at most limit; LimitMinValue does the same from below, and a NaN element
// passes through both unchanged.
void LimitMaxValue(double* buffer, double limit, int n) {
    LimitValues(buffer, n, "CHArrayMath::LimitMaxValue",
                [limit](double v) { return v > limit ? limit : v; });
}

void LimitMinValue(double* buffer, double limit, int n) {
    LimitValues(buffer, n, "CHArrayMath::LimitMinValue",
                [limit](double v) { return v < limit ? limit : v; });
}

} // namespace CHArrayMath
