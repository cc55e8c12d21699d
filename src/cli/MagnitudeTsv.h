#pragma once

#include "dsp/CHCArrayFD.h"

#include <string>

// Writes a FIR response as two tab-separated columns under the header
// "Frequency (Hz)\tMagnitude (dB)": frequency "%.3f" and 20 log10 |H| "%.6f" with the -200 dB
// floor of the designers' response measurement, C locale. The file is replaced only when
// complete. Throws CHError.
void WriteMagnitudeTsv(const std::string& path, const CHCArrayFD& response);
