/*
 * Builds the whole response table in memory from the response's frequency, complex point,
 * magnitude, phase and group-delay arrays, then writes it through the file utilities in a single
 * call and turns a failed write into a CHError that names the path.
 */
#include "cli/ResponseTsv.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"

#include <cstdio>

void WriteResponseTsv(const std::string& path, const CHCArrayFD& response) {
    CHCallGuard("WriteResponseTsv", [&] {
        // Each derived array is read with the same index i as the complex points from GetData(),
        // from 0 up to GetNumPoints(), so row i of the table describes one point.
        const auto frequencyHz = response.MakeCopyOfFreq();
        const auto magnitudeDb = response.MakeCopyOfMagdB20();
        const auto phaseDeg = response.MakeCopyOfPhaseDeg();
        const auto groupDelaySec = response.MakeCopyOfGroupDelay();
        const int count = response.GetNumPoints();
        const CHComplex* points = response.GetData();

        std::string text =
            "Frequency (Hz)\tReal\tImaginary\tMagnitude (dB)\tPhase (deg)\tGroup Delay (sec)\n";
        // Reserves an estimated 96 bytes per row; a longer row only makes the string grow.
        text.reserve(text.size() + static_cast<std::size_t>(count) * 96);
        char line[256];
        for (int i = 0; i < count; ++i) {
            const int length = std::snprintf(
                line, sizeof line, "%.3f\t%.9e\t%.9e\t%.6f\t%.6f\t%.9e\n",
                frequencyHz->GetData()[i], points[i].re, points[i].im, magnitudeDb->GetData()[i],
                phaseDeg->GetData()[i], groupDelaySec->GetData()[i]);
            // Appends exactly the characters that snprintf reports, without the terminating zero.
            text.append(line, static_cast<std::size_t>(length));
        }
        if (!CHFileUtils::ReplaceFileContents(path, text))
            throw CHError("Error writing response file \"" + path + "\".");
    });
}
