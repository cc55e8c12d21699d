#pragma once

#include "design/CHAD936XFIRQuantiser.h"

#include <vector>

// Stop-band depth bought back from the rounding of 16-bit taps. Rounding spreads an error floor
// over the stop band; moving symmetric tap pairs by one step, one or two pairs at a time, where
// that lowers the stop band's peak without widening the pass band's ripple beyond a limit, takes
// back part of it (0.2 to 1.3 dB on 64 to 128 taps).
// Each move is weighed in one pass over the points (the response is updated, not recomputed), so
// many sweeps are cheap. The work memory is kept from one run to the next.
class CHAD936XTapPolish {
public:
    // Where the total is measured: at point i it is |FIR amplitude at freqs[i]| / |amplitude at
    // 0 Hz| x chain[i]; the first passCount points are the pass band's (the first of them at
    // 0 Hz), the rest the stop band's. freqs in cycles per FIR sample.
    struct Points {
        const std::vector<double>& freqs;
        const std::vector<double>& chain;
        int passCount;
    };

    // Moves tap pairs of fir while the stop band's peak falls and the pass band's ripple
    // (peak to peak, dB) stays within rippleLimitDb, for at most maxSweeps sweeps over the pairs.
    // Returns whether any tap moved.
    bool Run(const Points& points, CHAD936XQuantisedFIR& fir, double rippleLimitDb, int maxSweeps);

private:
    // deltaA steps of pair A and deltaB of pair B (a single pair: B = A, deltaB = 0).
    struct Move {
        int pairA = 0, deltaA = 0, pairB = 0, deltaB = 0;
    };

    // Applies move to the amplitude when it lowers the stop band's peak below stopPeak (set to the
    // new peak) and keeps the ripple (peak to peak, dB) within rippleLimitDb; false otherwise.
    bool TryMove(const Points& points, const Move& move, double rippleLimitDb, double& stopPeak);

    // Fills m_steps: row p is what a unit step of pair p adds to the amplitude at each point.
    void MakeSteps(const Points& points, int numTaps);
    const double* Step(int pair) const;

    std::vector<double> m_steps; // pairs x points, row-major
    std::vector<double> m_amplitude, m_trial;
};
