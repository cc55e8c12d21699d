// The device-tree properties and the C header of a filter file.
#include "device/CHAD936XExport.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The test's input filter file; every test skips when the corpus directory does not hold it.
const fs::path kLTE20 =
    fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr";

class Export : public ::testing::Test {
protected:
    // A GTEST_SKIP in SetUp also skips the test body. The name is set, then the file is read, then
    // parsed; each test uses the parsed config.
    void SetUp() override {
        if (!fs::exists(kLTE20)) GTEST_SKIP() << "corpus not found: " << ZIRAZAR_CORPUS_DIR;
        file.SetFileName(kLTE20.string().c_str());
        file.ReadFile();
        file.ParseFile();
    }
    CHAD936XFtrFile file;
};

// The expected values are the file's own clock lines, for example 30720000 = 983040000 / 32 for
// the sample rate; the comment line names each column.
TEST_F(Export, DeviceTreeHoldsTheFilesClocksAndBandwidths) {
    EXPECT_EQ(CHAD936XExport::DeviceTree(*file.GetConfig(), "LTE20_MHz.ftr"),
              "/* ad9361-phy properties for LTE20_MHz.ftr (Zirazar): BBPLL, ADC|DAC, R2|T2, "
              "R1|T1, RF|TF, sample rate in Hz */\n"
              "adi,rx-path-clock-frequencies = <983040000 491520000 245760000 122880000 "
              "61440000 30720000>;\n"
              "adi,tx-path-clock-frequencies = <983040000 245760000 245760000 122880000 "
              "61440000 30720000>;\n"
              "adi,rf-rx-bandwidth-hz = <19365514>;\n"
              "adi,rf-tx-bandwidth-hz = <19365438>;\n");
    // A copy of the parsed config with the BBPLL, ADC and DAC rates set to zero, which DeviceTree
    // has to refuse; CatchCHError gives back the error it threw so its message can be compared.
    CHAD936XBBConfig noRates;
    noRates.CopyFrom(file.GetConfig());
    noRates.BBPLLRate = noRates.ADCRate = noRates.DACRate = 0;
    EXPECT_EQ(CatchCHError([&] { CHAD936XExport::DeviceTree(noRates, "x.ftr"); }).GetMessage(),
              "The file has no clock-rate lines (RTX and RRX): there are no path clocks to "
              "export.");
}

// The header is compiled by the system's C compiler and its constants read back.
TEST_F(Export, CHeaderCompilesAndHoldsTheFile) {
    const fs::path folder = fs::temp_directory_path() / "zirazar_export_header";
    fs::create_directories(folder);
    // The ofstream is a temporary, so the header is closed and flushed at the end of this
    // statement, before the compiler reads it.
    std::ofstream(folder / "ad936x_filter.h")
        << CHAD936XExport::CHeader(*file.GetConfig(), "LTE20_MHz.ftr");
    // main prints ten values: both tap-count macros, the TX array's length worked out by sizeof,
    // the gain, decimation and interpolation macros, the first RX tap, the RX tap sum, two path
    // clocks and the RX bandwidth.
    std::ofstream(folder / "main.c") << R"(#include "ad936x_filter.h"
#include <stdio.h>
int main(void) {
    long sum = 0;
    for (int k = 0; k < AD936X_RX_FIR_TAP_COUNT; ++k) sum += ad936x_rx_fir_taps[k];
    printf("%d %d %d %d %d %d %ld %u %u %d\n", AD936X_TX_FIR_TAP_COUNT,
           (int)(sizeof ad936x_tx_fir_taps / sizeof ad936x_tx_fir_taps[0]),
           AD936X_RX_FIR_GAIN_DB, AD936X_RX_FIR_DECIMATION, AD936X_TX_FIR_INTERPOLATION,
           ad936x_rx_fir_taps[0], sum, ad936x_rx_path_clocks[1], ad936x_tx_path_clocks[5],
           AD936X_RF_RX_BANDWIDTH_HZ);
    return 0;
})";
    // With -Wall -Werror any warning in the header stops the build, and 2>&1 puts the compiler's
    // messages into the line read below, so a failed build shows up in the comparison.
    const std::string build =
        "cd '" + folder.string() + "' && cc -std=c99 -Wall -Werror -o main main.c 2>&1 && ./main";
    std::FILE* pipe = ::popen(build.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    // Only the first line is read; fgets stops at a newline or after 511 characters.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    // The folder is removed before the ASSERTs, so a failing test leaves nothing in the temp
    // directory.
    fs::remove_all(folder);
    ASSERT_TRUE(read);
    const CHAD936XBBConfig& c = *file.GetConfig();
    long sum = 0;
    // The expected sum is rebuilt from the parsed taps instead of being written down.
    for (int k = 0; k < c.RxFIRTapCount; ++k)
        sum += c.GetRxFIRTaps()[k];
    // rx_path_clocks[1] is the ADC clock (491520000) and tx_path_clocks[5] is the TX sample rate
    // (30720000), taken from the file's RRX and RTX lines.
    const std::string expected = "128 128 -6 2 2 " + std::to_string(c.GetRxFIRTaps()[0]) + " " +
                                 std::to_string(sum) + " 491520000 30720000 19365514\n";
    EXPECT_EQ(std::string(line), expected);
}

} // namespace
