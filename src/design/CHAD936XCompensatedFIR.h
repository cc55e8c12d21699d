#pragma once

#include "design/CHAD936XDesignGrid.h"
#include "design/CHAD936XFIRQuantiser.h"
#include "design/CHAD936XTapPolish.h"
#include "dsp/CHRemezExchange.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include <atomic>
#include <optional>
#include <string>

// What a compensated design must reach in the total as the chip runs it.
struct CHAD936XCompensationRequirements {
    double passHz = 0.0;
    double stopHz = 0.0;
    double ripplePeakToPeakDb = 0.0; // > 0
    double attenuationDb = 0.0;      // > 0
    // The total's group delay, peak to peak over the pass band (ns, > 0); none: no requirement.
    std::optional<double> groupDelayNs;
};

// A compensated FIR, quantised, and the total it gives.
struct CHAD936XCompensatedResult {
    CHAD936XQuantisedFIR fir;
    // The total of the chain with these taps, measured on the design grid by the chain model.
    CHBandFigures total;
    CHAD936XTotalResponse::GroupDelayFigures groupDelay;
    bool meets = false; // every requirement reached
    // By how much the delivered design misses each requirement (dB, ns; 0 where it reaches it).
    double rippleMissDb = 0.0;
    double attenuationMissDb = 0.0;
    double groupDelayMissNs = 0.0;

    // Measures config (the chain with the delivered FIR) on grid as the chain model runs it and
    // sets the figures, the misses and meets.
    void Judge(const CHAD936XBBConfig& config, CHAD936XDirection direction,
               const CHAD936XDesignGrid& grid, const CHAD936XCompensationRequirements& wanted,
               CHAD936XBBConfigResponse& calculator);
};

// The FIR that makes the whole chain flat: a weighted equiripple design whose pass band is the
// inverse of the chain without the FIR (analog sections, converter and fixed stages, as the
// chain model computes them) and whose stop band is weighted by what the chain leaves there.
// The tap count steps down by 16 from the chip's maximum while the quantised design still
// meets both requirements; when even the maximum does not, it is delivered with its miss.
class CHAD936XCompensatedFIR {
public:
    // Exchange iterations allowed per tap count: the dense, unevenly weighted grid needs more
    // than a plain lowpass.
    static constexpr int kMaxIterations = 40;

    CHAD936XCompensatedFIR();

    // A flag another thread may set to stop Design before its next exchange: Design then throws
    // "Design cancelled.". Null (the default) for none.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    CHAD936XCompensatedFIR(const CHAD936XCompensatedFIR&) = delete;
    CHAD936XCompensatedFIR& operator=(const CHAD936XCompensatedFIR&) = delete;

    // chain: one complete direction (rates, stage factors, PLL rate, bandwidth; its FIR taps and
    // gain are ignored); maxTaps: the most taps the chip loads there (a multiple of 16).
    // Throws when the bands do not fit the FIR's clock or no count gives a sound design.
    CHAD936XCompensatedResult Design(const CHAD936XBBConfig& chain, CHAD936XDirection direction,
                                     const CHAD936XCompensationRequirements& requirements,
                                     int maxTaps);

    // The total of direction in config (with its FIR) as the chain model runs it, on grid.
    CHBandFigures MeasureTotal(const CHAD936XBBConfig& config, CHAD936XDirection direction,
                               const CHAD936XDesignGrid& grid);

    // "" when the result meets its requirements; otherwise a sentence saying by how much it
    // misses them with numTaps taps.
    static std::string MissNote(const CHAD936XCompensatedResult& result, int numTaps);

private:
    CHRemezExchange m_engine;
    CHAD936XTapPolish m_polish;
    const std::atomic<bool>* m_cancel = nullptr;
    CHAD936XBBConfigResponse m_calculator;
};
