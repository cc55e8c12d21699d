#pragma once

class CHCArrayFD;

// The two figures engineers compare a filter chain by, measured on a response's own grid.
struct CHBandFigures {
    double passRippleDb;      // peak to peak of the magnitude over the points f <= passEdgeHz
    double stopAttenuationDb; // 0 Hz gain over the largest magnitude of the points f >= stopEdgeHz
    int passPoints;           // points the figures were measured on
    int stopPoints;
};

// An empty band gives 0 for its figure and 0 points. A response without a point at 0 Hz takes
// its first point as the reference.
CHBandFigures MeasureBands(const CHCArrayFD& response, double passEdgeHz, double stopEdgeHz);
