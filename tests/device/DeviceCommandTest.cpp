// zirazar-cli device, run as a separate process against the fake iiod.
#include "cli/CliRun.h"
#include "device/FakeIiod.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test works in its own temp folder, named after the random seed and the test's name; it is
// cleared before the test and removed after it.
class DeviceCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("zirazar_device_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs zirazar-cli with the folder as its working directory, so relative file names resolve
    // there.
    CliRun Run(const std::string& arguments) { return RunCliIn(folder.string(), arguments); }

    // zirazar-cli design with options, into name in the folder.
    std::string Design(const std::string& options, const std::string& name) {
        const CliRun run = Run("design " + options + " -o " + name);
        EXPECT_EQ(run.exitStatus, 0) << (run.err.empty() ? "" : run.err[0]);
        return name;
    }

    // True when the fake's log records a write of filter_fir_config to iio:device0.
    bool FileWritten() const {
        for (const std::string& line : server.Log())
            if (line.starts_with("WRITE iio:device0 filter_fir_config")) return true;
        return false;
    }

    // Joins the captured lines with newlines for failure messages and substring searches.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    fs::path folder;
    FakeIiod server;
};

// A preset design and a design from explicit rates both have to load, end with the success line,
// show the step and read-back lines, and have no read-back value marked [differs].
TEST_F(DeviceCommand, LoadsDesignsAndReportsTheMatchingReadBack) {
    const struct {
        const char* options;
    } cases[] = {{"--preset LTE20"}, {"--tx-rate 1M --rx-rate 1M"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string file = Design(c.options, "design.ftr");
        const CliRun run = Run("device load --uri " + server.Uri() + " " + file);
        EXPECT_EQ(run.exitStatus, 0) << Joined(run.err) << Joined(run.out);
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.back(), "The device runs the file.");
        const std::string out = Joined(run.out);
        EXPECT_NE(out.find("Write the filter file: filter_fir_config, "), std::string::npos);
        EXPECT_NE(out.find("Enable the FIR: voltage_filter_fir_en = 1"), std::string::npos);
        EXPECT_NE(out.find("  filter_fir_config: FIR Rx: "), std::string::npos) << out;
        EXPECT_EQ(out.find("[differs]"), std::string::npos) << out;
    }
}

TEST_F(DeviceCommand, RefusedFileIsNeverSent) {
    // A receive gain the driver does not take.
    std::ifstream in(Design("", "good.ftr").insert(0, folder.string() + "/"));
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const std::size_t gain = content.find("RX 3 GAIN ");
    ASSERT_NE(gain, std::string::npos);
    // Replaces the RX header line up to its newline, so the receive gain becomes 3 dB, a value the
    // CLI refuses.
    content.replace(gain, content.find('\n', gain) - gain, "RX 3 GAIN 3 DEC 2");
    std::ofstream(folder / "refused.ftr") << content;

    const CliRun run = Run("device load --uri " + server.Uri() + " refused.ftr");
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err[0], "Nothing was sent to the device: The Rx FIR gain 3 dB is not -12, -6, 0 "
                          "or +6 dB; the driver does not take it.");
    EXPECT_FALSE(FileWritten());
    // An empty server log means the CLI never contacted the device, not just that it skipped the
    // write.
    EXPECT_TRUE(server.Log().empty()) << "the device was contacted for a refused file";
}

TEST_F(DeviceCommand, FailingStepExitsWithTheStepAndWhatWasPutBack) {
    // The fake answers the combined FIR enable write with errno 22 (EINVAL), so the load fails
    // after the filter file is written.
    server.SetFault(
        {FakeIiod::FaultKind::kErrno, "WRITE", "in_out_voltage_filter_fir_en", 22, "1"});
    const CliRun run =
        Run("device load --uri " + server.Uri() + " --timeout 2 " + Design("", "d.ftr"));
    EXPECT_EQ(run.exitStatus, 1);
    // Exactly two error lines: the failed step, then the state the CLI put back.
    ASSERT_EQ(run.err.size(), 2u) << Joined(run.err);
    EXPECT_EQ(run.err[0], "Enable the FIR failed: Invalid argument (errno 22).");
    EXPECT_TRUE(run.err[1].starts_with("Put back: FIR disabled, sample rate 30.720000 Msps"));
}

// Without --uri the library's default context: the one IIOD_REMOTE names.
TEST_F(DeviceCommand, ShowWithIIODRemotePrintsTheConfigurationLines) {
    ::setenv("IIOD_REMOTE", server.Uri().c_str(), 1);
    // The variable is set before the child process starts so it inherits it, and unset afterwards
    // so later tests do not.
    const CliRun run = Run("device show --timeout 2");
    ::unsetenv("IIOD_REMOTE");
    EXPECT_EQ(run.exitStatus, 0) << Joined(run.err);
    // At least 18 lines are needed because out[17] is read.
    ASSERT_GE(run.out.size(), 18u) << Joined(run.out);
    EXPECT_EQ(run.out[1], "Baseband PLL = 983.040007 MHz");
    EXPECT_EQ(run.out[4], "    FIR bypassed");
    EXPECT_EQ(run.out[17], "Rx output = 30.720000 Msps");
}

TEST_F(DeviceCommand, AnalyzeExportsToStandardOutputOrAFile) {
    const std::string file = Design("", "d.ftr");
    // The dts export goes to standard output as five lines; dts.out[1] is the first property line.
    const CliRun dts = Run("analyze " + file + " --export dts");
    EXPECT_EQ(dts.exitStatus, 0) << Joined(dts.err);
    ASSERT_EQ(dts.out.size(), 5u) << Joined(dts.out);
    EXPECT_TRUE(dts.out[1].starts_with("adi,rx-path-clock-frequencies = <")) << dts.out[1];
    // With -o the C header goes to the file and nothing goes to standard output.
    const CliRun header = Run("analyze " + file + " --export c -o d.h");
    EXPECT_EQ(header.exitStatus, 0) << Joined(header.err);
    EXPECT_TRUE(header.out.empty());
    std::ifstream written(folder / "d.h");
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, "/* AD936x filter configuration of d.ftr (Zirazar). */");
    const CliRun wrong = Run("analyze " + file + " --export xml");
    // An unknown export format is a calling mistake and exits with 2.
    EXPECT_EQ(wrong.exitStatus, 2);
}

// Each wrong call exits with 2, and the first error line is compared as written.
TEST_F(DeviceCommand, CallingMistakes) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"device", "zirazar-cli device: expected show, load or scan"},
        {"device flash", "zirazar-cli device: 'flash': expected show, load or scan"},
        {"device load", "zirazar-cli device: load expects one .ftr file"},
        {"device show --timeout 0", "zirazar-cli device: --timeout 0: expected 0.001 to 3600 "
                                    "seconds"},
        {"device load x.ftr --rate 1.5", "zirazar-cli device: --rate 1.5: expected a whole "
                                         "number of samples per second up to 61.44M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err[0], c.message);
    }
}

} // namespace
