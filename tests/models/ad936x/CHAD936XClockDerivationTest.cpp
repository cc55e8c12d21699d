/*
 * Checks that clock derivation reproduces the driver's worked examples. For an output rate, a FIR
 * factor for each direction and a governor, it fills in the BBPLL, ADC and DAC rates and the
 * half-band stage factors. When no divider chain fits, it fails with the driver's messages. Each
 * case starts from a record that has only the two FIR factors set.
 */
#include "models/ad936x/CHAD936XClockDerivation.h"
#include "core/CHError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Governor = CHAD936XClockDerivation::Governor;

// BBPLL, ADC, DAC and the HB3/HB2/HB1 fields of each direction.
struct Expected {
    std::uint32_t pll;
    std::uint32_t adc;
    std::uint32_t dac;
    std::array<int, 3> rxStages;
    std::array<int, 3> txStages;
};

// Everything except the FIR factors keeps its default value.
CHAD936XBBConfig WithFIRs(int dec, int interp) {
    CHAD936XBBConfig config;
    config.RxFIRFactor = dec;
    config.TxFIRFactor = interp;
    return config;
}

TEST(CHAD936XClockDerivation, DriverWorkedExamples) {
    const struct {
        std::uint32_t rate;
        int dec;
        int interp;
        Governor governor;
        Expected expected;
    } cases[] = {
        // GSM: too low for the nominal start row, so the top row (3/2/2) is taken.
        {541666, 4, 4, Governor::kNominal, {831998976, 25999968, 25999968, {3, 2, 2}, {3, 2, 2}}},
        {7680000,
         2,
         2,
         Governor::kNominal,
         {983040000, 122880000, 122880000, {2, 2, 2}, {2, 2, 2}}},
        {7680000,
         2,
         2,
         Governor::kHighestOSR,
         {1474560000u / 2, 184320000, 184320000, {3, 2, 2}, {3, 2, 2}}},
        {1920000, 4, 4, Governor::kNominal, {983040000, 61440000, 61440000, {2, 2, 2}, {2, 2, 2}}},
        // The ADC above 320 MHz: the DAC runs at half of it, one transmit stage fewer.
        {30720000,
         2,
         2,
         Governor::kNominal,
         {983040000, 491520000, 245760000, {2, 2, 2}, {2, 2, 0}}},
        // Transmit interpolating twice as much as receive decimates: two rows up.
        {3840000, 2, 4, Governor::kNominal, {983040000, 61440000, 61440000, {2, 2, 2}, {2, 2, 0}}},
    };
    for (const auto& c : cases) {
        CHAD936XBBConfig config = WithFIRs(c.dec, c.interp);
        // Worked example for GSM: 541666 x 4 = 2166664 at the FIR input. Stages 3, 2, 2 multiply
        // that by 12 to give an ADC rate of 25999968, and 32 x 25999968 = 831998976 for the PLL.
        CHAD936XClockDerivation::Derive(c.rate, c.governor, config);
        const std::string what = std::to_string(c.rate) + " DEC " + std::to_string(c.dec);
        EXPECT_EQ(config.BBPLLRate, c.expected.pll) << what;
        EXPECT_EQ(config.ADCRate, c.expected.adc) << what;
        EXPECT_EQ(config.DACRate, c.expected.dac) << what;
        EXPECT_EQ((std::array{config.RxHB3Factor, config.RxHB2Factor, config.RxHB1Factor}),
                  c.expected.rxStages)
            << what;
        EXPECT_EQ((std::array{config.TxHB3Factor, config.TxHB2Factor, config.TxHB1Factor}),
                  c.expected.txStages)
            << what;
        EXPECT_EQ(config.RxOutputRate, c.rate) << what;
        EXPECT_EQ(config.TxInputRate, c.rate) << what;
        // The FIR runs at the output rate times its factor. For example, 7680000 x 2 = 15360000,
        // and stages 2, 2, 2 make that 122880000 at the ADC.
        EXPECT_EQ(config.RFRate, c.rate * static_cast<std::uint32_t>(c.dec)) << what;
        EXPECT_EQ(config.TFRate, c.rate * static_cast<std::uint32_t>(c.interp)) << what;
    }
}

TEST(CHAD936XClockDerivation, FailuresGiveTheDriversReason) {
    const struct {
        std::uint32_t rate;
        int dec;
        int interp;
        const char* message;
    } cases[] = {
        // The chain found runs the receive FIR input at 245.76 MHz.
        {61440000, 4, 4, "Failed RX max rate check (245760000 > 122880000)"},
        // Below the lowest rate DEC 4 reaches (25 MHz / 48).
        {520833, 4, 4, "Failed to find suitable dividers"},
        // No FIR: the lowest is 25 MHz / 12.
        {2083333, 0, 0, "Failed to find suitable dividers"},
        {0, 2, 2, "Failed to find suitable dividers"},
    };
    // Each case must throw a CHError with exactly the driver's message.
    for (const auto& c : cases) {
        CHAD936XBBConfig config = WithFIRs(c.dec, c.interp);
        try {
            CHAD936XClockDerivation::Derive(c.rate, Governor::kNominal, config);
            ADD_FAILURE() << c.rate << " derived";
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), c.message) << c.rate;
        }
    }
    // The lowest settable rates.
    CHAD936XBBConfig dec4 = WithFIRs(4, 4);
    // 520834 is the first integer above 25 MHz / 48 = 520833.3, so it derives where 520833 failed.
    CHAD936XClockDerivation::Derive(520834, Governor::kNominal, dec4);
    CHAD936XBBConfig none = WithFIRs(0, 0);
    // 2083334 is likewise the first integer above 25 MHz / 12 = 2083333.3 when no FIR is used.
    CHAD936XClockDerivation::Derive(2083334, Governor::kNominal, none);
    EXPECT_EQ(none.RxOutputRate, 2083334u);
}

TEST(CHAD936XClockDerivation, GovernorNames) {
    EXPECT_EQ(CHAD936XClockDerivation::ParseGovernor("Highest-OSR"), Governor::kHighestOSR);
    // Names match regardless of case. An unknown or partial name gives a result that tests false.
    EXPECT_EQ(CHAD936XClockDerivation::ParseGovernor("NOMINAL"), Governor::kNominal);
    EXPECT_FALSE(CHAD936XClockDerivation::ParseGovernor("highest"));
}

} // namespace
