#pragma once

#include <string>

// The seven text layouts of FIR coefficient files, by format number:
//   0 "C array (float)"        1 "C array (integer)"       2 "Single column (float)"
//   3 "Single column (integer)" 4 "Double column (integer)" 5 "Comma separated (float)"
//   6 "Comma separated (integer)"
// Float taps are written with nine decimals, integer taps as signed decimals, C locale.
namespace CHFIRCoeffFile {

constexpr int kNumFormats = 7;

// The name shown for format 0 ... 6.
const char* FormatName(int format);
// True for the formats written from the 16-bit integer taps.
bool UsesIntegerTaps(int format);

// The file text of count >= 1 taps in format 0 ... 6: from taps (float formats) or intTaps
// (integer formats); the other pointer may be null.
std::string FormatCoeffs(int format, const float* taps, const short* intTaps, int count);

} // namespace CHFIRCoeffFile
