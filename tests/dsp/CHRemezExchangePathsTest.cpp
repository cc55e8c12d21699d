// The exchange gives the same bits on every vector path and with or without its helper thread,
// and the shared loop behind the helper runs every index exactly once.
#include "dsp/CHRemezExchange.h"
#include "dsp/CHSharedLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

struct Path {
    int maxVectorWidth;
    bool helperThread;
};

std::vector<float> DesignTaps(double passNorm, double stopNorm, int numTaps, const Path& path,
                              CHRemezExchange::Outcome& outcome) {
    CHRemezExchange::LimitExecution(path.maxVectorWidth, path.helperThread);
    const double edges[4] = {0, passNorm, stopNorm, 0.5}, desired[2] = {1, 0};
    const double weights[2] = {std::pow(10.0, -74 / 20.0) / (std::pow(10.0, 0.01 / 20) - 1), 1};
    std::vector<float> taps(numTaps);
    CHRemezExchange engine("test");
    outcome = engine.Run(edges, desired, weights, 2, numTaps, taps.data());
    CHRemezExchange::LimitExecution(8, true);
    return taps;
}

TEST(CHRemezExchangePaths, EveryVectorPathAndTheHelperThreadGiveTheSameBits) {
    struct Design {
        double passNorm, stopNorm;
        int numTaps;
    };
    // The dialog defaults (one thread), a 128-tap receiver and a 301-tap design (shared grid).
    const Design designs[] = {
        {8.2 / 40, 11.8 / 40, 64}, {9 / 61.44, 11 / 61.44, 128}, {0.1, 0.11, 301}};
    const Path paths[] = {{4, false}, {8, false}, {2, true}, {4, true}, {8, true}};
    for (const Design& d : designs) {
        CHRemezExchange::Outcome reference, outcome;
        const std::vector<float> expected =
            DesignTaps(d.passNorm, d.stopNorm, d.numTaps, {2, false}, reference);
        for (const Path& p : paths) {
            SCOPED_TRACE(testing::Message() << d.numTaps << " taps, width " << p.maxVectorWidth
                                            << (p.helperThread ? " with helper" : ""));
            const std::vector<float> taps =
                DesignTaps(d.passNorm, d.stopNorm, d.numTaps, p, outcome);
            EXPECT_EQ(outcome.iterations, reference.iterations);
            EXPECT_EQ(outcome.deviation, reference.deviation);
            EXPECT_EQ(taps, expected);
        }
    }
}

TEST(CHSharedLoop, RunsEveryIndexOnceInEachOfManyLoops) {
    CHSharedLoop loop;
    loop.Start();
    std::vector<std::atomic<int>> visits(1000);
    for (int round = 1; round <= 2000; ++round) {
        const int count = 1 + round % 1000;
        loop.Run(count, 7, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                visits[i].fetch_add(1);
        });
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(visits[i].exchange(0), 1) << "round " << round << ", index " << i;
    }
    loop.Stop();
    // Without a helper the caller runs the whole range in one call.
    int calls = 0;
    loop.Run(10, 3, [&](int begin, int end) {
        ++calls;
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 10);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace
