#pragma once

#include "design/CHAD936XChainDesign.h"
#include "design/CHAD936XFIRQuantiser.h"
#include "dsp/CHBandFigures.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

// What one direction must reach in its total, as the chip runs the saved file, and what the
// user fixed of its chain.
struct CHAD936XDirectionRequirements {
    double rateHz = 0.0; // transmit input or receive output rate
    double passHz = 0.0;
    double stopHz = 0.0;
    double ripplePeakToPeakDb = 0.0;             // > 0
    double attenuationDb = 0.0;                  // > 0
    std::optional<CHAD936XStageFactors> factors; // none: searched
    std::optional<double> cutoffHz;              // the pages' cutoff; none: searched
    // The highest cutoff the device takes: half its largest RF bandwidth (10 MHz on the AD9363).
    double maxCutoffHz = std::numeric_limits<double>::infinity();
};

struct CHAD936XSearchRequest {
    CHAD936XDirectionRequirements transmit;
    CHAD936XDirectionRequirements receive;
    std::optional<int> numTaps; // the file's tap count; none: searched

    const CHAD936XDirectionRequirements& Of(CHAD936XDirection direction) const {
        return direction == CHAD936XDirection::Transmit ? transmit : receive;
    }
};

// One direction of the delivered design.
struct CHAD936XDirectionDesign {
    CHAD936XStageFactors factors;
    double cutoffHz = 0.0;         // the pages' cutoff: half the RF bandwidth field
    std::uint32_t bandwidthHz = 0; // the RF bandwidth field
    CHAD936XQuantisedFIR fir;      // as designed; the file pads it to the common count
    // The total with these taps as the chip runs them (16-bit taps, its gain setting, the tuned
    // analog corners, every stage), from 0 Hz to half the FIR clock or the baseband rate,
    // whichever is higher: a FIR that runs at the baseband rate leaves the band above half of
    // it to the half-band stage, which folds it onto the output.
    CHBandFigures total{};
    // The FIR's largest gain in the pass band over its gain at 0 Hz (dB).
    double firBoostDb = 0.0;
    bool meets = false;
    double rippleMissDb = 0.0; // by how much it misses each requirement (dB, 0 where it meets)
    double attenuationMissDb = 0.0;
    // Why this chain: "FIR x2: meets with 80 taps; FIR x4 needs more than 128".
    std::string choice;
    // An explicit cutoff that needs more than kMaxBoostDb of compensation: the boost and the
    // lowest cutoff that keeps it within; "" otherwise.
    std::string boostNote;
};

struct CHAD936XSearchResult {
    CHAD936XDirectionDesign transmit;
    CHAD936XDirectionDesign receive;
    std::uint32_t bbPLLRateHz = 0;
    int numTaps = 0; // the file's count, both directions
    bool meets = false;
    int designsMeasured = 0;

    const CHAD936XDirectionDesign& Of(CHAD936XDirection direction) const {
        return direction == CHAD936XDirection::Transmit ? transmit : receive;
    }
};

// Designs both directions for what the engineer asks: every chain the chip accepts (FIR by 1, 2
// or 4, the half-band stages, DAC = ADC or ADC / 2, one baseband PLL, the loading rules' tap
// limits, one tap count in the file), the analog cutoff of each direction within what the chip
// tunes and the tap count in steps of 16. Every candidate is judged after 16-bit rounding on the
// chain the chip runs. It delivers the design that meets both directions' requirements with the
// fewest taps, then the largest margin; when none does, the one that keeps the ripple
// requirement with the deepest stop band, saying by how much the stop band misses.
class CHAD936XRequirementSearch {
public:
    // The most the FIR may lift its pass band above its gain at 0 Hz for a cutoff the search
    // picks: beyond it the taps spend their range on compensation instead of the signal.
    static constexpr double kMaxBoostDb = 6.0;

    CHAD936XRequirementSearch();
    ~CHAD936XRequirementSearch();
    CHAD936XRequirementSearch(const CHAD936XRequirementSearch&) = delete;
    CHAD936XRequirementSearch& operator=(const CHAD936XRequirementSearch&) = delete;

    // A flag another thread may set: Run then throws "Design cancelled." before its next design.
    void SetCancelFlag(const std::atomic<bool>* cancel);
    // Called with the share of the work done (0 ... 1) as the search goes.
    void SetProgress(std::function<void(double)> progress);

    // Throws when no chain the chip accepts runs the rates (or the fixed choices), or when the
    // bands do not fit a FIR clock.
    CHAD936XSearchResult Run(const CHAD936XSearchRequest& request);

    // "" for a design that meets; otherwise what it misses with numTaps taps and what it reaches.
    static std::string MissNote(const CHAD936XDirectionDesign& design, int numTaps);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
