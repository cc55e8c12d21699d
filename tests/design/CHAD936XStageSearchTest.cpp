#include "design/CHAD936XStageSearch.h"
#include "core/CHError.h"
#include "design/CHAD936XDesignCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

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
    EXPECT_FALSE(CHAD936XStageSearch::Find({400e6, 400e6, {}, {}, {}, {}, {}}));
}

// Suggest Digital keeps the other page's choice where one of this page's verifies with it, and
// changes it only where none does.
TEST(CHAD936XStageSearch, SuggestDigitalVerifiesWithTheOtherPage) {
    using D = CHAD936XDirection;
    const struct {
        D direction;
        double rateHz;
        std::optional<CHAD936XOtherPage> other;
        CHAD936XStageFactors factors;
        std::optional<CHAD936XStageFactors> otherFactors;
    } cases[] = {
        // The plain rule's choices where they verify (40 Msps: DAC 320, ADC 640).
        {D::Transmit, 40e6, CHAD936XOtherPage{40e6, {2, 2, 2, 2}}, {2, 2, 2, 0}, {}},
        // The receiver's plain DEC3 (ADC 368.64) does not pair with DAC 245.76: by 4 instead.
        {D::Receive, 15.36e6, CHAD936XOtherPage{15.36e6, {2, 2, 2, 2}}, {4, 2, 2, 2}, {}},
        // An ADC of 800 Msps pairs with nothing: the receiver's stages change too.
        {D::Transmit,
         25e6,
         CHAD936XOtherPage{25e6, {4, 2, 2, 2}},
         {2, 2, 0, 3},
         CHAD936XStageFactors{2, 2, 2, 3}},
        // Alone, as if the other page ran at the same rate.
        {D::Transmit, 0.521e6, std::nullopt, {4, 2, 2, 3}, {}},
        // Above the chip's baseband range nothing verifies: the plain rule's choice stands.
        {D::Transmit, 100e6, std::nullopt, {2, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateHz);
        const CHAD936XDigitalSuggestion s =
            CHAD936XStageSearch::SuggestDigital(c.direction, c.rateHz, c.other);
        EXPECT_EQ(s.factors, c.factors);
        EXPECT_EQ(s.other, c.otherFactors);
    }
    const auto message = [](double rateHz) {
        try {
            CHAD936XStageSearch::SuggestDigital(D::Receive, rateHz, std::nullopt);
        } catch (const CHError& e) {
            return e.GetMessage();
        }
        return std::string();
    };
    EXPECT_EQ(message(0.3e6), "Unable to suggest a digital configuration.\nThe output sample "
                              "rate, 0.300000 Msps, is below the chip's minimum of 0.520833 Msps.");
    EXPECT_EQ(message(700e6), "Unable to suggest a digital configuration.");
}

} // namespace
