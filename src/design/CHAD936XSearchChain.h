#pragma once

#include "design/CHAD936XFIRQuantiser.h"
#include "design/CHAD936XRequirementSearch.h"
#include "dsp/CHBandFigures.h"
#include "dsp/CHRemezExchange.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

// The rates of one direction's stage choice, when the chip runs them.
struct CHAD936XSearchRates {
    CHAD936XBBConfig config; // rates and stage fields of the direction filled
    std::uint32_t converterHz = 0;
    std::uint32_t basebandHz = 0;
    std::uint32_t pllHz = 0;

    // None when the rates do not fit the configuration's fields, the converter runs outside its
    // range or no PLL multiple of it lies within the PLL's range.
    static std::optional<CHAD936XSearchRates> Of(CHAD936XDirection direction, double rateHz,
                                                 const CHAD936XStageFactors& factors);
    // The most taps the chip loads in both directions of the pair (0 when it does not accept the
    // pair: ADC neither DAC nor 2 x DAC, PLLs that differ, a by-3 stage on one side only, a
    // baseband rate outside the chip's range).
    static int PairBudget(const CHAD936XSearchRates& tx, const CHAD936XSearchRates& rx,
                          const CHAD936XStageFactors& txFactors,
                          const CHAD936XStageFactors& rxFactors);
};

// One direction's chain without its FIR, on the points where a design's total is judged: the
// pass band and the stop band on the design grid (16384 points over the FIR clock) up to half
// the FIR clock, or up to the baseband rate when the FIR runs at the baseband rate.
class CHAD936XSearchChain {
public:
    CHAD936XSearchChain(CHAD936XDirection direction, const CHAD936XDirectionRequirements& req,
                        const CHAD936XStageFactors& factors, std::uint32_t pllHz);

    CHAD936XDirection Direction() const { return m_direction; }
    bool Transmit() const { return m_direction == CHAD936XDirection::Transmit; }
    const CHAD936XStageFactors& Factors() const { return m_factors; }
    std::uint32_t PLLHz() const { return m_pllHz; }
    const CHAD936XDirectionRequirements& Requirements() const { return m_req; }
    int FIRRatio() const;

    // Why no FIR can meet the stop band on this chain (bands beyond the FIR's clock, images the
    // half-band stage leaves); none when taps may.
    std::optional<std::string> Unreachable();

    // |chain without FIR| at the judged points (pass band first, 1 at 0 Hz) for bandwidth field
    // bw; kept for the next call.
    const std::vector<double>& Magnitude(std::uint32_t bw);
    int PassCount() const { return m_passCount; }
    // cos(2 pi f) and cos(pi f) of the judged points, f in cycles per FIR sample: the pass band's
    // points, then the stop band's, each contiguous on the grid.
    std::span<const double> PassCosines() const;
    std::span<const double> StopCosines() const;
    double HalfCosine(int point) const;
    // The judged points the FIR is designed on (indices, every few of the dense grid within
    // half the FIR clock) and their frequencies in cycles per FIR sample.
    const std::vector<int>& DesignPoints() const { return m_designPoints; }
    const std::vector<double>& DesignFreqs() const { return m_designFreqs; }

    // The bandwidth fields to try, best first: the lowest cutoff whose compensation stays well
    // within the headroom, then a gentler one; the highest cutoff the chip tunes when even that
    // needs more.
    std::vector<std::uint32_t> SuggestedBandwidths() const;
    // Whether a design at bw may exceed the headroom: the user chose the cutoff, or the chip
    // tunes none higher.
    bool BoostExempt(std::uint32_t bw) const;
    // The FIR boost the chain asks at bw: the pass band's deepest droop below 0 Hz (dB).
    double PredictedBoostDb(std::uint32_t bw) const;
    // The lowest cutoff (Hz) whose predicted boost is at most limitDb; none when none is.
    std::optional<double> LowestCutoffWithin(double limitDb) const;
    std::uint32_t BandwidthOfCutoff(double cutoffHz) const;
    static double CutoffOfBandwidth(std::uint32_t bw) { return bw / 2.0; }
    // A first guess at the taps that meet at bw, a multiple of 16.
    int EstimateTaps(std::uint32_t bw);

private:
    // The lowest 10 kHz step of baseband bandwidth within the chip's range whose predicted boost
    // is at most limitDb; none when even the highest needs more.
    std::optional<std::uint32_t> LowestBandwidthWithin(double limitDb) const;

    CHAD936XDirection m_direction;
    CHAD936XDirectionRequirements m_req;
    CHAD936XStageFactors m_factors;
    std::uint32_t m_pllHz;
    CHAD936XBBConfig m_config;
    double m_clockHz = 0.0;
    std::optional<std::string> m_badBands;
    int m_passCount = 0;
    std::vector<int> m_points;     // grid indices, pass band first
    std::vector<double> m_digital; // the dense grid, 0 Hz at 1
    std::vector<int> m_designPoints;
    std::vector<double> m_designFreqs;
    std::map<std::uint32_t, std::vector<double>> m_magnitudes;
    mutable std::vector<std::uint32_t> m_suggested; // SuggestedBandwidths, once found
};

// How a measured design stands against its direction's requirements.
struct CHAD936XSearchJudgement {
    bool rippleMet = false;
    bool meets = false;     // both figures
    bool qualifies = false; // meets, with a boost the search may pick
    double margin = 0.0;    // the smaller of the two margins (dB; negative when short)
    // The margins of the pass band (dB of its deviation) and of the stop band.
    double rippleMarginDb = 0.0;
    double attenuationMarginDb = 0.0;
    double rippleMissDb = 0.0;
    double attenuationMissDb = 0.0;
    // Rank among designs: qualifying ones by margin, then those that keep the ripple by their
    // stop band, then the rest by ripple.
    double Score() const;
    // How far from meeting, ripple first: for choosing among designs that all miss.
    double Shortfall() const;
};

// One measured design.
struct CHAD936XSearchDesign {
    std::uint32_t bandwidthHz = 0;
    double stopTargetDb = 0.0;
    bool sound = false; // the exchange gave a design
    CHAD936XQuantisedFIR fir;
    CHBandFigures total{};
    double boostDb = 0.0;
    CHAD936XSearchJudgement judgement;

    int taps() const { return static_cast<int>(fir.taps.size()); }
};

// Designs, rounds and measures FIRs for search chains, each design once.
class CHAD936XSearchDesigner {
public:
    static constexpr int kMaxIterations = 40;

    CHAD936XSearchDesigner();
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    void Clear();
    int Count() const { return static_cast<int>(m_designs.size()); }

    // The weighted equiripple compensation of chain at bandwidth bw with numTaps taps, its stop
    // band weighted for stopTargetDb, rounded to 16 bits (the best of a few scalings) and
    // measured.
    const CHAD936XSearchDesign& Design(CHAD936XSearchChain& chain, std::uint32_t bw, int numTaps,
                                       double stopTargetDb);
    // Of the designs with numTaps taps at bw that trade stop band for ripple, the one that keeps
    // the ripple requirement with the deepest stop band (or misses the ripple least).
    const CHAD936XSearchDesign& Trade(CHAD936XSearchChain& chain, std::uint32_t bw, int numTaps);
    // Every design measured on chain.
    std::vector<const CHAD936XSearchDesign*> Of(const CHAD936XSearchChain& chain) const;

private:
    void Measure(CHAD936XSearchChain& chain, CHAD936XSearchDesign& design);

    CHRemezExchange m_engine;
    const std::atomic<bool>* m_cancel = nullptr;
    using Key = std::tuple<const CHAD936XSearchChain*, std::uint32_t, int, double>;
    std::map<Key, std::unique_ptr<CHAD936XSearchDesign>> m_designs;
    // Work buffers, reused from design to design.
    std::vector<double> m_amplitude, m_total, m_desired, m_weights;
    std::vector<float> m_taps, m_designed;
};
