#include "design/CHAD936XStageSearch.h"
#include "design/CHAD936XDesignCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CHAD936XStageSearch, CandidatesRunFromTheHighestConverterRateAndNeverBypassTheFIR) {
    const std::vector<CHAD936XStageFactors> candidates = CHAD936XStageSearch::Candidates();
    ASSERT_EQ(candidates.size(), 36u);
    EXPECT_EQ(candidates.front(), (CHAD936XStageFactors{4, 2, 2, 3}));
    EXPECT_EQ(candidates.back(), (CHAD936XStageFactors{1, 0, 0, 0}));
    // Equal ratios (16): FIR by 2 before by 4.
    const auto at = [&](const CHAD936XStageFactors& f) {
        return std::find(candidates.begin(), candidates.end(), f) - candidates.begin();
    };
    EXPECT_LT(at({2, 2, 2, 2}), at({4, 2, 2, 0}));
    for (const CHAD936XStageFactors& f : candidates)
        EXPECT_NE(f.fir, 0);
}

// Ordinary rates whose suggestions do not verify have a setup that does.
TEST(CHAD936XStageSearch, FindsAVerifyingPairWhereTheSuggestionsFail) {
    const struct {
        double rateHz;
        CHAD936XStageFactors transmit;
        CHAD936XStageFactors receive;
    } cases[] = {
        {15.36e6, {2, 2, 2, 2}, {4, 2, 2, 2}}, // DAC 245.76, ADC 491.52 Msps
        {25e6, {2, 2, 0, 3}, {2, 2, 2, 3}},    // DAC 300, ADC 600 Msps
        {1e6, {4, 2, 2, 3}, {4, 2, 2, 3}},     // DAC = ADC = 48 Msps
        {0.521e6, {4, 2, 2, 3}, {4, 2, 2, 3}}, // DAC = ADC = 25.008 Msps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateHz);
        CHAD936XStageSearchInput input;
        input.txRateHz = input.rxRateHz = c.rateHz;
        const std::optional<CHAD936XStagePair> found = CHAD936XStageSearch::Find(input);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->transmit, c.transmit);
        EXPECT_EQ(found->receive, c.receive);
    }
}

TEST(CHAD936XStageSearch, GivenValuesAreKeptAndCanLeaveNoPair) {
    CHAD936XStageSearchInput input;
    // 128 taps at 61.44 Msps: at most (491.52 / 2) / 61.44 x 16 = 64 taps; nothing is faster.
    input.txRateHz = input.rxRateHz = 61.44e6;
    input.txNumCoeffs = input.rxNumCoeffs = 128;
    EXPECT_FALSE(CHAD936XStageSearch::Find(input));
    input.txNumCoeffs = input.rxNumCoeffs = 64;
    EXPECT_TRUE(CHAD936XStageSearch::Find(input));
    // A cutoff outside the analog limits fails whatever the stages.
    input.txCutoffHz = 0.5e6;
    EXPECT_FALSE(CHAD936XStageSearch::Find(input));
    // Too fast for any stage choice.
    EXPECT_FALSE(CHAD936XStageSearch::Find({400e6, 400e6, {}, {}, {}, {}}));
}

} // namespace
