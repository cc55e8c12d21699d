/*
 * Checks the AD936x analog filter tuning. It covers the divider the driver's integer arithmetic
 * gives for a bandwidth and a BBPLL rate, and the third-order corner that divider tunes to. It
 * also covers the fixed ratio of first-order to third-order corner, the nominal corners used when
 * no PLL rate is given, and how explicit corners are kept when no bandwidth is set.
 */
#include "models/ad936x/CHAD936XAnalogTuning.h"

#include <gtest/gtest.h>

namespace {

// Worked out with the driver's integer arithmetic: half the RF bandwidth, clamped, the target
// per 10 kHz, the divider rounded up and at most 511.
TEST(AnalogTuning, DividerAndCornerFollowTheDriver) {
    const struct {
        bool transmit;
        std::uint32_t rfBandwidthHz;
        std::uint32_t pllHz;
        int divider;
        double cornerHz;
    } cases[] = {
        {false, 19365514, 983040000, 9, 12049646.0},  // LTE20 receive
        {true, 19365438, 983040000, 8, 13555851.0},   // LTE20 transmit
        {false, 9113183, 983040000, 18, 6024823.0},   // LTE10 receive
        {false, 100000000, 983040000, 3, 36148937.0}, // clamped to 28 MHz
        {true, 400000, 1430000000, 160, 985965.0},    // clamped to 0.625 MHz
        {false, 400000, 1430000000, 511, 308717.0},   // the divider at its top
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CHAD936XAnalogTuning::Divider(c.transmit, c.rfBandwidthHz, c.pllHz), c.divider)
            << c.rfBandwidthHz;
        const auto corners =
            CHAD936XAnalogTuning::TunedCorners(c.transmit, c.rfBandwidthHz, c.pllHz);
        // The tuned corner must match within 1 Hz.
        EXPECT_NEAR(corners.thirdOrderHz, c.cornerHz, 1.0) << c.rfBandwidthHz;
        // Whatever the divider, the first-order corner over the third-order corner is 5/1.6 for
        // transmit and 2.5/1.4 for receive.
        EXPECT_NEAR(corners.firstOrderHz / corners.thirdOrderHz, c.transmit ? 5 / 1.6 : 2.5 / 1.4,
                    1e-12);
    }
}

TEST(AnalogTuning, WithoutAPLLTheNominalCornersOfTheClampedBasebandBandwidth) {
    // With a PLL rate of 0 the corner is nominal. Transmit gives 1.6 x half of 20 MHz = 16 MHz,
    // and receive gives 1.4 x 10 MHz = 14 MHz. Half of 80 MHz is clamped to 28 MHz, and half of 1
    // MHz is clamped up to 625 kHz.
    EXPECT_DOUBLE_EQ(CHAD936XAnalogTuning::TunedCorners(true, 20000000, 0).thirdOrderHz, 16e6);
    EXPECT_DOUBLE_EQ(CHAD936XAnalogTuning::TunedCorners(false, 20000000, 0).thirdOrderHz, 14e6);
    EXPECT_DOUBLE_EQ(CHAD936XAnalogTuning::TunedCorners(false, 80000000, 0).thirdOrderHz,
                     1.4 * 28e6);
    EXPECT_DOUBLE_EQ(CHAD936XAnalogTuning::TunedCorners(true, 1000000, 0).thirdOrderHz,
                     1.6 * 625e3);
}

TEST(AnalogTuning, ExplicitCornersKeepTheirMeaningWithoutABandwidth) {
    // A bandwidth of 0 keeps the given 5 MHz and 9 MHz corners. With a bandwidth, the tuned corner
    // replaces them.
    const auto explicitCorners =
        CHAD936XAnalogTuning::ChainCorners(true, 0, 983040000, 5000000, 9000000);
    EXPECT_EQ(explicitCorners.thirdOrderHz, 5e6);
    EXPECT_EQ(explicitCorners.firstOrderHz, 9e6);
    const auto tuned =
        CHAD936XAnalogTuning::ChainCorners(false, 19365514, 983040000, 5000000, 9000000);
    EXPECT_NEAR(tuned.thirdOrderHz, 12049646.0, 1.0);
}

} // namespace
