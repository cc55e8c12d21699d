#pragma once

#include "dsp/CHAlignedBuffer.h"

// Taps of the standard pulse-shaping filters, raised cosine and root raised cosine, sampled at
// the sample rate around t = 0 (tap n / 2 lies at t = 0, integer halving), and their
// normalisation to unity gain at 0 Hz. The buffer is reallocated only when the count changes.
class CHFIR {
public:
    CHFIR() = default;
    CHFIR(const CHFIR&) = delete;
    CHFIR& operator=(const CHFIR&) = delete;

    // sampleRateHz and symbolRateHz in Hz; rollOff limited to 0 ... 1; numTaps >= 1.
    void MakeRaisedCosineTaps(double sampleRateHz, double symbolRateHz, double rollOff,
                              int numTaps);
    // As above; rollOff is taken as given (0 gives a plain sinc).
    void MakeRootRaisedCosineTaps(double sampleRateHz, double symbolRateHz, double rollOff,
                                  int numTaps);
    // Scales the held taps so that they sum to 1.
    void NormalizeTaps();

    int GetCount() const { return m_count; }
    // GetCount() taps; null before the first generator call.
    const float* GetTaps() const { return m_taps.get(); }

private:
    // Tap i samples impulse(t) at t = (i - numTaps / 2) / sampleRateHz.
    template <typename Impulse>
    void MakeTaps(double sampleRateHz, int numTaps, const char* name, Impulse impulse);

    int m_count = 0;
    CHAlignedBuffer::Ptr<float> m_taps;
};
