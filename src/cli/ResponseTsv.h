#pragma once

#include "dsp/CHCArrayFD.h"

#include <string>

// Writes one frequency response as tab-separated text: the header line
// "Frequency (Hz)\tReal\tImaginary\tMagnitude (dB)\tPhase (deg)\tGroup Delay (sec)" and one line
// per point (frequency "%.3f", real and imaginary "%.9e", dB and degrees "%.6f", group delay
// "%.9e"), in the C locale. The file is replaced only when complete. Throws CHError.
void WriteResponseTsv(const std::string& path, const CHCArrayFD& response);
