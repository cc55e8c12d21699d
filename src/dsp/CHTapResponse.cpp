#include "dsp/CHTapResponse.h"

#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

#include <cmath>

namespace {

// Gives the transform's buffers back however the computation ends.
struct CZTBufferRelease {
    CHCZT& czt;
    ~CZTBufferRelease() { czt.ReleaseBuffers(); }
};

} // namespace

void CalcTapResponse(const float* taps, int numTaps, double startHz, double stepHz, int numFreqs,
                     double sampleRateHz, CHCZT& czt, CHCArrayFD& response) {
    const CZTBufferRelease release{czt};
    CHAlignedBuffer::Ptr<CHComplex> input(CHArrayMath::AllocComplex(numTaps));
    CHArrayMath::CopyArray(taps, input.get(), numTaps);
    czt.SetFreqParameters(startHz, stepHz, numFreqs);
    czt.SetTimeParameters(0.0, 1.0 / sampleRateHz, numTaps);
    czt.Initialize(CHCZT::kTimeToFreq);
    czt.Compute(input.get());
    // The transform divides by the number of taps; the response is the plain sum.
    CHAlignedBuffer::Ptr<CHComplex> scaled(CHArrayMath::AllocComplex(numFreqs));
    CHArrayMath::ArrayScalarMult(czt.GetOutput(), static_cast<float>(numTaps), scaled.get(),
                                 numFreqs);
    response.Set(scaled.get(), numFreqs, startHz, stepHz);
}

float TapResponseDb(const CHComplex& h) {
    const float magnitude = h.Magnitude();
    if (magnitude < 1e-10) return -200.0f;
    return 20.0f * std::log10(magnitude);
}
