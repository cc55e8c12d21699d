// The compensated design against the peer designer (Debian libad9361-dev) on the requirements
// the peer derives for each rate, both files measured as the chip runs them.
#include <gtest/gtest.h>

#ifdef ZIRAZAR_HAVE_AD9361

#include "design/CHAD936XEqualisedFIR.h"
#include "design/CHAD936XRequirementSearch.h"
#include "support/AD9361Peer.h"

#include <cstdio>

// Each rate and direction gets the same derived problem (chain, requirements, tap limit) for both
// designers, and a table row is printed before the checks. The peer's taps are measured through
// our designer's model of the same chain, so both sides are judged the same way. Ripple may not be
// worse than the peer's; attenuation may fall short of the peer's only by that rate's slack.
TEST(PeerComparison, CompensatedDesignIsAtLeastAsGoodAsThePeersAtEveryRate) {
    // At 61.44 Msps the chip loads only 64 taps; there the peer trades the pass band away (more
    // than twice our ripple) for up to 0.7 dB more attenuation than the balanced design gives.
    struct Rate {
        // Output sample rate in Hz; the structured binding in the loop calls it rate.
        double hz;
        // How many dB less stop-band attenuation than the peer's our design may have at this rate.
        double attenuationSlackDb;
    };
    // The slack is 0.5 dB at every rate but 61.44 Msps, where it is 1.0 dB. For example, if the
    // peer reaches 85.2 dB at 7.68 Msps, ours must reach at least 84.7 dB.
    const Rate rates[] = {{0.521e6, 0.5}, {1e6, 0.5},  {2e6, 0.5},     {3.84e6, 0.5}, {7.68e6, 0.5},
                          {15.36e6, 0.5}, {25e6, 0.5}, {30.72e6, 0.5}, {61.44e6, 1.0}};
    CHAD936XCompensatedFIR designer;
    std::printf("rate Msps  dir  taps ours/peer  ripple dB ours/peer  atten dB ours/peer\n");
    for (const auto& [rate, slackDb] : rates) {
        for (const CHAD936XDirection direction :
             {CHAD936XDirection::Transmit, CHAD936XDirection::Receive}) {
            const bool transmit = direction == CHAD936XDirection::Transmit;
            // Failures from this loop would otherwise look alike; the trace adds the rate and
            // direction to each one.
            SCOPED_TRACE(std::to_string(rate) + (transmit ? " tx" : " rx"));
            // One problem feeds both designers, so neither is asked for more than the other.
            const PeerProblem problem = DerivePeerProblem(rate, direction);
            const CHAD936XCompensatedResult ours =
                designer.Design(problem.chain, direction, problem.requirements, problem.maxTaps);
            const CHAD936XQuantisedFIR peerFIR = RunPeer(problem);
            // The peer's file is measured by our measurer on the peer's chain, so the figures are
            // those of the whole chain as the chip runs it, not the peer's own report.
            const CHBandFigures peer = MeasurePeerTotal(designer, problem, peerFIR);
            std::printf("%8.3f  %s  %4zu/%-4zu  %8.4f/%-8.4f  %6.2f/%-6.2f\n", rate / 1e6,
                        transmit ? "tx" : "rx", ours.fir.taps.size(), peerFIR.taps.size(),
                        ours.total.passRippleDb, peer.passRippleDb, ours.total.stopAttenuationDb,
                        peer.stopAttenuationDb);
            // Our ripple must be no worse, with no slack.
            EXPECT_LE(ours.total.passRippleDb, peer.passRippleDb);
            // With 0.5 dB slack and a peer at 90 dB, anything from 89.5 dB up passes.
            EXPECT_GE(ours.total.stopAttenuationDb, peer.stopAttenuationDb - slackDb);
        }
    }
}

// The peer sets the targets here: its measured ripple and attenuation become our limits, and half
// its group-delay variation becomes our delay limit. Only whether our design meets all three is
// asserted; the table is printed for inspection.
TEST(PeerComparison, EqualisedDesignHalvesThePeersGroupDelayVariation) {
    // Both with phase equalisation at the best-fit delay, on the peer's chain and analog corner,
    // at its default requirements. Ours is asked for half the peer's variation with ripple and
    // attenuation no worse than the peer's, all as the chip runs the files.
    CHAD936XCompensatedFIR measurer;
    CHAD936XEqualisedFIR designer;
    std::printf("rate Msps  dir  taps ours/peer  ripple dB ours/peer  atten dB ours/peer  "
                "group delay p-p ns ours/peer\n");
    for (const double rate : {3e6, 7.68e6, 15.36e6, 30.72e6, 61.44e6}) {
        for (const CHAD936XDirection direction :
             {CHAD936XDirection::Receive, CHAD936XDirection::Transmit}) {
            const bool transmit = direction == CHAD936XDirection::Transmit;
            SCOPED_TRACE(std::to_string(rate) + (transmit ? " tx" : " rx"));
            PeerProblem problem = DerivePeerProblem(rate, direction);
            // Changed before RunPeer, so the peer's file is designed with this setting; the chain
            // and requirements stay as derived.
            problem.parameters.phEQ = 0;
            const CHAD936XQuantisedFIR peerFIR = RunPeer(problem);
            const CHBandFigures peer = MeasurePeerTotal(measurer, problem, peerFIR);
            // Peak-to-peak group delay of the peer's file; a peer at 4 ns would give a 2 ns
            // request below.
            const double peerDelayNs = MeasurePeerGroupDelay(problem, peerFIR);
            CHAD936XCompensationRequirements wanted = problem.requirements;
            // With the peer's own figures as limits, meeting them means being no worse than the
            // peer in ripple and attenuation.
            wanted.ripplePeakToPeakDb = peer.passRippleDb;
            wanted.attenuationDb = peer.stopAttenuationDb;
            wanted.groupDelayNs = peerDelayNs / 2.0;
            const CHAD936XCompensatedResult ours =
                designer.DesignFor(problem.chain, direction, wanted, problem.maxTaps, std::nullopt);
            std::printf("%8.3f  %s  %4zu/%-4zu  %8.4f/%-8.4f  %6.2f/%-6.2f  %7.3f/%-7.3f\n",
                        rate / 1e6, transmit ? "tx" : "rx", ours.fir.taps.size(),
                        peerFIR.taps.size(), ours.total.passRippleDb, peer.passRippleDb,
                        ours.total.stopAttenuationDb, peer.stopAttenuationDb,
                        ours.groupDelay.totalPeakToPeakNs, peerDelayNs);
            // On a miss, MissNote is given our design and its actual tap count to explain which
            // requirement failed.
            EXPECT_TRUE(ours.meets)
                << CHAD936XCompensatedFIR::MissNote(ours, static_cast<int>(ours.fir.taps.size()));
        }
    }
}

// Each rate checks one thing in one direction: wherever both of the peer's files meet the fixed
// requirements, the search must meet them too. The search must also never give up ripple, at any
// rate.
TEST(PeerComparison, RequirementSearchMeetsWhereverThePeersFilesMeet) {
    // The peer's requirements (+/-0.25 dB, 80 dB, pass band a third of the rate, stop band 1.25
    // times that) at sixteen rates; the peer's files and ours measured as the chip runs them.
    const double rates[] = {0.521e6, 1e6,  1.92e6, 2e6,     3.84e6, 5e6,  7.68e6, 10e6,
                            15.36e6, 20e6, 25e6,   30.72e6, 40e6,   50e6, 56e6,   61.44e6};
    CHAD936XRequirementSearch search;
    CHAD936XCompensatedFIR measurer;
    std::printf("rate Msps | ours: FIR tx/rx taps  tx p-p dB / atten  rx p-p dB / atten  meets | "
                "peer: FIR tx/rx taps  tx p-p dB / atten  rx p-p dB / atten  meets\n");
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        CHAD936XDirectionRequirements d;
        d.rateHz = rate;
        // At 15.36 Msps this is a 5.12 MHz pass band and a 6.4 MHz stop band.
        d.passHz = rate / 3.0;
        d.stopHz = 1.25 * d.passHz;
        // 0.5 dB peak to peak is the peer's +/-0.25 dB.
        d.ripplePeakToPeakDb = 0.5;
        d.attenuationDb = 80.0;
        // The same requirements go to both directions.
        const CHAD936XSearchResult ours = search.Run({d, d, std::nullopt});
        const PeerProblem tx = DerivePeerProblem(rate, CHAD936XDirection::Transmit);
        const PeerProblem rx = DerivePeerProblem(rate, CHAD936XDirection::Receive);
        const CHAD936XQuantisedFIR txFIR = RunPeer(tx), rxFIR = RunPeer(rx);
        const CHBandFigures txPeer = MeasurePeerTotal(measurer, tx, txFIR);
        const CHBandFigures rxPeer = MeasurePeerTotal(measurer, rx, rxFIR);
        // Captures d, so the peer's files are judged against exactly what the search was asked
        // for.
        const auto meets = [&](const CHBandFigures& f) {
            return f.passRippleDb <= d.ripplePeakToPeakDb && f.stopAttenuationDb >= d.attenuationDb;
        };
        // The peer counts as meeting only if both its transmit and its receive file meet.
        const bool peerMeets = meets(txPeer) && meets(rxPeer);
        std::printf(
            "%8.3f  | x%d/x%d %4d  %6.3f / %6.2f  %6.3f / %6.2f  %s | x%d/x%d %3zu  %6.3f / "
            "%6.2f  %6.3f / %6.2f  %s\n",
            rate / 1e6, StageFactor(ours.transmit.factors.fir),
            StageFactor(ours.receive.factors.fir), ours.numTaps, ours.transmit.total.passRippleDb,
            ours.transmit.total.stopAttenuationDb, ours.receive.total.passRippleDb,
            ours.receive.total.stopAttenuationDb, ours.meets ? "yes" : "no ",
            static_cast<int>(tx.parameters.FIR), static_cast<int>(rx.parameters.FIR),
            rxFIR.taps.size(), txPeer.passRippleDb, txPeer.stopAttenuationDb, rxPeer.passRippleDb,
            rxPeer.stopAttenuationDb, peerMeets ? "yes" : "no");
        // Where the peer misses, ours may miss too; that is why the check is conditional.
        if (peerMeets) {
            EXPECT_TRUE(ours.meets);
        }
        // Checked at every rate, including those where nothing meets: any miss must come from
        // attenuation, never from ripple.
        EXPECT_EQ(ours.transmit.rippleMissDb, 0.0);
        EXPECT_EQ(ours.receive.rippleMissDb, 0.0);
    }
}

#else

// Same names as the tests above, so the test list is the same without the library; GTEST_SKIP
// reports them as skipped instead of leaving them out.
TEST(PeerComparison, RequirementSearchMeetsWhereverThePeersFilesMeet) {
    GTEST_SKIP() << "The peer library (Debian libad9361-dev) is not installed.";
}

TEST(PeerComparison, CompensatedDesignIsAtLeastAsGoodAsThePeersAtEveryRate) {
    GTEST_SKIP() << "The peer library (Debian libad9361-dev) is not installed.";
}

TEST(PeerComparison, EqualisedDesignHalvesThePeersGroupDelayVariation) {
    GTEST_SKIP() << "The peer library (Debian libad9361-dev) is not installed.";
}

#endif
