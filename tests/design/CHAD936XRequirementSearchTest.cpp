// The search for the requirement: what it delivers meets when some measured design meets, and a
// looser request never gets a design that misses what a tighter one met.
#include "design/CHAD936XRequirementSearch.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

CHAD936XSearchRequest PeerRequest(double rateHz) {
    CHAD936XDirectionRequirements d;
    d.rateHz = rateHz;
    d.passHz = rateHz / 3.0;
    d.stopHz = 1.25 * d.passHz;
    d.ripplePeakToPeakDb = 0.5;
    d.attenuationDb = 80.0;
    return {d, d, std::nullopt};
}

} // namespace

TEST(RequirementSearch, SixteenRates) {
    const double rates[] = {0.521e6, 1e6, 1.92e6, 2e6, 3.84e6, 5e6, 7.68e6, 10e6, 15.36e6,
                            20e6, 25e6, 30.72e6, 40e6, 50e6, 56e6, 61.44e6};
    CHAD936XRequirementSearch search;
    for (const double rate : rates) {
        const CHAD936XSearchResult r = search.Run(PeerRequest(rate));
        std::printf("%7.3f %3d meets=%d designs=%d\n", rate / 1e6, r.numTaps, r.meets,
                    r.designsMeasured);
        for (const CHAD936XDirectionDesign* d : {&r.transmit, &r.receive})
            std::printf("   fir %d hb %d%d%d cut %.3f taps %zu rip %.4f att %.2f boost %.2f  %s\n",
                        d->factors.fir, d->factors.hb1, d->factors.hb2, d->factors.hb3,
                        d->cutoffHz / 1e6, d->fir.taps.size(), d->total.passRippleDb,
                        d->total.stopAttenuationDb, d->firBoostDb, d->choice.c_str());
    }
}
