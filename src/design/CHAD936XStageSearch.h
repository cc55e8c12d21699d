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

} // namespace CHAD936XStageSearch
