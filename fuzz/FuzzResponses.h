#pragma once

// Checks on a computed chain response: the asked number of points (or none for a direction
// the configuration does not define) on a grid from 0 Hz, every value finite.
#include "FuzzSupport.h"
#include "dsp/CHCArrayFD.h"

#include <cmath>

namespace fuzz {

// The two grids each chain response is computed on: the converter range at a small count and
// the baseband range at a count that is not a power of two.
struct Grid {
    int rangeType; // the calculators' kRangeConverter (1) or kRangeBaseband (2)
    int numFreqs;
};
inline constexpr Grid kGrids[] = {{1, 64}, {2, 201}};

inline void CheckResponse(const CHCArrayFD& response, int numFreqs, bool defined) {
    if (!defined) {
        Require(response.GetNumPoints() == 0, "an undefined direction has no response");
        return;
    }
    Require(response.GetNumPoints() == numFreqs, "a response has the asked number of points");
    Require(response.GetStartFreq() == 0.0, "a response starts at 0 Hz");
    const CHComplex* values = response.GetData();
    for (int i = 0; i < numFreqs; ++i)
        Require(std::isfinite(values[i].re) && std::isfinite(values[i].im),
                "every response value is finite");
}

} // namespace fuzz
