#pragma once

// Independent verification of an exchange result: the weighted error of the delivered float
// taps, evaluated in double precision on the exchange's own dense grid, must equiripple at the
// deviation the exchange reports. An exchange that has lost its precision (typically when the
// best achievable error falls below about -175 dB) can report convergence for taps that do not
// meet this; this check catches it without trusting any of the exchange's arithmetic.
class CHEquirippleCheck {
public:
    // The grid as the exchange saw it: gridCos[g] = cos(2 pi f_g), and for even numTaps the
    // desired values and weights already divided and multiplied by cos(pi f_g) (the weighted
    // error is the same either way). taps: numTaps symmetric taps; numFunctions: r;
    // maxBandWeight: the largest weight before that change; deviation: the exchange's final
    // deviation. True when every tap is finite, no grid error exceeds the deviation by more
    // than the tolerance, and r + 1 grid errors of about the deviation's size alternate in sign.
    static bool Holds(const float* taps, int numTaps, int numFunctions, const double* gridCos,
                      const double* desired, const double* weight, int gridSize,
                      double maxBandWeight, double deviation);

    // Zero-phase amplitude of numTaps symmetric taps at the gridSize points x = cos(2 pi f),
    // divided by cos(pi f) when numTaps is even (the exchange's own form of the amplitude).
    static void Amplitude(const float* taps, int numTaps, const double* x, int gridSize,
                          double* amplitude);
};
