/*
 * Measures pass-band ripple and stop-band attenuation in dB. MeasureBands sorts a response's
 * magnitudes into the two bands by the frequency of each point, then hands them to
 * MeasureBandFigures with the first point's magnitude as the reference.
 */
#include "dsp/CHBandFigures.h"

#include "dsp/CHCArrayFD.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Decibels(double magnitude) {
    // Clamping at 1e-300 turns a zero magnitude into -6000 dB instead of -inf, so the differences
    // of two figures stay finite.
    return 20.0 * std::log10(std::max(magnitude, 1e-300));
}

} // namespace

CHBandFigures MeasureBandFigures(double reference, std::span<const double> pass,
                                 std::span<const double> stop) {
    CHBandFigures figures{0.0, 0.0, static_cast<int>(pass.size()), static_cast<int>(stop.size())};
    if (!pass.empty()) {
        const auto [low, high] = std::minmax_element(pass.begin(), pass.end());
        figures.passRippleDb = Decibels(*high) - Decibels(*low);
    }
    if (!stop.empty())
        figures.stopAttenuationDb =
            Decibels(reference) - Decibels(*std::max_element(stop.begin(), stop.end()));
    return figures;
}

CHBandFigures MeasureBands(const CHCArrayFD& response, double passEdgeHz, double stopEdgeHz) {
    const int count = response.GetNumPoints();
    if (count == 0) return {0.0, 0.0, 0, 0};
    const CHComplex* points = response.GetData();
    std::vector<double> pass, stop;
    for (int i = 0; i < count; ++i) {
        const double f = response.GetStartFreq() + i * response.GetFreqIncrement();
        const double magnitude = points[i].Magnitude();
        // Both tests can hold for one point when stopEdgeHz <= passEdgeHz; that point then counts
        // in both bands.
        if (f <= passEdgeHz) pass.push_back(magnitude);
        if (f >= stopEdgeHz) stop.push_back(magnitude);
    }
    return MeasureBandFigures(points[0].Magnitude(), pass, stop);
}
