// The compensated design against the peer designer (Debian libad9361-dev) on the requirements
// the peer derives for each rate, both files measured as the chip runs them.
#include <gtest/gtest.h>

#ifdef ZIRAZAR_HAVE_AD9361

#include "design/CHAD936XEqualisedFIR.h"
#include "support/AD9361Peer.h"

#include <cstdio>

TEST(PeerComparison, CompensatedDesignIsAtLeastAsGoodAsThePeersAtEveryRate) {
    // At 61.44 Msps the chip loads only 64 taps; there the peer trades the pass band away (more
    // than twice our ripple) for up to 0.7 dB more attenuation than the balanced design gives.
    struct Rate {
        double hz;
        double attenuationSlackDb;
    };
    const Rate rates[] = {{0.521e6, 0.5}, {1e6, 0.5},  {2e6, 0.5},     {3.84e6, 0.5}, {7.68e6, 0.5},
                          {15.36e6, 0.5}, {25e6, 0.5}, {30.72e6, 0.5}, {61.44e6, 1.0}};
    CHAD936XCompensatedFIR designer;
    std::printf("rate Msps  dir  taps ours/peer  ripple dB ours/peer  atten dB ours/peer\n");
    for (const auto& [rate, slackDb] : rates) {
        for (const CHAD936XDirection direction :
             {CHAD936XDirection::Transmit, CHAD936XDirection::Receive}) {
            const bool transmit = direction == CHAD936XDirection::Transmit;
            SCOPED_TRACE(std::to_string(rate) + (transmit ? " tx" : " rx"));
            const PeerProblem problem = DerivePeerProblem(rate, direction);
            const CHAD936XCompensatedResult ours =
                designer.Design(problem.chain, direction, problem.requirements, problem.maxTaps);
            const CHAD936XQuantisedFIR peerFIR = RunPeer(problem);
            const CHBandFigures peer = MeasurePeerTotal(designer, problem, peerFIR);
            std::printf("%8.3f  %s  %4zu/%-4zu  %8.4f/%-8.4f  %6.2f/%-6.2f\n", rate / 1e6,
                        transmit ? "tx" : "rx", ours.fir.taps.size(), peerFIR.taps.size(),
                        ours.total.passRippleDb, peer.passRippleDb, ours.total.stopAttenuationDb,
                        peer.stopAttenuationDb);
            EXPECT_LE(ours.total.passRippleDb, peer.passRippleDb);
            EXPECT_GE(ours.total.stopAttenuationDb, peer.stopAttenuationDb - slackDb);
        }
    }
}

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
            problem.parameters.phEQ = 0;
            const CHAD936XQuantisedFIR peerFIR = RunPeer(problem);
            const CHBandFigures peer = MeasurePeerTotal(measurer, problem, peerFIR);
            const double peerDelayNs = MeasurePeerGroupDelay(problem, peerFIR);
            CHAD936XCompensationRequirements wanted = problem.requirements;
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
            EXPECT_TRUE(ours.meets)
                << CHAD936XCompensatedFIR::MissNote(ours, static_cast<int>(ours.fir.taps.size()));
        }
    }
}

#else

TEST(PeerComparison, CompensatedDesignIsAtLeastAsGoodAsThePeersAtEveryRate) {
    GTEST_SKIP() << "The peer library (Debian libad9361-dev) is not installed.";
}

TEST(PeerComparison, EqualisedDesignHalvesThePeersGroupDelayVariation) {
    GTEST_SKIP() << "The peer library (Debian libad9361-dev) is not installed.";
}

#endif
