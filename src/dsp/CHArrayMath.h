#pragma once

#include "dsp/CHComplex.h"

#include <cstdint>

// Element-wise work on plain caller-owned buffers. Every routine checks its pointers first, then
// its count, and reports a failure as a CHError whose call stack ends with
// "CHArrayMath::<routine>". Counts are numbers of elements (not bytes). The source and
// destination of an out-of-place routine must not overlap unless the routine says so.
namespace CHArrayMath {

// --- Allocation: 64-byte aligned buffers, released with Free only. n must be 1 or more and the
// buffer at most 2^31 - 1 bytes; otherwise CHError code 1 ("CHArrayMath::Alloc...").
float* AllocFloat(int n);
double* AllocDouble(int n);
CHComplex* AllocComplex(int n);
// Releases a buffer from any Alloc routine; null is ignored.
void Free(void* buffer);

// --- Copies and conversions. n <= 0 does nothing (after the pointer checks).
void CopyArray(const float* src, float* dst, int n);
void CopyArray(const double* src, double* dst, int n);
void CopyArray(const CHComplex* src, CHComplex* dst, int n);
void CopyArray(const float* src, double* dst, int n);
// Real parts from src, imaginary parts 0.
void CopyArray(const float* src, CHComplex* dst, int n);
void CopyArray(const short* src, float* dst, int n);
// Interleaves real parts re and imaginary parts im.
void CopyArray(const float* re, const float* im, CHComplex* dst, int n);
// Saturates to -32768 ... 32767, then rounds to nearest, halfway cases to the even neighbour.
void CopyArray(const float* src, short* dst, int n);
// Saturates to the int32 range, then rounds to nearest, halfway cases to the even neighbour.
void CopyArray(const double* src, std::int32_t* dst, int n);

// --- Fills. ZeroFill with n <= 0 does nothing.
void ZeroFill(short* buffer, int n);
void ZeroFill(float* buffer, int n);
void ZeroFill(double* buffer, int n);
void ZeroFill(CHComplex* buffer, int n);
// Zeroes elements first ... last inclusive; last < first does nothing.
void ZeroFill(CHComplex* buffer, int first, int last);
// Every element becomes value; n < 1 is an error.
void ValueFill(CHComplex value, CHComplex* buffer, int n);

// --- Arithmetic; n < 1 is an error.
// a[i] = a[i] * b[i] (complex, in place).
void ArrayMult(CHComplex* a, const CHComplex* b, int n);
// out[i] = a[i] * b[i] (complex).
void ArrayMult(const CHComplex* a, const CHComplex* b, CHComplex* out, int n);
void ArrayScalarAdd(float* buffer, float value, int n);
void ArrayScalarAdd(double* buffer, double value, int n);
void ArrayScalarMult(float* buffer, float value, int n);
void ArrayScalarMult(double* buffer, double value, int n);
void ArrayScalarMult(const float* src, float value, float* dst, int n);
// dst[i] = src[i] * (value, 0); dst may be src.
void ArrayScalarMult(const CHComplex* src, float value, CHComplex* dst, int n);

// --- Reductions; n < 1 is an error. index (optional) receives the first index of the extreme.
// Sum accumulated in double precision, returned as float.
float Sum(const float* buffer, int n);
float FindMax(const float* buffer, int n, int* index = nullptr);
double FindMax(const double* buffer, int n);
// Largest |value| (the absolute value is returned).
float FindMaxAbs(const float* buffer, int n, int* index = nullptr);
float FindMin(const float* buffer, int n, int* index = nullptr);
double FindMin(const double* buffer, int n);

// --- Display transforms of complex data; n < 1 is an error.
// dst[i] = |src[i]|.
void Magnitude(const CHComplex* src, float* dst, int n);
// dst[i] = log10(src[i] + 10^floorExponent * 2.30258509299404) in single precision; work is a
// scratch buffer of n floats. A zero argument gives -inf, a negative one is CHError code 2.
void Log10(const float* src, float* dst, int n, float* work, double floorExponent);
// dst[i] = 20 log10(|src[i]| + 10^(floorDb / 20) * 2.30258509299404) (dB).
void LogMagdB20(const CHComplex* src, float* dst, int n, double floorDb);
// LogMagdB20 with floorDb - 10, plus 10 (dBm for a 1-ohm-normalised magnitude).
void LogMagdBm(const CHComplex* src, float* dst, int n, double floorDb);
// Phase in degrees, -180 ... 180.
void PhaseDeg(const CHComplex* src, float* dst, int n);
// Phase in degrees with jumps of more than 180 degrees between neighbours removed.
void UnwrapPhaseDeg(const CHComplex* src, float* dst, int n);
// Group delay in seconds from the unwrapped phase of points dfHz apart (dfHz > 0, else
// "Invalid frequency increment."). A single point has no neighbour: its delay is 0.
void GroupDelay(const CHComplex* src, double* dst, int n, double dfHz);
// Values above (below) limit become limit, in place.
void LimitMaxValue(double* buffer, double limit, int n);
void LimitMinValue(double* buffer, double limit, int n);

} // namespace CHArrayMath
