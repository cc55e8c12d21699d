/*
 * Turns a FIR clock and two band edges into a grid of kPoints steps, then measures a direction's
 * total response on it. Make validates the edges and fixes the last pass point and first stop
 * point. Magnitude has the calculator compute the total at the kHalf + 1 grid points, and Measure
 * splits that array at the grid's band points. MeasureGroupDelay models the chain twice, with and
 * without its FIR, and treats the difference as the FIR's own delay.
 */
#include "design/CHAD936XDesignGrid.h"

#include "core/CHError.h"
#include "models/ad936x/CHAD936XChainParts.h"

#include <algorithm>
#include <cmath>
#include <span>

CHAD936XDesignGrid CHAD936XDesignGrid::Make(double firClockHz, double passHz, double stopHz) {
    // Written as a negation so that a NaN clock is rejected too.
    if (!(firClockHz > 0.0)) throw CHError("Invalid sample rate.");
    CHAD936XDesignGrid grid;
    grid.firClockHz = firClockHz;
    grid.passHz = passHz;
    grid.stopHz = stopHz;
    // For example, a 61.44 MHz clock with a 20 MHz pass edge gives floor(5333.3) = 5333; a 25 MHz
    // stop edge gives ceil(6666.7) = 6667 on the next line.
    grid.lastPass = static_cast<int>(std::floor(kPoints * passHz / firClockHz));
    grid.firstStop = static_cast<int>(std::ceil(kPoints * stopHz / firClockHz));
    // Rejects a negative pass edge, overlapping bands, and a stop band that would start above
    // kHalf.
    if (!(grid.lastPass >= 0 && grid.lastPass < grid.firstStop && grid.firstStop <= kHalf))
        throw CHError("Invalid frequencies, pass band must be less than stop band.");
    return grid;
}

double CHAD936XDesignGrid::FIRClockHz(const CHAD936XBBConfig& config, CHAD936XDirection direction) {
    return direction == CHAD936XDirection::Transmit
               ? double(config.TxInputRate) * StageFactor(config.TxFIRFactor)
               : double(config.RxOutputRate) * StageFactor(config.RxFIRFactor);
}

namespace CHAD936XTotalResponse {

std::vector<double> Magnitude(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                              const CHAD936XDesignGrid& grid,
                              CHAD936XBBConfigResponse& calculator) {
    calculator.SetConfig(&config);
    calculator.SetFreqRangeType(CHAD936XBBConfigResponse::kRangeCustom);
    // A range up to clock / 2 with kHalf + 1 frequencies lines the result up one to one with grid
    // points 0 ... kHalf.
    calculator.SetCustomMaxFreq(grid.firClockHz / 2.0);
    calculator.SetAutoNumFreqs(false);
    calculator.SetNumFreqs(CHAD936XDesignGrid::kHalf + 1);
    calculator.Compute();
    const CHCArrayFD& total = direction == CHAD936XDirection::Transmit
                                  ? calculator.GetTxTotalResponse()
                                  : calculator.GetRxTotalResponse();
    std::vector<double> magnitude(CHAD936XDesignGrid::kHalf + 1);
    const CHComplex* h = total.GetData();
    for (int k = 0; k <= CHAD936XDesignGrid::kHalf; ++k)
        magnitude[k] = std::hypot(double(h[k].re), double(h[k].im));
    return magnitude;
}

CHBandFigures Measure(const std::vector<double>& magnitude, const CHAD936XDesignGrid& grid) {
    const std::span<const double> all(magnitude);
    const int count = static_cast<int>(magnitude.size());
    // Clamping to the array length keeps a short array from overrunning; the stop span is empty
    // when firstStop reaches count.
    const int passCount = std::min(grid.lastPass + 1, count);
    const int firstStop = std::min(grid.firstStop, count);
    // The DC magnitude is passed as the reference, or 0 for an empty array.
    return MeasureBandFigures(count ? magnitude[0] : 0.0, all.first(passCount),
                              all.subspan(firstStop));
}

GroupDelayFigures MeasureGroupDelay(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                                    const CHAD936XDesignGrid& grid) {
    const bool transmit = direction == CHAD936XDirection::Transmit;
    const double stepHz = grid.firClockHz / CHAD936XDesignGrid::kPoints;
    const int count = grid.lastPass + 1;
    const std::vector<double> total = CHAD936XChainMagnitude::GroupDelay(
        CHAD936XChainParts::Of(config, transmit, true), stepHz, count);
    const std::vector<double> withoutFIR = CHAD936XChainMagnitude::GroupDelay(
        CHAD936XChainParts::Of(config, transmit, false), stepHz, count);
    const auto spreadNs = [](const std::vector<double>& delay) {
        const auto [low, high] = std::minmax_element(delay.begin(), delay.end());
        return (*high - *low) * 1e9;
    };
    std::vector<double> fir(count);
    for (int k = 0; k < count; ++k)
        fir[k] = total[k] - withoutFIR[k];
    return {spreadNs(total), spreadNs(fir)};
}

} // namespace CHAD936XTotalResponse
