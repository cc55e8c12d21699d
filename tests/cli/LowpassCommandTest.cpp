/*
 * Runs zirazar-cli lowpass in a fresh temporary folder for each test and checks what it prints and
 * writes against the design library called directly. ExpectedLines repeats the dialog's sequence
 * of setting bands, setting the tap count, computing and evaluating 1001 response points, then
 * formats the summary lines the same way, so the command's figures must match the library's to the
 * printed digit. Other tests read back files the command wrote into the folder. They also check
 * exit codes: 1 for library and file-writing errors, and 2 for calling mistakes, which add a usage
 * line.
 */
#include "cli/CliRun.h"
#include "dsp/CHFIRCoeffFile.h"
#include "dsp/CHLowPassFIRDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class LowpassCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array. It
        // creates the folder under a unique name.
        char pattern[] = "/tmp/zirazar-lowpass-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    // The whole folder is removed after each test, together with any file the command wrote into
    // it.
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
    std::string Read(const std::string& name) const {
        // A file that was not written reads as an empty string, which then fails the comparison.
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
};

// The lines the command prints for a design made the way the dialog makes it.
std::vector<std::string> ExpectedLines(double rate, double pass, float ripple, double stop,
                                       float atten, int taps) {
    // The steps run in the dialog's order: bands, tap count, Compute, then the response from 0 to
    // half the rate at 1001 points. The ripple and attenuation figures are read after that.
    CHLowPassFIRDesign designer;
    designer.SetBands(pass, ripple, stop, atten, rate);
    designer.SetNumCoeffs(taps);
    designer.Compute();
    designer.CalcResponse(0, rate / 2, 1001, pass, stop, rate);
    // The formats are the command's own: 5 decimals for ripple and 2 for attenuation.
    char ripple_[64], atten_[64], converged[64];
    std::snprintf(converged, sizeof converged, "Converged: %s (%d iterations)",
                  designer.GetConverged() ? "yes" : "no", designer.GetNumIterations());
    std::snprintf(ripple_, sizeof ripple_, "Passband ripple (+/-): %.5f dB",
                  static_cast<double>(designer.GetPassbandRipple()));
    std::snprintf(atten_, sizeof atten_, "Stopband attenuation: %.2f dB",
                  static_cast<double>(designer.GetStopbandAtten()));
    return {"Taps: " + std::to_string(taps), converged, ripple_, atten_};
}

TEST_F(LowpassCommand, DesignsWithTheDialogDefaults) {
    // With no options, the command must match a design made with the dialog defaults passed below.
    const CliRun run = RunCliIn(m_folder, "lowpass");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ExpectedLines(40e6, 8.2e6, 0.01f, 11.8e6, 74.0f, 64));
    // Pinning the iteration count catches changes that would alter both the command and
    // ExpectedLines in the same way.
    EXPECT_EQ(run.out[1], "Converged: yes (12 iterations)");
}

TEST_F(LowpassCommand, EstimatesThenDesignsWithTheEstimate) {
    const CliRun run = RunCliIn(m_folder, "lowpass --estimate --rate 61.44M --pass 9M --stop 11e6");
    ASSERT_EQ(run.exitStatus, 0);
    // Ripple and attenuation are not given, so their defaults of 0.01 dB and 74 dB go into the
    // estimate.
    const int estimate = CHLowPassFIRDesign::EstimateNumCoeffs(9e6, 0.01f, 11e6, 74.0f, 61.44e6);
    std::vector<std::string> expected = {"Estimated taps: " + std::to_string(estimate)};
    // The estimate line comes first, then the design made with exactly that tap count.
    for (const std::string& line : ExpectedLines(61.44e6, 9e6, 0.01f, 11e6, 74.0f, estimate))
        expected.push_back(line);
    EXPECT_EQ(run.out, expected);
}

TEST_F(LowpassCommand, ReportsANonConvergingDesign) {
    const CliRun run = RunCliIn(m_folder, "lowpass --rate 80M --pass 16M --stop 24M --taps 128");
    ASSERT_EQ(run.exitStatus, 0);
    // Five lines instead of four: the non-convergence notice sits between the Converged line and
    // the ripple line.
    ASSERT_EQ(run.out.size(), 5u);
    EXPECT_EQ(run.out[1], "Converged: no (25 iterations)");
    // The delivered taps are the padded smaller design, and the figures are theirs.
    EXPECT_EQ(run.out[2], "The exchange did not converge with 128 taps; delivered the 114-tap "
                          "design padded with 7 zero taps on each side.");
    // The 114-tap design plus 7 zero taps on each side gives the 128 taps requested.
    EXPECT_EQ(run.out[4], "Stopband attenuation: -132.37 dB");
}

TEST_F(LowpassCommand, WritesCoefficientFilesInEveryFormatByNameOrNumber) {
    CHLowPassFIRDesign designer;
    designer.SetBands(5e6, 0.1f, 10e6, 50.0f, 30.72e6);
    designer.SetNumCoeffs(24);
    designer.Compute();
    // Each name's index in this array is also the number the format can be chosen by, from 0 to 6.
    const char* names[] = {"c-float",           "c-int",     "column-float", "column-int",
                           "double-column-int", "csv-float", "csv-int"};
    for (int format = 0; format < 7; ++format) {
        // Each format is chosen once by name and once by number, and both must write the same
        // file.
        for (const std::string& chosen : {std::string(names[format]), std::to_string(format)}) {
            const CliRun run =
                RunCliIn(m_folder, "lowpass --rate 30.72M --pass 5M --stop 10M --ripple 0.1 "
                                   "--atten 50 --taps 24 -o taps.txt --format " +
                                       chosen);
            ASSERT_EQ(run.exitStatus, 0) << chosen;
            // taps.txt is overwritten on every run, so each comparison sees only that run's
            // output.
            EXPECT_EQ(Read("taps.txt"), CHFIRCoeffFile::FormatCoeffs(format, designer.GetCoeffs(),
                                                                     designer.GetIntCoeffs(), 24))
                << chosen;
        }
    }
    // The default layout is the single float column.
    ASSERT_EQ(RunCliIn(m_folder, "lowpass --taps 8 -o column.txt").exitStatus, 0);
    const std::string column = Read("column.txt");
    // Eight taps in the default single float column give eight newline-ended lines.
    EXPECT_EQ(std::count(column.begin(), column.end(), '\n'), 8);
}

TEST_F(LowpassCommand, WritesTheResponseAsTabSeparatedColumns) {
    ASSERT_EQ(RunCliIn(m_folder, "lowpass --response response.tsv").exitStatus, 0);
    std::istringstream text(Read("response.tsv"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(text, line))
        lines.push_back(line);
    // A header plus 1001 points, running from 0 Hz to 20 MHz, half the default 40 MHz rate.
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[0], "Frequency (Hz)\tMagnitude (dB)");
    EXPECT_EQ(lines[1].substr(0, 6), "0.000\t");
    EXPECT_EQ(lines[1001].substr(0, 14), "20000000.000\t-");
    double frequency = 0, db = 0;
    // Points are 20e6 / 1000 = 20 kHz apart, so lines[411] is point 410 at 410 × 20 kHz = 8.2 MHz.
    // That is the default pass edge, where the magnitude should be near 0 dB.
    ASSERT_EQ(std::sscanf(lines[411].c_str(), "%lf\t%lf", &frequency, &db), 2);
    EXPECT_DOUBLE_EQ(frequency, 8.2e6);
    EXPECT_NEAR(db, 0.0, 0.01);
}

TEST_F(LowpassCommand, ReportsErrorsAndCallingMistakes) {
    // Library errors name the options that took part, with their values; nothing is printed.
    const std::pair<const char*, const char*> errors[] = {
        {"lowpass --pass 30M",
         "zirazar-cli lowpass: --pass 30M: Invalid pass band frequency. Maximum allowed value is "
         "sample_rate / 2."},
        {"lowpass --taps 1",
         "zirazar-cli lowpass: --taps 1: Invalid number of taps: 1. A filter needs at least 2 "
         "taps."},
        {"lowpass --taps 2000",
         "zirazar-cli lowpass: --taps 2000: Invalid number of taps: 2000. At most 1024 taps can "
         "be designed here."},
        {"lowpass --ripple 0",
         "zirazar-cli lowpass: --ripple 0: Invalid passband ripple: 0 dB. It must be above 0 dB "
         "and at most 300 dB."},
        {"lowpass --atten 1e9",
         "zirazar-cli lowpass: --atten 1e9: Invalid stopband attenuation: 1000000000 dB. It must "
         "be above 0 dB and at most 300 dB."},
        {"lowpass --pass 0",
         "zirazar-cli lowpass: --pass 0: Invalid pass band frequency: 0 Hz. It must be above 0 "
         "Hz."},
        {"lowpass --stop 20M",
         "zirazar-cli lowpass: --stop 20M: Invalid stop band frequency: 20000000 Hz. It must be "
         "below half the sample rate (20000000 Hz), or there is no stop band."},
        {"lowpass --estimate --stop 8.21M -o taps.txt",
         "zirazar-cli lowpass: --stop 8.21M: The estimated number of taps, 14643, is above the "
         "maximum of 1024. Widen the transition band or relax the ripple or attenuation."},
        {"lowpass --rate 20M --stop 4M --estimate",
         "zirazar-cli lowpass: --rate 20M --stop 4M: Invalid frequencies, pass band must be less "
         "than stop band."},
    };
    // Each error exits with 1 and prints nothing on standard output. In the last case --pass keeps
    // its 8.2 MHz default, above the 4 MHz stop, yet only the options actually given are named. An
    // 8.21M stop sits just above the 8.2M pass, which is what drives the estimate past 1024.
    for (const auto& [arguments, message] : errors) {
        const CliRun run = RunCliIn(m_folder, arguments);
        EXPECT_EQ(run.exitStatus, 1) << arguments;
        EXPECT_EQ(run.err, std::vector<std::string>{message}) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
    }
    // A file that cannot be written is found when it is written, after the design.
    const CliRun unwritable = RunCliIn(m_folder, "lowpass -o no/such/folder/taps.txt");
    // The design succeeds first, so the failure comes only when the file is opened.
    EXPECT_EQ(unwritable.exitStatus, 1);
    ASSERT_FALSE(unwritable.err.empty());
    // The message leads with -o and its value, the same way option names lead library errors.
    EXPECT_EQ(unwritable.err[0],
              "zirazar-cli lowpass: -o no/such/folder/taps.txt: Error creating output file.");
    // Calling mistakes are found before any work, even a format that -o would use later.
    const std::pair<const char*, const char*> mistakes[] = {
        {"lowpass --taps 64 --estimate",
         "zirazar-cli lowpass: --taps and --estimate exclude each other"},
        {"lowpass --format bogus", "zirazar-cli lowpass: --format bogus: unknown format"},
        {"lowpass --format 7 -o taps.txt", "zirazar-cli lowpass: --format 7: unknown format"},
        {"lowpass extra", "zirazar-cli lowpass: unexpected argument extra"},
        {"lowpass --taps x", "zirazar-cli lowpass: --taps x: not a whole number"},
        {"lowpass --rate 1e300G", "zirazar-cli lowpass: --rate 1e300G: not a number"},
    };
    // Each mistake exits with 2, prints nothing on standard output and writes exactly two lines to
    // standard error: the mistake, then the usage line.
    for (const auto& [arguments, message] : mistakes) {
        const CliRun run = RunCliIn(m_folder, arguments);
        EXPECT_EQ(run.exitStatus, 2) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
        ASSERT_EQ(run.err.size(), 2u) << arguments;
        EXPECT_EQ(run.err[0], message);
        EXPECT_EQ(run.err[1].rfind("usage: zirazar-cli lowpass", 0), 0u) << arguments;
    }
    // Every -o run in this test failed before writing, so taps.txt must not exist.
    EXPECT_NE(::access((m_folder + "/taps.txt").c_str(), F_OK), 0);
}

} // namespace
