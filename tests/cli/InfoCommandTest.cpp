// zirazar-cli info, run as a separate process and compared line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitStatus = -1;
    std::vector<std::string> lines;
};

// Runs zirazar-cli with arguments (already quoted for the shell) and collects the lines of
// standard output, or of standard error when errorStream is set.
RunResult RunCli(const std::string& arguments, bool errorStream = false) {
    const std::string redirect = errorStream ? " 2>&1 >/dev/null" : " 2>/dev/null";
    const std::string command = "'" + std::string(ZIRAZAR_CLI_PATH) + "' " + arguments + redirect;
    RunResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            result.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) result.lines.push_back(line);
    const int status = ::pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

fs::path CorpusFile(const char* name) {
    return fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / name;
}

// Expected lines worked out by hand from each file's header lines:
// RTX/RRX give the rates, TX/RX the FIR factor, each neighbouring rate ratio a stage line,
// BWTX/BWRX halved the analog cutoffs, and the corner the chip tunes from them and the PLL.
TEST(InfoCommand, CorpusFilesMatchTheConfigurationWindow) {
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr",
         {
             "Baseband PLL = 983.040000 MHz",
             "",
             "Tx input = 30.720000 Msps",
             "    FIR 128 taps, interpolate by 2, gain 0 dB",
             "    HB1 interpolate by 2",
             "    HB2 interpolate by 2",
             "    HB3 bypassed",
             "Tx DAC = 245.760000 Msps",
             "Tx analog cutoff = 9.682719 MHz, corner 13.555851 MHz",
             "",
             "Rx analog cutoff = 9.682757 MHz, corner 12.049646 MHz",
             "Rx ADC = 491.520000 Msps",
             "    HB3 decimate by 2",
             "    HB2 decimate by 2",
             "    HB1 decimate by 2",
             "    FIR 128 taps, decimate by 2, gain -6 dB",
             "Rx output = 30.720000 Msps",
         }},
        // 521 ksps: the by-3 stages are in use, and the receive cutoff of 200.187 kHz puts its
        // first-order section at 2.5 x 200187 Hz = 500.5 kHz, below 1 MHz.
        {"analogdevicesinc__iio-oscilloscope__AD936x_LP_180kHz_521kSPS.ftr",
         {
             "Baseband PLL = 800.256000 MHz",
             "",
             "Tx input = 0.521000 Msps",
             "    FIR 128 taps, interpolate by 4, gain 0 dB",
             "    HB1 interpolate by 2",
             "    HB2 interpolate by 2",
             "    INT3 interpolate by 3",
             "Tx DAC = 25.008000 Msps",
             "Tx analog cutoff = 0.627004 MHz, corner 0.991938 MHz",
             "",
             "Rx analog cutoff = 0.200187 MHz, corner 0.279375 MHz  [out of range]",
             "Rx ADC = 25.008000 Msps",
             "    INT3 decimate by 3",
             "    HB2 decimate by 2",
             "    HB1 decimate by 2",
             "    FIR 128 taps, decimate by 4, gain -12 dB",
             "Rx output = 0.521000 Msps",
         }},
    };
    for (const auto& c : cases) {
        const fs::path file = CorpusFile(c.file);
        if (!fs::exists(file)) GTEST_SKIP() << "corpus absent: " << file;
        const RunResult run = RunCli("info '" + file.string() + "'");
        EXPECT_EQ(run.exitStatus, 0) << c.file;
        std::vector<std::string> expected = {c.file};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(run.lines, expected);
    }
}

TEST(InfoCommand, BundledExampleNeedsNoCorpus) {
    const fs::path example = fs::path(ZIRAZAR_EXAMPLES_DIR) / "zirazar_example.ftr";
    const RunResult run = RunCli("info '" + example.string() + "'");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.lines.size(), 18u);
    EXPECT_EQ(run.lines[0], "zirazar_example.ftr");
    EXPECT_EQ(run.lines[1].rfind("Baseband PLL = ", 0), 0u);
}

// Files of another kind: the reader's message says what the file is, and info adds what to
// use for a profile it cannot show.
TEST(InfoCommand, FilesOfAnotherKindSayWhatTheyAre) {
    const std::string profile = (fs::path(ZIRAZAR_CORPUS_DIR) / "ad937x" /
                                 "analogdevicesinc__ad937x-filter-wizard__profile.txt")
                                    .string();
    const std::string notFtr = "The file is not an AD936x filter file: it is an AD937x-family "
                               "profile.";
    const struct {
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {CorpusFile("analogdevicesinc__MathWorks_tools__ead704c__SOM.ftr").string(),
         {"Error finding Tx FIR configuration in ftr file.", notFtr}},
        {CorpusFile("analogdevicesinc__iio-oscilloscope__GSM.ftr").string(),
         {"Error finding Tx configuration in ftr file.",
          "The clock-rate lines (RTX and RRX) are missing: the file holds only the FIR settings "
          "and taps, as early .ftr files do."}},
        {profile,
         {"Error finding Tx FIR configuration in ftr file.", notFtr,
          "\"" + profile +
              "\" is an AD937x profile: info shows AD936x filter files; use zirazar-cli analyze "
              "for a profile."}},
    };
    for (const auto& c : cases) {
        if (!fs::exists(c.path)) GTEST_SKIP() << "corpus absent: " << c.path;
        const RunResult run = RunCli("info '" + c.path + "'", true);
        EXPECT_EQ(run.exitStatus, 1) << c.path;
        EXPECT_EQ(run.lines, c.lines);
    }
}

TEST(InfoCommand, ErrorsAndUsage) {
    const std::string missing = (fs::temp_directory_path() / "zirazar no such file.ftr").string();
    const RunResult error = RunCli("info '" + missing + "'", true);
    EXPECT_EQ(error.exitStatus, 1);
    EXPECT_EQ(error.lines, std::vector<std::string>{"Error opening ftr file \"" + missing + "\"."});

    const RunResult verbose = RunCli("--verbose info '" + missing + "'", true);
    EXPECT_EQ(verbose.exitStatus, 1);
    EXPECT_EQ(verbose.lines,
              (std::vector<std::string>{"Error opening ftr file \"" + missing + "\".",
                                        "Call stack:", "CHAD936XFtrFile::ReadFile"}));

    for (const char* arguments : {"info", "info a.ftr b.ftr", "info --bad a.ftr"}) {
        const RunResult usage = RunCli(arguments, true);
        EXPECT_EQ(usage.exitStatus, 2) << arguments;
        ASSERT_FALSE(usage.lines.empty());
        EXPECT_EQ(usage.lines.back(), "usage: zirazar-cli info FILE") << arguments;
    }
}

} // namespace
