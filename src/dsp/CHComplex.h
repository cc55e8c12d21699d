#pragma once

#include <cmath>
#include <type_traits>

// One complex sample: two 32-bit floats, real part first, 8 bytes, no padding. Buffers of it are
// handed to FFTW as fftwf_complex, so the layout must stay exactly this.
struct CHComplex {
    float re = 0.0f;
    float im = 0.0f;

    CHComplex() = default;
    // From any two real numbers (float, double, integer); each part is narrowed to float.
    template <typename R, typename I>
    requires std::is_arithmetic_v<R> && std::is_arithmetic_v<I>
    constexpr CHComplex(R real, I imag)
        : re(static_cast<float>(real)), im(static_cast<float>(imag)) {}

    // |z|: re² + im² in single precision, its square root taken in double and returned as float.
    float Magnitude() const {
        return static_cast<float>(std::sqrt(static_cast<double>(re * re + im * im)));
    }

    CHComplex operator-(const CHComplex& b) const { return {re - b.re, im - b.im}; }
    CHComplex operator*(const CHComplex& b) const {
        return {re * b.re - im * b.im, im * b.re + re * b.im};
    }
    // a / b; a divisor of zero magnitude gives (0, 0) rather than infinities.
    CHComplex operator/(const CHComplex& b) const;
};

static_assert(sizeof(CHComplex) == 8, "CHComplex must be two packed floats");
