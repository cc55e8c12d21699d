/*
 * Measures the response of the 16-bit integer taps rather than the float ones: they are copied
 * into a temporary float buffer, scaled by 1/65536, and handed to the base class's measurement
 * after the settings are checked.
 */
#include "dsp/CHLowPassFIRDesignV2.h"

#include "core/CHCallGuard.h"
#include "dsp/CHAlignedBuffer.h"
#include "dsp/CHArrayMath.h"

void CHLowPassFIRDesignV2::CalcIntResponse(double startHz, double stopHz, int nFreqs,
                                           double passFreqHz, double stopFreqHz,
                                           double sampleRateHz) {
    CHCallGuard("CHLowPassFIRDesignV2::CalcIntResponse", [&] {
        CheckResponseSettings(startHz, stopHz, nFreqs, passFreqHz, stopFreqHz, sampleRateHz);
        const int n = GetNumTaps();
        // The stored float taps stay untouched; this buffer is freed on return, including when a
        // check throws.
        CHAlignedBuffer::Ptr<float> taps(CHArrayMath::AllocFloat(n));
        CHArrayMath::CopyArray(GetIntCoeffs(), taps.get(), n);
        CHArrayMath::ArrayScalarMult(taps.get(), 1.0f / 65536.0f, n);
        MeasureResponseOf(taps.get(), startHz, stopHz, nFreqs, passFreqHz, stopFreqHz,
                          sampleRateHz);
    });
}
