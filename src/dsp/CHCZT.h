#pragma once

#include "dsp/CHComplex.h"
#include "dsp/CHFFT.h"

// Chirp-Z transform (Bluestein's method): a discrete Fourier sum between evenly spaced time and
// frequency grids of any length.
//   type 1 (time -> frequency), Nt inputs, Nf outputs:
//     X[k] = (1/Nt) sum_{n<Nt} x[n] exp(-j2pi (F0 + k dF)(T0 + n dT))
//   type 2 (frequency -> time), Nf inputs, Nt outputs:
//     x[k] = sum_{n<Nf} X[n] exp(+j2pi (F0 + n dF)(T0 + k dT))
// Order of use: SetTimeParameters and SetFreqParameters (any order), Initialize, Compute (once
// or more), GetOutput. Belongs to one thread at a time.
class CHCZT {
public:
    static constexpr int kTimeToFreq = 1;
    static constexpr int kFreqToTime = 2;

    CHCZT() = default;
    ~CHCZT();
    CHCZT(const CHCZT&) = delete;
    CHCZT& operator=(const CHCZT&) = delete;

    // Time of the first point t0Sec and step dtSec (s); numPoints >= 2. Changed parameters
    // require a new Initialize before the next Compute.
    void SetTimeParameters(double t0Sec, double dtSec, int numPoints);
    // First frequency f0Hz and step dfHz (Hz); numPoints >= 1. Changed parameters require a
    // new Initialize before the next Compute.
    void SetFreqParameters(double f0Hz, double dfHz, int numPoints);
    // Builds the chirps and kernel spectrum for the stored grids; type kTimeToFreq or
    // kFreqToTime. Call again whenever the parameters change.
    void Initialize(int type);
    // x: GetInputLength() points.
    void Compute(const CHComplex* x);
    // re, im: GetInputLength() values each, combined into complex points first; a null im
    // means imaginary parts of 0 (real input such as filter taps).
    void Compute(const float* re, const float* im);
    // Frees the buffers (the output too); the next Initialize allocates them again.
    void ReleaseBuffers();

    // GetOutputLength() points of the last Compute; null when the buffers are released.
    const CHComplex* GetOutput() const { return m_output; }
    // Nt for type 1, Nf for type 2.
    int GetInputLength() const { return m_inputLength; }
    // Nf for type 1, Nt for type 2.
    int GetOutputLength() const { return m_outputLength; }
    bool IsInitialized() const { return m_initialized; }

private:
    // Fills the kernel V and replaces it by its forward transform.
    void ComputeVArray(double p1);
    // The checks every Compute makes once its input pointer is known to be valid.
    void CheckReady() const;
    // The fast convolution of input-length points x into the output.
    void Transform(const CHComplex* x);

    bool m_initialized = false;
    int m_numTime = 0;
    int m_numFreq = 0;
    int m_convLength = 0;
    int m_inputLength = 0;
    int m_outputLength = 0;
    double m_t0 = 0.0;
    double m_dt = 0.0;
    double m_f0 = 0.0;
    double m_df = 0.0;
    int m_type = kTimeToFreq;
    CHFFT m_fft;
    CHComplex* m_output = nullptr;
    CHComplex* m_inputChirp = nullptr;  // B
    CHComplex* m_kernel = nullptr;      // V (spectrum)
    CHComplex* m_outputChirp = nullptr; // D
    CHComplex* m_work = nullptr;        // W
};
