#pragma once

#include "dsp/CHComplex.h"

#include <memory>

// Complex single-precision power-of-two FFT (FFTW) with zero padding. The transform set-up is
// rebuilt only when the order changes and the buffers only when the size changes, so repeated
// transforms of one size cost no planning or allocation. Belongs to one thread at a time;
// several objects may be used in different threads.
class CHFFT {
public:
    static constexpr int kForward = 1; // no scaling
    static constexpr int kInverse = 2; // scaled by 1/N

    CHFFT();
    ~CHFFT();
    CHFFT(const CHFFT&) = delete;
    CHFFT& operator=(const CHFFT&) = delete;

    // Transforms n >= 1 points of input, zero-padded to N (the smallest power of two >= n), out
    // of place; the N result points are read with GetOutput. Any direction other than kForward
    // or kInverse computes nothing and leaves the output as it was.
    void Compute(const CHComplex* input, int n, int direction);
    // Replaces the n points of data by their transform; n must be a power of two.
    void ComputeInPlace(CHComplex* data, int n, int direction);

    // GetSize() points of the last Compute; null before the first one.
    const CHComplex* GetOutput() const { return m_output; }
    // N: the transform length of the last call (1 for n < 2).
    int GetSize() const { return m_size; }
    // log2 N.
    int GetOrder() const { return m_order; }
    // n of the last call.
    int GetNumInputPoints() const { return m_numInput; }
    int GetDirection() const { return m_direction; }

private:
    struct Plans;
    // Sets n, direction, N and order for a call with n points.
    void SetLength(int n, int direction);
    // Builds the set-up for the current order unless it exists.
    void PrepareSetup();

    int m_direction = kForward;
    int m_numInput = 0;
    int m_size = 0;
    int m_order = 0;
    int m_bufferSize = 0;
    CHComplex* m_input = nullptr;
    CHComplex* m_output = nullptr;
    std::unique_ptr<Plans> m_plans;
};
