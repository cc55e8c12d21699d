#pragma once

// The peer designer (Debian libad9361-dev) on the inputs it derives for a baseband rate, in this
// system's terms, for the comparison test and the design benchmark. Only built where the peer
// library was found (ZIRAZAR_HAVE_AD9361).
#include "design/CHAD936XChainDesign.h"
#include "design/CHAD936XCompensatedFIR.h"
#include "design/CHAD936XDesignLimits.h"
#include "models/ad936x/CHAD936XAnalogTuning.h"

#include <ad9361.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// One direction at one rate: the chain and requirements the peer derives, and its own inputs.
struct PeerProblem {
    CHAD936XDirection direction;
    filter_design_parameters parameters;
    CHAD936XBBConfig chain; // rates, stages, PLL and bandwidth; no FIR
    CHAD936XCompensationRequirements requirements;
    int maxTaps;
};

// The RF bandwidth field nearest twice the stop edge whose tuned divider is the peer's, so that
// the chip runs the analog section the peer designed for.
inline std::uint32_t PeerBandwidth(bool transmit, const filter_design_parameters& p) {
    const auto pll = static_cast<std::uint32_t>(p.PLL_rate);
    const auto wanted = static_cast<std::uint32_t>(2.0 * p.Fstop);
    std::uint32_t best = wanted;
    double bestDistance = 1e300;
    // The divider moves with the baseband bandwidth in steps of 10 kHz.
    for (std::uint32_t bb = 10000; bb <= 28000000; bb += 10000) {
        const std::uint32_t rf = 2 * bb + 10000;
        if (CHAD936XAnalogTuning::Divider(transmit, rf, pll) != static_cast<int>(p.caldiv))
            continue;
        const double distance = std::fabs(double(rf) - wanted);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = rf;
        }
    }
    return best;
}

inline int PeerStage(double factor) {
    return factor > 1.0 ? static_cast<int>(factor) : 0;
}

inline PeerProblem DerivePeerProblem(double rateHz, CHAD936XDirection direction) {
    filter_design_parameters tx{}, rx{};
    if (ad9361_calculate_rf_clock_chain_fdp(&tx, &rx, static_cast<unsigned long>(rateHz)) != 0)
        throw std::runtime_error("the peer derives no chain at " + std::to_string(rateHz));
    const bool transmit = direction == CHAD936XDirection::Transmit;
    PeerProblem problem{direction, transmit ? tx : rx, {}, {}, 0};
    const filter_design_parameters& p = problem.parameters;
    const CHAD936XStageFactors factors{static_cast<int>(p.FIR), PeerStage(p.HB1), PeerStage(p.HB2),
                                       PeerStage(p.HB3)};
    CHAD936XBBConfig& c = problem.chain;
    CHAD936XChainDesign::FillRates(c, direction, p.Rdata, factors);
    c.BBPLLRate = static_cast<std::uint32_t>(p.PLL_rate);
    if (transmit) {
        c.TxValid = c.TxAnalogValid = c.TxDigitalValid = true;
        c.TxBandwidth = PeerBandwidth(true, p);
    } else {
        c.RxValid = c.RxAnalogValid = c.RxDigitalValid = true;
        c.RxBandwidth = PeerBandwidth(false, p);
    }
    problem.requirements = {p.Fpass, p.Fstop, p.Apass, p.Astop, {}};
    problem.maxTaps = CHAD936XDesignLimits::MaxFIRTaps(
        direction, factors.fir, static_cast<std::uint32_t>(transmit ? c.DACRate : c.ADCRate),
        static_cast<std::uint32_t>(p.Rdata));
    return problem;
}

// The peer's design of problem (taps and gain as it delivers them).
inline CHAD936XQuantisedFIR RunPeer(const PeerProblem& problem) {
    filter_design_parameters p = problem.parameters;
    short taps[128] = {};
    int count = 0, gain = 0;
    if (ad9361_generate_fir_taps(&p, taps, &count, &gain) != 0)
        throw std::runtime_error("the peer designs nothing");
    return {std::vector<std::int16_t>(taps, taps + count), gain};
}

// Problem's chain with fir (either designer's).
inline CHAD936XBBConfig PeerChainWith(const PeerProblem& problem, const CHAD936XQuantisedFIR& fir) {
    CHAD936XBBConfig config;
    config.CopyFrom(&problem.chain);
    fir.InstallIn(config, problem.direction);
    return config;
}

inline CHAD936XDesignGrid PeerGrid(const PeerProblem& problem) {
    return CHAD936XDesignGrid::Make(
        CHAD936XDesignGrid::FIRClockHz(problem.chain, problem.direction),
        problem.requirements.passHz, problem.requirements.stopHz);
}

// The total's group delay, peak to peak over the pass band (ns), with fir, as the chain model
// runs it.
inline double MeasurePeerGroupDelay(const PeerProblem& problem, const CHAD936XQuantisedFIR& fir) {
    return CHAD936XTotalResponse::MeasureGroupDelay(PeerChainWith(problem, fir), problem.direction,
                                                    PeerGrid(problem))
        .totalPeakToPeakNs;
}

// The total of problem's chain with fir (either designer's), as the chain model runs it on the
// design grid of the problem's band.
inline CHBandFigures MeasurePeerTotal(CHAD936XCompensatedFIR& measurer, const PeerProblem& problem,
                                      const CHAD936XQuantisedFIR& fir) {
    return measurer.MeasureTotal(PeerChainWith(problem, fir), problem.direction, PeerGrid(problem));
}
