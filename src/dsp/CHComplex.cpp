/*
 * Divides by multiplying with the conjugate over |b|². A zero or NaN |b|² yields (0, 0).
 */
#include "dsp/CHComplex.h"

CHComplex CHComplex::operator/(const CHComplex& b) const {
    const float d = b.re * b.re + b.im * b.im;
    if (!(d > 0.0f)) return {0.0f, 0.0f};
    return {(re * b.re + im * b.im) / d, (im * b.re - re * b.im) / d};
}
