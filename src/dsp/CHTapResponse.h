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
