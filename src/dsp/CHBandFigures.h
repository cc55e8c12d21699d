#pragma once

#include <span>

class CHCArrayFD;

// The two figures engineers compare a filter chain by, measured on a response's own grid.
struct CHBandFigures {
    double passRippleDb;      // peak to peak of the magnitude over the points f <= passEdgeHz
    double stopAttenuationDb; // 0 Hz gain over the largest magnitude of the points f >= stopEdgeHz
    int passPoints;           // points the figures were measured on
    int stopPoints;
};

// The figures of magnitudes already sorted into bands: reference is the 0 Hz magnitude. An empty
// band gives 0 for its figure and 0 points. Every measurement of a design's total goes through
// here, so a design is judged the same way wherever it is judged.
CHBandFigures MeasureBandFigures(double reference, std::span<const double> pass,
                                 std::span<const double> stop);

// The figures of a response: its points f <= passEdgeHz and f >= stopEdgeHz. A response without
// a point at 0 Hz takes its first point as the reference.
CHBandFigures MeasureBands(const CHCArrayFD& response, double passEdgeHz, double stopEdgeHz);
