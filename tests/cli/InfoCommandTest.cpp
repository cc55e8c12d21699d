// zirazar-cli info, run as a separate process and compared line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// exitStatus stays -1 when popen fails or the process does not exit normally; lines holds the
// captured stream, split at newlines.
struct RunResult {
    int exitStatus = -1;
    std::vector<std::string> lines;
};

// Runs zirazar-cli with arguments (already quoted for the shell) and collects the lines of
// standard output, or of standard error when errorStream is set.
RunResult RunCli(const std::string& arguments, bool errorStream = false) {
    // Redirections apply left to right, so 2>&1 first points stderr at the pipe and only then is
    // stdout sent to /dev/null; swapping them would capture nothing.
    const std::string redirect = errorStream ? " 2>&1 >/dev/null" : " 2>/dev/null";
    // Appended piece by piece: GCC 12 warns wrongly about the inlined operator+ chain here.
    std::string command = "'";
    command.append(ZIRAZAR_CLI_PATH).append("' ").append(arguments).append(redirect);
    RunResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // A failed popen returns no lines and exitStatus -1, and the callers' expectations then report
    // the failure.
    if (!pipe) return result;
    std::string line;
    // The stream is read a byte at a time and split on '\n'; the newline itself is dropped.
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            result.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // A final line without a trailing newline is still kept, while output ending in '\n' adds no
    // empty entry.
    if (!line.empty()) result.lines.push_back(line);
    const int status = ::pclose(pipe);
    // pclose gives a wait status; only a normal exit yields a code, and any other ending maps to
    // -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Callers check that the result exists and skip the test when the corpus is not installed.
fs::path CorpusFile(const char* name) {
    return fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / name;
}

// Expected lines worked out by hand from each file's header lines:
// RTX/RRX give the rates, TX/RX the FIR factor, each neighbouring rate ratio a stage line,
// BWTX/BWRX halved the analog cutoffs, and the corner the chip tunes from them and the PLL.
TEST(InfoCommand, CorpusFilesMatchTheConfigurationWindow) {
    // Each case omits the first output line, the file name, which the loop prepends. Rate chains
    // trace like this: in LTE20, 30.72 Msps × 2 (FIR) × 2 × 2 = 245.76 Msps at the DAC; in the 521
    // ksps file, 0.521 × 4 × 2 × 2 × 3 = 25.008 Msps.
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
             "Loads on AD9361: yes",
             "Loads on AD9364: yes",
             "Loads on AD9363: yes",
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
             "Loads on AD9361: yes",
             "Loads on AD9364: yes",
             "Loads on AD9363: yes",
         }},
    };
    // GTEST_SKIP returns from the whole test, so a missing file also skips every case after it.
    for (const auto& c : cases) {
        const fs::path file = CorpusFile(c.file);
        if (!fs::exists(file)) GTEST_SKIP() << "corpus absent: " << file;
        const RunResult run = RunCli("info '" + file.string() + "'");
        EXPECT_EQ(run.exitStatus, 0) << c.file;
        // The command prints the file's name without its folder, even though it is passed the full
        // path.
        std::vector<std::string> expected = {c.file};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(run.lines, expected);
    }
}

// The example file ships with the sources, so this test runs without the corpus. It checks only
// the shape of the output, not the figures.
TEST(InfoCommand, BundledExampleNeedsNoCorpus) {
    const fs::path example = fs::path(ZIRAZAR_EXAMPLES_DIR) / "zirazar_example.ftr";
    const RunResult run = RunCli("info '" + example.string() + "'");
    EXPECT_EQ(run.exitStatus, 0);
    // 21 lines is the name line plus the 20 report lines the LTE20 case above produces.
    ASSERT_EQ(run.lines.size(), 21u);
    EXPECT_EQ(run.lines[0], "zirazar_example.ftr");
    // rfind at position 0 tests only for the prefix, because the PLL figure depends on the
    // example's contents.
    EXPECT_EQ(run.lines[1].rfind("Baseband PLL = ", 0), 0u);
}

// Files of another kind or without rate lines: the message says what the file is and what to
// do; a profile the AD937x model reads is shown with no error line.
TEST(InfoCommand, FilesOfAnotherKindSayWhatTheyAre) {
    const std::string profile = (fs::path(ZIRAZAR_CORPUS_DIR) / "ad937x" /
                                 "analogdevicesinc__ad937x-filter-wizard__profile.txt")
                                    .string();
    // errorLines is the whole of standard error, so an empty list requires the run to write
    // nothing there.
    const struct {
        std::string path;
        int exitStatus;
        std::vector<std::string> errorLines;
    } cases[] = {
        {CorpusFile("analogdevicesinc__MathWorks_tools__ead704c__SOM.ftr").string(),
         1,
         {"The file is a Talise (ADRV9009-family) profile: its rate and filter blocks do not "
          "match the AD937x profile layout, and Talise profiles are not supported."}},
        {CorpusFile("analogdevicesinc__iio-oscilloscope__GSM.ftr").string(),
         1,
         {"The ftr file has no rate lines (RTX and RRX), as early .ftr files do: the driver "
          "derives the clocks from the sample rate the device is set to. Give that rate to "
          "analyse the file (zirazar-cli: --rate R; the analysis dialog: the sample rate "
          "field)."}},
        {profile, 0, {}},
    };
    for (const auto& c : cases) {
        if (!fs::exists(c.path)) GTEST_SKIP() << "corpus absent: " << c.path;
        // Only standard error is captured here, which is why the profile case expects no lines
        // even though it prints a report.
        const RunResult run = RunCli("info '" + c.path + "'", true);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.path;
        EXPECT_EQ(run.lines, c.errorLines);
    }
    // The profile is run a second time to capture its standard output, and only the last line of
    // the report is checked.
    const RunResult shown = RunCli("info '" + profile + "'");
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_EQ(shown.lines.back(), "Rx output = 102.400000 Msps");
}

// A file without rate lines, given the sample rate: the driver's clocks, a line saying they
// were derived, and the driver's reason for a rate it cannot derive.
TEST(InfoCommand, FilesWithoutRateLinesTakeTheDevicesRate) {
    const fs::path gsm = CorpusFile("analogdevicesinc__iio-oscilloscope__GSM.ftr");
    if (!fs::exists(gsm)) GTEST_SKIP() << "corpus absent: " << gsm;
    // --rx-bw 400k is halved into the 0.200000 MHz receive cutoff. With no transmit bandwidth
    // given, the Tx cutoff comes out at 541666 / 2 = 270833 Hz. The DAC rate is 541666 × 4 × 2 × 2
    // × 3 = 25999968, and the PLL printed is 32 times that.
    const RunResult run = RunCli("info '" + gsm.string() + "' --rate 541666 --rx-bw 400k");
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> expected = {
        "analogdevicesinc__iio-oscilloscope__GSM.ftr",
        "Baseband PLL = 831.998976 MHz",
        "",
        "Tx input = 0.541666 Msps",
        "    FIR 128 taps, interpolate by 4, gain 0 dB",
        "    HB1 interpolate by 2",
        "    HB2 interpolate by 2",
        "    INT3 interpolate by 3",
        "Tx DAC = 25.999968 Msps",
        "Tx analog cutoff = 0.270833 MHz, corner 0.986928 MHz  [out of range]",
        "",
        "Rx analog cutoff = 0.200000 MHz, corner 0.279830 MHz  [out of range]",
        "Rx ADC = 25.999968 Msps",
        "    INT3 decimate by 3",
        "    HB2 decimate by 2",
        "    HB1 decimate by 2",
        "    FIR 128 taps, decimate by 4, gain -12 dB",
        "Rx output = 0.541666 Msps",
        "",
        "clocks derived from 541.666 ksps as the driver does",
        "Loads on AD9361: yes",
        "Loads on AD9364: yes",
        "Loads on AD9363: yes",
    };
    EXPECT_EQ(run.lines, expected);

    // Exit status 1 marks a rate the driver rules reject, while 2 marks a calling mistake. Only
    // the first standard error line is compared, since more lines may follow it.
    const struct {
        std::string arguments;
        int exitStatus;
        std::string error;
    } failures[] = {
        {"--rate 61.44M", 1,
         "zirazar-cli info: --rate 61.44M: Failed RX max rate check (245760000 > 122880000)"},
        {"--rate 520833", 1, "zirazar-cli info: --rate 520833: Failed to find suitable dividers"},
        {"--rate 541666.5", 2,
         "zirazar-cli info: --rate 541666.5: a whole number of hertz above 0"},
        {"--governor nominal", 2, "zirazar-cli info: --governor goes with --rate"},
        {"--rate 1M --governor fast", 2,
         "zirazar-cli info: --governor fast: nominal or highest-osr"},
        {"--device ad9365", 2, "zirazar-cli info: --device ad9365: ad9361, ad9364 or ad9363"},
    };
    // Each run uses the GSM file plus only the failing arguments. ASSERT stops the test at the
    // first case that writes nothing to standard error.
    for (const auto& f : failures) {
        const RunResult failed = RunCli("info '" + gsm.string() + "' " + f.arguments, true);
        EXPECT_EQ(failed.exitStatus, f.exitStatus) << f.arguments;
        ASSERT_FALSE(failed.lines.empty()) << f.arguments;
        EXPECT_EQ(failed.lines.front(), f.error);
    }
}

// Every corpus filter file's "Loads on" lines agree with an independent reading of the driver's
// rules (tests/data/gen_loads_on_reference.py).
TEST(InfoCommand, LoadsOnLinesAgreeWithTheReference) {
    std::ifstream reference(fs::path(ZIRAZAR_TEST_DATA_DIR) / "loads_on_reference.txt");
    ASSERT_TRUE(reference) << "tests/data/loads_on_reference.txt missing";
    // file -> data port -> rate -> lines in device order
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::vector<std::string>>>
        expected;
    // Each row holds file, device, data port, rate and expected line, separated by tabs; the
    // device field is read only so the fields that follow line up.
    for (std::string row; std::getline(reference, row);) {
        std::istringstream fields(row);
        std::string file, device, port, rate, line;
        std::getline(fields, file, '\t');
        std::getline(fields, device, '\t');
        std::getline(fields, port, '\t');
        std::getline(fields, rate, '\t');
        std::getline(fields, line);
        // Rows for the same file and port merge into one entry: the last row's rate is kept, and
        // lines stay in file order.
        auto& entry = expected[{file, port}];
        entry.first = rate;
        entry.second.push_back(line);
    }
    // An empty reference would let the loop below pass without checking anything.
    ASSERT_FALSE(expected.empty());
    for (const auto& [key, value] : expected) {
        const auto& [file, port] = key;
        const fs::path path = CorpusFile(file.c_str());
        if (!fs::exists(path)) GTEST_SKIP() << "corpus absent: " << path;
        std::string arguments = "info '" + path.string() + "' --data-port " + port;
        // A rate of "0" in the reference means no --rate is passed; any other value is passed as
        // --rate.
        if (value.first != "0") arguments += " --rate " + value.first;
        const RunResult run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 0) << arguments;
        std::vector<std::string> loads;
        for (const std::string& line : run.lines)
            if (line.rfind("Loads on ", 0) == 0) loads.push_back(line);
        // The reference lists the devices it checked, in the command's order.
        std::vector<std::string> ours;
        // "Loads on AD9361:" is exactly 16 characters, so comparing the first 16 matches each
        // reference line to the command's line for the same device. The result follows the
        // reference's order and drops devices the reference does not list.
        for (const std::string& line : value.second)
            for (const std::string& got : loads)
                if (got.compare(0, 16, line, 0, 16) == 0) ours.push_back(got);
        EXPECT_EQ(ours, value.second) << arguments;
    }
}

TEST(InfoCommand, ErrorsAndUsage) {
    // The name contains spaces, which is why it is single-quoted in the command; the file is
    // expected not to exist.
    const std::string missing = (fs::temp_directory_path() / "zirazar no such file.ftr").string();
    const RunResult error = RunCli("info '" + missing + "'", true);
    EXPECT_EQ(error.exitStatus, 1);
    EXPECT_EQ(error.lines, std::vector<std::string>{"Error opening ftr file \"" + missing +
                                                    "\": No such file or directory."});
    // A folder passed as the file fails the same way, carrying the system's message for a
    // directory.
    const RunResult folder = RunCli("info '" + fs::temp_directory_path().string() + "'", true);
    EXPECT_EQ(folder.lines,
              std::vector<std::string>{"Error opening ftr file \"" +
                                       fs::temp_directory_path().string() + "\": Is a directory."});

    // --verbose goes before the command name and adds call stack lines after the message.
    const RunResult verbose = RunCli("--verbose info '" + missing + "'", true);
    EXPECT_EQ(verbose.exitStatus, 1);
    EXPECT_EQ(verbose.lines,
              (std::vector<std::string>{"Error opening ftr file \"" + missing +
                                            "\": No such file or directory.",
                                        "Call stack:", "CHAD936XFtrFile::ReadFile"}));

    // No file, two files and an unknown option each exit with 2, and in each case standard error
    // ends with the info usage line.
    for (const char* arguments : {"info", "info a.ftr b.ftr", "info --bad a.ftr"}) {
        const RunResult usage = RunCli(arguments, true);
        EXPECT_EQ(usage.exitStatus, 2) << arguments;
        ASSERT_FALSE(usage.lines.empty());
        // Only the start of the usage line is pinned, so the rest of the option list can change.
        EXPECT_EQ(usage.lines.back().rfind("usage: zirazar-cli info FILE [--rate R", 0), 0u)
            << arguments;
    }
}

} // namespace
