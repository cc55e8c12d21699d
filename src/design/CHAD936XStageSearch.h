#pragma once

#include "design/CHAD936XChainDesign.h"

#include <optional>
#include <vector>

// Stage choices for both directions, for when the suggested ones do not verify.
struct CHAD936XStagePair {
    CHAD936XStageFactors transmit;
    CHAD936XStageFactors receive;
};

// What the search keeps fixed: the baseband rates (Hz) and, where the user gave them, the
// analog cutoffs (Hz) and tap counts; what is not given is taken as the pages suggest it.
struct CHAD936XStageSearchInput {
    double txRateHz = 40e6;
    double rxRateHz = 40e6;
    std::optional<double> txCutoffHz;
    std::optional<double> rxCutoffHz;
    std::optional<int> txNumCoeffs;
    std::optional<int> rxNumCoeffs;
    // Its RF bandwidth and data-port limits hold too.
    CHAD936XDevice device;
};

// The other design page as Suggest Digital sees it: its baseband rate (Hz) and its current
// stage choice.
struct CHAD936XOtherPage {
    double rateHz = 40e6;
    CHAD936XStageFactors factors;
};

// What Suggest Digital proposes for one page.
struct CHAD936XDigitalSuggestion {
    CHAD936XStageFactors factors; // for the page that asked
    // A new choice for the other page, when no choice of this page verifies with its current
    // one; none when the other page keeps what it has.
    std::optional<CHAD936XStageFactors> other;
};

namespace CHAD936XStageSearch {

// The stage choices of one direction in their fixed order of preference: the highest converter
// rate first; at equal rates FIR by 2, by 4, then by 1, then HB1, HB2 and HB3 by 2 before by 3
// before bypassed. The FIR is never bypassed (a filter file always loads it).
std::vector<CHAD936XStageFactors> Candidates();

// The first pair (transmitter choices outer, receiver inner, each in Candidates() order) whose
// rates, suggested or given cutoffs and tap counts pass CHAD936XDesignCheck::Verify; none when
// no pair does. No FIR is designed: the verification looks at counts, not taps.
std::optional<CHAD936XStagePair> Find(const CHAD936XStageSearchInput& input);

// Whether the pair, at the input's rates, cutoffs and tap counts, passes
// CHAD936XDesignCheck::Verify (as Find checks each pair).
bool Verifies(const CHAD936XStageSearchInput& input, const CHAD936XStagePair& pair);

// Suggest Digital for the page of direction at rateHz, with every later suggestion accepted on
// both pages. With the other page in view: this page's plain suggestion
// (CHAD936XChainDesign::SuggestDigital) or else the first candidate that verifies with the
// other page's current choice; else the first pair that verifies at the two rates, changing the
// other page's choice. Without the other page, or when its rate pairs with no choice of this
// page's: the plain suggestion when it verifies with itself at this rate both ways, else the
// first pair found at this rate both ways. Where nothing verifies the plain suggestion stands,
// except below the chip's lowest baseband rate, which is refused naming it; a rate too fast
// for any stage choice throws "Unable to suggest a digital configuration.".
CHAD936XDigitalSuggestion SuggestDigital(CHAD936XDirection direction, double rateHz,
                                         const std::optional<CHAD936XOtherPage>& other,
                                         const CHAD936XDevice& device = {});

} // namespace CHAD936XStageSearch
