#pragma once

#include "design/CHAD936XCompensatedFIR.h"
#include "design/CHAD936XDesignGrid.h"
#include "design/CHAD936XFIRQuantiser.h"
#include "dsp/CHBandFigures.h"
#include "dsp/CHComplexChebyshevFIR.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include <atomic>
#include <complex>
#include <optional>
#include <utility>
#include <vector>

// The "Equalize phase" switch: off, the delay that flattens the group delay most (auto), or a
// delay asked for. The delay is the one the total keeps beyond the FIR's centre tap: about the
// analog sections' own, some tens of nanoseconds.
struct CHAD936XPhaseEqualisation {
    bool enabled = false;
    std::optional<double> delayNs; // none: auto
};

// One equalised design of a tap count: quantised, with its total's figures on the design grid.
struct CHAD936XEqualisedCandidate {
    CHAD936XQuantisedFIR fir;
    CHBandFigures figures{0.0, 0.0, 0, 0};
    double groupDelayPeakToPeakNs = 0.0; // the total's, over the pass band
    double delayNs = 0.0;                // the delay the target kept (see above)
};

// A FIR that makes the whole chain a flat magnitude and a flat group delay: its target is
// e^(-j 2 pi f tau) / H_c(f) in the pass band (H_c the chain without the FIR, complex: the
// analog sections' phase is what bends the delay) and 0 in the stop band, on the compensated
// design's grid and with its weights, so that the pass band's weighted error is the total's
// complex error against a pure delay. One joint complex Chebyshev design (CHComplexChebyshevFIR)
// gives real, asymmetric taps; tau is chosen by a search for the least group-delay variation of
// the result. The taps are rounded and scaled as every FIR of the chip (CHAD936XFIRQuantiser).
class CHAD936XEqualisedFIR {
public:
    CHAD936XEqualisedFIR() = default;
    CHAD936XEqualisedFIR(const CHAD936XEqualisedFIR&) = delete;
    CHAD936XEqualisedFIR& operator=(const CHAD936XEqualisedFIR&) = delete;

    // A flag another thread may set to stop Design: it then throws "Design cancelled.".
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // The problem: one direction of chain (rates, stages, PLL, bandwidth; its FIR is ignored) and
    // the band requirements. Throws when the bands do not fit the FIR's clock.
    void Prepare(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                 const CHAD936XCompensationRequirements& requirements);

    // How the pass band is weighed against the stop band: its magnitude error passScale (> 0)
    // times the requirements' weight, its phase error phaseEmphasis (>= 1) times tighter still.
    // Larger values give a flatter pass band or delay for a shallower stop band.
    struct Balance {
        double phaseEmphasis = 1.0;
        double passScale = 1.0;
    };

    // The design of numTaps taps (1 ... 128) with balance; delayNs none: the delay of least
    // variation.
    CHAD936XEqualisedCandidate Design(int numTaps, const Balance& balance,
                                      std::optional<double> delayNs);

    // The search: the equalised design with the fewest taps (a multiple of 16 up to maxTaps)
    // whose total meets every requirement of wanted as the chain model runs it, the pass band
    // weighed up by steps for a flatter delay while the stop band holds. Where even maxTaps
    // cannot, the design of maxTaps that misses least (the stop band and ripple kept first),
    // with its misses. delayNs as for Design.
    CHAD936XCompensatedResult DesignFor(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                                        const CHAD936XCompensationRequirements& wanted, int maxTaps,
                                        std::optional<double> delayNs);

    const CHAD936XDesignGrid& GetGrid() const { return m_grid; }
    // The delay the chain without the FIR has on average over the pass band (ns): where the
    // search for the best delay starts.
    double GetChainDelayNs() const { return m_chainDelayNs; }

private:
    // The points of the grid, pass band first, with what the design needs at each.
    struct Points {
        int passCount = 0;
        std::vector<double> freqs, weights, chainDelay; // chainDelay (s) at the pass points
        std::vector<std::complex<double>> chain;
        void Add(double f, double weight, std::complex<double> chainValue);
    };

    // The unrounded design for delay (FIR samples beyond its centre) into m_taps, on the
    // thinned points, and its total's group-delay peak to peak (s) there.
    double DesignAt(int numTaps, const Balance& balance, double delaySamples);
    // The total's group delay (s) over the pass band of taps (numTaps, any scale) at points.
    double GroupDelaySpread(const Points& points, const double* taps, int numTaps);
    CHAD936XEqualisedCandidate Measure(CHAD936XQuantisedFIR fir, double delaySamples);
    // The best design of numTaps for wanted over the pass-band scales; true when it meets all.
    std::pair<CHAD936XEqualisedCandidate, bool>
    BestOfCount(int numTaps, const CHAD936XCompensationRequirements& wanted,
                std::optional<double> delayNs);

    const std::atomic<bool>* m_cancel = nullptr;
    CHAD936XBBConfigResponse m_calculator;
    CHComplexChebyshevFIR m_engine;
    CHAD936XDirection m_direction = CHAD936XDirection::Receive;
    int m_firFactor = 1;
    CHAD936XDesignGrid m_grid;
    Points m_all;     // every grid point: where designs are measured
    Points m_thinned; // every m_stride-th and the band edges: where the design iterates
    std::vector<std::complex<double>> m_desired;
    double m_chainDelayNs = 0.0;
    std::vector<double> m_taps;
    // The design of least group-delay variation of the current search, and its delay.
    std::vector<double> m_bestTaps;
    double m_bestSpread = 0.0, m_bestDelay = 0.0;
    std::vector<std::complex<double>> m_response, m_moments;
};
