/*
 * Builds the whole tab-separated text in memory, one line per response point after a header. It
 * then hands the text to ReplaceFileContents and turns a false result into CHError.
 */
#include "cli/MagnitudeTsv.h"

#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "dsp/CHTapResponse.h"

#include <cstdio>

void WriteMagnitudeTsv(const std::string& path, const CHCArrayFD& response) {
    const int count = response.GetNumPoints();
    const CHComplex* points = response.GetData();
    std::string text = "Frequency (Hz)\tMagnitude (dB)\n";
    char line[128];
    for (int i = 0; i < count; ++i) {
        // Point i lies at the start frequency plus i increments. For example, a start of 0 and an
        // increment of 20000 Hz put point 3 at 60000 Hz.
        const double frequencyHz = i * response.GetFreqIncrement() + response.GetStartFreq();
        // The length returned by snprintf says how much of the 128-byte buffer to append.
        const int length = std::snprintf(line, sizeof line, "%.3f\t%.6f\n", frequencyHz,
                                         static_cast<double>(TapResponseDb(points[i])));
        text.append(line, static_cast<std::size_t>(length));
    }
    if (!CHFileUtils::ReplaceFileContents(path, text))
        throw CHError("Error writing response file \"" + path + "\".", "WriteMagnitudeTsv");
}
