/*
 * Computes the frequency response of FIR taps with a chirp-z transform and measures it in dB.
 * CalcTapResponse copies the taps into a complex buffer, sets the frequency and time grids, runs
 * the transform and rescales its output into the response array. A guard object releases the
 * transform's buffers on every exit.
 */
#include "dsp/CHTapResponse.h"

#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

#include <cmath>
#include <vector>

namespace {

// Gives the transform's buffers back however the computation ends.
struct CZTBufferRelease {
    CHCZT& czt;
    ~CZTBufferRelease() { czt.ReleaseBuffers(); }
};

} // namespace

void CalcTapResponse(const float* taps, int numTaps, double startHz, double stepHz, int numFreqs,
                     double sampleRateHz, CHCZT& czt, CHCArrayFD& response) {
    // Made before any allocation, so a throw from an allocation or from the transform still
    // releases the buffers.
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
    // The floor keeps log10 finite when the gain is zero.
    if (magnitude < 1e-10) return -200.0f;
    return 20.0f * std::log10(magnitude);
}

CHTapFigures MeasureTapResponse(const CHComplex* response, int numFreqs, double stepHz,
                                double passFreqHz, double stopFreqHz) {
    CHTapFigures figures;
    std::vector<float> db(numFreqs);
    for (int i = 0; i < numFreqs; ++i)
        db[i] = TapResponseDb(response[i]);
    // Compared as doubles so that no edge overflows int.
    const double passIndex = std::trunc(passFreqHz / stepHz);
    // Example: stepHz 20 kHz and passFreqHz 8.2 MHz give index 410, so points 0 to 410 set the
    // ripple.
    if (passIndex > 0.0 && passIndex <= numFreqs - 1) {
        const int p = static_cast<int>(passIndex);
        figures.passbandRipple =
            (CHArrayMath::FindMax(db.data(), p + 1) - CHArrayMath::FindMin(db.data(), p + 1)) *
            0.5f;
    }
    // Example: stopFreqHz 11.8 MHz with a 20 kHz step gives 590 + 1 = 591, so with 1001 points the
    // maximum is taken over points 591 to 1000.
    const double stopIndex = std::trunc(stopFreqHz / stepHz) + 1.0;
    if (stopIndex >= 0.0 && stopIndex < numFreqs - 1) {
        const int q = static_cast<int>(stopIndex);
        figures.stopbandAtten = CHArrayMath::FindMax(db.data() + q, numFreqs - q);
    }
    return figures;
}
