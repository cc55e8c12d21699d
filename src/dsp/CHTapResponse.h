#pragma once

#include "dsp/CHCArrayFD.h"
#include "dsp/CHCZT.h"

// Frequency response of numTaps FIR taps (numTaps >= 2) sampled at sampleRateHz, on numFreqs
// points from startHz, stepHz apart, computed with czt and stored in response with that axis.
// The transform's buffers are released afterwards, also when it fails.
void CalcTapResponse(const float* taps, int numTaps, double startHz, double stepHz, int numFreqs,
                     double sampleRateHz, CHCZT& czt, CHCArrayFD& response);

// 20 log10 |h| in single precision, or -200 when |h| < 1e-10 (dB).
float TapResponseDb(const CHComplex& h);

// The lowpass designers' measurements of a response of numFreqs points stepHz apart from 0 Hz:
// half the peak-to-peak gain over the points 0 ... passFreqHz / stepHz (truncated; measured only
// when that index is above 0 and on the grid) and the largest gain from the point after
// stopFreqHz on (measured only when that point is before the last one), both in dB; 0 when not
// measured.
struct CHTapFigures {
    float passbandRipple = 0.0f;
    float stopbandAtten = 0.0f;
};
CHTapFigures MeasureTapResponse(const CHComplex* response, int numFreqs, double stepHz,
                                double passFreqHz, double stopFreqHz);
