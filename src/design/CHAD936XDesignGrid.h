#pragma once

#include "design/CHAD936XDesignLimits.h"
#include "dsp/CHBandFigures.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include <vector>

// The frequency grid on which a FIR is compensated for its chain and on which every design's
// total is measured as the chip runs it: kPoints steps over the FIR's own clock, the pass band
// at points 0 ... lastPass, the stop band at points firstStop ... kPoints / 2.
struct CHAD936XDesignGrid {
    static constexpr int kPoints = 16384;
    static constexpr int kHalf = kPoints / 2;

    double firClockHz = 0.0;
    double passHz = 0.0;
    double stopHz = 0.0;
    int lastPass = 0;  // floor(kPoints x pass edge / clock)
    int firstStop = 0; // ceil(kPoints x stop edge / clock)

    // Throws when the clock is not positive or the bands leave no point between them or no stop
    // band below half the clock.
    static CHAD936XDesignGrid Make(double firClockHz, double passHz, double stopHz);

    // The clock of the FIR of direction in config: the transmit input rate, or the receive output
    // rate, times the FIR's ratio.
    static double FIRClockHz(const CHAD936XBBConfig& config, CHAD936XDirection direction);

    // Frequency of point k in cycles per FIR sample.
    static double Normalised(int k) { return static_cast<double>(k) / kPoints; }
};

namespace CHAD936XTotalResponse {

// |total| of direction in config at the kHalf + 1 grid points 0, clock / kPoints, ..., clock / 2,
// computed by the chain model (with whatever FIR config holds), using calculator.
std::vector<double> Magnitude(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                              const CHAD936XDesignGrid& grid, CHAD936XBBConfigResponse& calculator);

// The figures of a magnitude given at the kHalf + 1 grid points.
CHBandFigures Measure(const std::vector<double>& magnitude, const CHAD936XDesignGrid& grid);

// How flat the delay of a direction is over the pass band (grid points 0 ... lastPass).
struct GroupDelayFigures {
    double totalPeakToPeakNs = 0.0; // the whole chain's, FIR included
    double firPeakToPeakNs = 0.0;   // the FIR's own (0 without a FIR)
};

// The group delay figures of direction in config (with whatever FIR it holds) as the chain
// model runs it (CHAD936XChainMagnitude::GroupDelay), on grid.
GroupDelayFigures MeasureGroupDelay(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                                    const CHAD936XDesignGrid& grid);

} // namespace CHAD936XTotalResponse
