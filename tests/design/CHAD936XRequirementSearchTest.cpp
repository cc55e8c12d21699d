// The search for the requirement: it meets wherever a design it measured meets, a looser request
// never gets a design that misses what a tighter one met, and what it delivers is what the chip
// runs.
#include "design/CHAD936XRequirementSearch.h"

#include "core/CHError.h"
#include "design/CHAD936XDesignGrid.h"
#include "models/ad936x/CHAD936XBBConfigResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

CHAD936XDirectionRequirements Direction(double rateHz, double passHz, double stopHz,
                                        double ripplePeakToPeakDb, double attenuationDb) {
    CHAD936XDirectionRequirements d;
    d.rateHz = rateHz;
    d.passHz = passHz;
    d.stopHz = stopHz;
    d.ripplePeakToPeakDb = ripplePeakToPeakDb;
    d.attenuationDb = attenuationDb;
    return d;
}

bool Meets(const CHAD936XDirectionDesign& d, const CHAD936XDirectionRequirements& req) {
    return d.total.passRippleDb <= req.ripplePeakToPeakDb &&
           d.total.stopAttenuationDb >= req.attenuationDb;
}

// A family of requests that differ in one requirement, from the tightest to the loosest.
struct Family {
    const char* name;
    double rateHz, passHz, stopHz;
    std::vector<double> ripplesPeakToPeakDb; // both directions
    std::vector<double> rxAttenuationsDb;
    double txAttenuationDb;
};

CHAD936XSearchRequest Request(const Family& f, double ripple, double rxAttenuation) {
    return {Direction(f.rateHz, f.passHz, f.stopHz, ripple, f.txAttenuationDb),
            Direction(f.rateHz, f.passHz, f.stopHz, ripple, rxAttenuation), std::nullopt};
}

} // namespace

TEST(RequirementSearch, LooserRequestsNeverGetWorseAnswers) {
    // Ripple swept at one attenuation and attenuation at one ripple, at rates whose chains meet
    // the middle of each sweep with few taps to spare.
    const Family families[] = {
        {"30.72 Msps, 9 / 11 MHz",
         30.72e6,
         9e6,
         11e6,
         {0.08, 0.1, 0.12, 0.14, 0.16, 0.2},
         {90, 86, 82},
         88.0},
        {"7.68 Msps, 2.25 / 2.75 MHz",
         7.68e6,
         2.25e6,
         2.75e6,
         {0.04, 0.08, 0.12, 0.2},
         {92, 86, 80},
         85.0},
    };
    CHAD936XRequirementSearch search;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        struct Answer {
            CHAD936XSearchRequest request;
            CHAD936XSearchResult result;
        };
        std::vector<Answer> answers;
        for (const double ripple : f.ripplesPeakToPeakDb)
            for (const double attenuation : f.rxAttenuationsDb) {
                const CHAD936XSearchRequest request = Request(f, ripple, attenuation);
                answers.push_back({request, search.Run(request)});
            }
        for (const Answer& a : answers) {
            // A design is delivered as meeting exactly when its figures meet.
            for (const CHAD936XDirection d :
                 {CHAD936XDirection::Transmit, CHAD936XDirection::Receive})
                EXPECT_EQ(a.result.Of(d).meets, Meets(a.result.Of(d), a.request.Of(d)));
            EXPECT_EQ(a.result.meets,
                      CHAD936XRequirementSearch::MissNote(a.result.transmit, 0).empty() &&
                          CHAD936XRequirementSearch::MissNote(a.result.receive, 0).empty());
        }
        for (const Answer& tight : answers)
            for (const Answer& loose : answers) {
                const bool looser =
                    loose.request.receive.ripplePeakToPeakDb >=
                        tight.request.receive.ripplePeakToPeakDb &&
                    loose.request.receive.attenuationDb <= tight.request.receive.attenuationDb;
                if (!looser) continue;
                SCOPED_TRACE("ripple " + std::to_string(tight.request.receive.ripplePeakToPeakDb) +
                             " / " + std::to_string(loose.request.receive.ripplePeakToPeakDb) +
                             ", attenuation " +
                             std::to_string(tight.request.receive.attenuationDb) + " / " +
                             std::to_string(loose.request.receive.attenuationDb));
                // What a tighter request met, a looser one meets, with no more taps.
                if (tight.result.meets) {
                    EXPECT_TRUE(loose.result.meets);
                    EXPECT_LE(loose.result.numTaps, tight.result.numTaps);
                }
                // A looser request's design that meets the tighter request means the tighter
                // one had a meeting design within reach.
                if (Meets(loose.result.transmit, tight.request.transmit) &&
                    Meets(loose.result.receive, tight.request.receive)) {
                    EXPECT_TRUE(tight.result.meets);
                }
            }
    }
}

TEST(RequirementSearch, DeliversWhatTheChipRunsAndKeepsTheRippleWhereNothingMeets) {
    // The peer designer's own requirements (pass band a third of the rate, stop band 1.25 times
    // that, +/-0.25 dB, 80 dB) from the chip's lowest rate to its highest.
    const double rates[] = {0.521e6, 1.92e6, 7.68e6, 15.36e6, 30.72e6, 61.44e6};
    CHAD936XRequirementSearch search;
    CHAD936XBBConfigResponse calculator;
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        const CHAD936XDirectionRequirements d =
            Direction(rate, rate / 3.0, 1.25 * rate / 3.0, 0.5, 80.0);
        const CHAD936XSearchResult result = search.Run({d, d, std::nullopt});
        EXPECT_EQ(result.numTaps % 16, 0);
        for (const CHAD936XDirection direction :
             {CHAD936XDirection::Transmit, CHAD936XDirection::Receive}) {
            const CHAD936XDirectionDesign& design = result.Of(direction);
            // Where it misses, the ripple holds and the note says by how much the stop band
            // misses.
            EXPECT_EQ(design.rippleMissDb, 0.0);
            if (!design.meets) {
                EXPECT_NE(CHAD936XRequirementSearch::MissNote(design, result.numTaps)
                              .find("dB of stop-band attenuation"),
                          std::string::npos);
            }
            EXPECT_LE(design.firBoostDb, CHAD936XRequirementSearch::kMaxBoostDb);
            // The chain model of the response calculator agrees with the search's figures.
            CHAD936XBBConfig config;
            CHAD936XChainDesign::FillRates(config, direction, rate, design.factors);
            config.BBPLLRate = result.bbPLLRateHz;
            const int n = static_cast<int>(design.fir.taps.size());
            if (direction == CHAD936XDirection::Transmit) {
                config.TxValid = config.TxAnalogValid = config.TxDigitalValid = true;
                config.SetTxFIRTaps(design.fir.taps.data(), n);
                config.TxFIRGain = design.fir.gainDb;
                config.TxBandwidth = design.bandwidthHz;
            } else {
                config.RxValid = config.RxAnalogValid = config.RxDigitalValid = true;
                config.SetRxFIRTaps(design.fir.taps.data(), n);
                config.RxFIRGain = design.fir.gainDb;
                config.RxBandwidth = design.bandwidthHz;
            }
            if (StageFactor(design.factors.fir) == 1) continue; // judged beyond that grid
            const CHAD936XDesignGrid grid = CHAD936XDesignGrid::Make(
                CHAD936XDesignGrid::FIRClockHz(config, direction), d.passHz, d.stopHz);
            const CHBandFigures model = CHAD936XTotalResponse::Measure(
                CHAD936XTotalResponse::Magnitude(config, direction, grid, calculator), grid);
            EXPECT_NEAR(model.passRippleDb, design.total.passRippleDb, 2e-3);
            EXPECT_NEAR(model.stopAttenuationDb, design.total.stopAttenuationDb, 0.05);
        }
    }
}

TEST(RequirementSearch, KeepsWhatTheUserFixedAndNamesTheBoostOfACutoffTooLow) {
    CHAD936XDirectionRequirements tx = Direction(30.72e6, 9e6, 11e6, 0.2, 80.0);
    CHAD936XDirectionRequirements rx = tx;
    tx.cutoffHz = 2e6; // far below the pass band: the FIR must lift its edge by some 30 dB
    rx.factors = CHAD936XStageFactors{4, 2, 2, 0};
    CHAD936XRequirementSearch search;
    const CHAD936XSearchResult result = search.Run({tx, rx, 128});
    EXPECT_EQ(result.numTaps, 128);
    EXPECT_EQ(result.receive.factors, (CHAD936XStageFactors{4, 2, 2, 0}));
    EXPECT_EQ(result.transmit.cutoffHz, 2e6);
    EXPECT_GT(result.transmit.firBoostDb, 20.0);
    EXPECT_NE(result.transmit.boostNote.find("FIR boost"), std::string::npos);
    EXPECT_NE(result.transmit.boostNote.find("MHz or more keeps it within 6 dB"),
              std::string::npos);
    EXPECT_TRUE(result.receive.boostNote.empty());

    // A rate the chip cannot run in any chain.
    const CHAD936XDirectionRequirements slow = Direction(0.1e6, 0.03e6, 0.04e6, 0.2, 80.0);
    EXPECT_THROW(search.Run({slow, slow, std::nullopt}), CHError);
}
