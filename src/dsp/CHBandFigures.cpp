#include "dsp/CHBandFigures.h"

#include "dsp/CHCArrayFD.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Decibels(float magnitude) {
    return 20.0 * std::log10(std::max(double(magnitude), 1e-300));
}

} // namespace

CHBandFigures MeasureBands(const CHCArrayFD& response, double passEdgeHz, double stopEdgeHz) {
    CHBandFigures figures{0.0, 0.0, 0, 0};
    const int count = response.GetNumPoints();
    if (count == 0) return figures;
    const CHComplex* points = response.GetData();
    const double referenceDb = Decibels(points[0].Magnitude());
    double passMin = std::numeric_limits<double>::infinity();
    double passMax = -passMin;
    double stopMax = -passMin;
    for (int i = 0; i < count; ++i) {
        const double f = response.GetStartFreq() + i * response.GetFreqIncrement();
        const double db = Decibels(points[i].Magnitude());
        if (f <= passEdgeHz) {
            passMin = std::min(passMin, db);
            passMax = std::max(passMax, db);
            ++figures.passPoints;
        }
        if (f >= stopEdgeHz) {
            stopMax = std::max(stopMax, db);
            ++figures.stopPoints;
        }
    }
    if (figures.passPoints > 0) figures.passRippleDb = passMax - passMin;
    if (figures.stopPoints > 0) figures.stopAttenuationDb = referenceDb - stopMax;
    return figures;
}
