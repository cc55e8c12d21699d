// The fake driver against the driver's published worked examples: the device tests are only
// as good as this model.
#include "device/FakeAD9361Driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// A file without clock-rate lines: headers and 128 taps of 1.
std::string FileText(int dec, int interp) {
    std::string text = "TX 3 GAIN 0 INT " + std::to_string(interp) + "\nRX 3 GAIN 0 DEC " +
                       std::to_string(dec) + "\n";
    for (int k = 0; k < 128; ++k)
        text += "1,1\n";
    return text;
}

TEST(FakeAD9361Driver, ClockTreesFromASampleRate) {
    const struct {
        std::uint64_t rate;
        int dec, interp;
        bool highestOsr;
        int status;
        // The expected clocks are the ideal ones. For 541666 with a decimate-by-4 file, the ADC is
        // 541666 × 48 = 25999968 and the BBPLL is 32 times that, 831998976. Realised clocks must
        // come within 16 Hz, and the sample clock within 2 Hz.
        std::uint64_t bbpll, adc, dac; // ideal; realised within a few Hz
    } cases[] = {
        {541666, 4, 4, false, 0, 831998976, 25999968, 25999968},
        {7680000, 2, 2, false, 0, 983040000, 122880000, 122880000},
        {7680000, 2, 2, true, 0, 737280000, 184320000, 184320000},
        {1920000, 4, 4, false, 0, 983040000, 61440000, 61440000},
        {61440000, 4, 4, false, -EINVAL, 0, 0, 0},
        {520834, 4, 4, false, 0, 0, 0, 0},
        {520833, 4, 4, false, -EINVAL, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.highestOsr ? " highest OSR" : ""));
        FakeAD9361Driver driver;
        // Each case uses a fresh driver and goes governor, filter file, enable, then rate, so the
        // rate write is judged with the file's decimation and interpolation in force.
        ASSERT_EQ(driver.Write("trx_rate_governor", c.highestOsr ? "highest_osr" : "nominal"), 0);
        ASSERT_EQ(driver.Write("filter_fir_config", FileText(c.dec, c.interp)), 0);
        ASSERT_EQ(driver.Write("in_out_voltage_filter_fir_en", "1"), 0);
        EXPECT_EQ(driver.Write("in_voltage_sampling_frequency", std::to_string(c.rate)), c.status);
        // Rows with a zero BBPLL only check acceptance: 520834 is taken and 520833 refused, so the
        // lowest rate with a by-4 FIR lies between them.
        if (c.status != 0 || c.bbpll == 0) continue;
        EXPECT_NEAR(static_cast<double>(driver.RxClocks()[0]), c.bbpll, 16);
        EXPECT_NEAR(static_cast<double>(driver.RxClocks()[1]), c.adc, 16);
        EXPECT_NEAR(static_cast<double>(driver.TxClocks()[1]), c.dac, 16);
        // Index 5 is the sample clock; a write to the receive rate must move the transmit tree as
        // well.
        EXPECT_NEAR(static_cast<double>(driver.RxClocks()[5]), c.rate, 2);
        EXPECT_NEAR(static_cast<double>(driver.TxClocks()[5]), c.rate, 2);
    }
}

TEST(FakeAD9361Driver, FractionalPllAndLowestRateWithoutFir) {
    FakeAD9361Driver driver;
    EXPECT_EQ(driver.Realise(983040000), 983040007u);
    // No rate has been written, yet the ADC already reads 245760001 Hz, the tree for the default
    // 30720000; a quarter of the realised 983040007 Hz is 245760001.75.
    EXPECT_EQ(driver.RxClocks()[1], 245760001u);
    EXPECT_EQ(driver.Write("out_voltage_sampling_frequency", "2083334"), 0);
    // Without a FIR the lowest accepted rate lies between 2083333 and 2083334, four times the
    // boundary found with a decimate-by-4 file.
    EXPECT_EQ(driver.Write("out_voltage_sampling_frequency", "2083333"), -EINVAL);
}

TEST(FakeAD9361Driver, ParserAndEnableChecks) {
    FakeAD9361Driver driver;
    std::string value;
    ASSERT_EQ(driver.Read("filter_fir_config", value), 0);
    // The read-back gives, per direction, the tap count and the decimation or interpolation; both
    // are zero before any file is loaded.
    EXPECT_EQ(value, "FIR Rx: 0,0 Tx: 0,0");
    // 128 plus 16 lines make 144 taps. The header-less text starts at its first tap line, and the
    // odd text has 20 taps; each of the three is refused.
    std::string tooMany = FileText(2, 2);
    for (int k = 0; k < 16; ++k)
        tooMany += "1,1\n";
    std::string noHeader = FileText(2, 2).substr(FileText(2, 2).find("1,1"));
    std::string odd = "TX 3 GAIN 0 INT 2\nRX 3 GAIN 0 DEC 2\n";
    for (int k = 0; k < 20; ++k)
        odd += "1,1\n";
    for (const std::string& refused : {tooMany, noHeader, odd})
        EXPECT_EQ(driver.Write("filter_fir_config", refused), -EINVAL);
    // A comment line is skipped.
    ASSERT_EQ(driver.Write("filter_fir_config", "# c\n" + FileText(2, 1)), 0);
    ASSERT_EQ(driver.Read("filter_fir_config", value), 0);
    EXPECT_EQ(value, "FIR Rx: 128,2 Tx: 128,1");
    // A transmit FIR without interpolation takes 64 taps at most: refused on enabling, and the
    // path stays bypassed.
    EXPECT_EQ(driver.Write("in_out_voltage_filter_fir_en", "1"), -EINVAL);
    EXPECT_FALSE(driver.TxFirEnabled());
    // A receive decimation of 3 is loaded without complaint, but enabling the receive FIR with it
    // is refused.
    ASSERT_EQ(driver.Write("filter_fir_config", FileText(3, 2)), 0);
    EXPECT_EQ(driver.Write("in_voltage_filter_fir_en", "1"), -EINVAL);
}

} // namespace
