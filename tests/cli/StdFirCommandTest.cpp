/*
 * Tests the stdfir command by running it with RunCliIn in a new temporary folder for each test,
 * then checking the exit status, standard output, standard error and any files it writes. The
 * fixture makes the folder in SetUp and removes it in TearDown, so each test sees only its own
 * files. ReadLines and Values turn that output into strings and numbers. The cases cover the
 * default raised-cosine taps, root raised-cosine taps and a response written to files, roll-off
 * limiting, and errors with exit status 1 or 2.
 */
#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class StdFirCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array
        // ending in six X characters.
        char pattern[] = "/tmp/zirazar-stdfir-XXXXXX";
        // An ASSERT in SetUp ends the test when no folder could be made, so nothing runs against
        // an empty path.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
    // Reads a file in the test folder line by line; a missing file gives an empty vector, which
    // the callers' size assertions then catch.
    std::vector<std::string> ReadLines(const std::string& name) const {
        std::ifstream in(m_folder + "/" + name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_folder;
};

// std::stod throws on a line that is not a number, and that fails the calling test.
std::vector<double> Values(const std::vector<std::string>& lines) {
    std::vector<double> values;
    for (const std::string& line : lines)
        values.push_back(std::stod(line));
    return values;
}

TEST_F(StdFirCommand, PrintsNormalisedRaisedCosineTapsByDefault) {
    const CliRun run = RunCliIn(m_folder, "stdfir");
    ASSERT_EQ(run.exitStatus, 0);
    // No --taps is given, so the 64 lines are the default tap count.
    ASSERT_EQ(run.out.size(), 64u);
    double sum = 0;
    for (const double tap : Values(run.out))
        sum += tap;
    EXPECT_NEAR(sum, 1.0, 1e-6);
    // Nine decimals; the peak at t = 0 is tap 32; zero crossings every 4 taps from it.
    EXPECT_EQ(run.out[32].size(), std::string("0.000000000").size());
    EXPECT_GT(std::stod(run.out[32]), std::stod(run.out[31]));
    // Tap 28 is four taps before the peak, so it falls on a zero crossing and prints as exact
    // zero.
    EXPECT_EQ(run.out[28], "0.000000000");
    // Tap 0 is 32 taps, or eight crossings, before the peak.
    EXPECT_EQ(run.out[0], "0.000000000");
}

TEST_F(StdFirCommand, WritesRootRaisedCosineTapsAndResponseToFiles) {
    const CliRun run = RunCliIn(m_folder, "stdfir --type rrc --rate 30.72M --symbol-rate 7.68M "
                                          "--rolloff 0.35 --taps 33 -o taps.txt "
                                          "--response response.tsv");
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.out.empty());
    const auto taps = ReadLines("taps.txt");
    ASSERT_EQ(taps.size(), 33u);
    // With 33 taps the middle is tap 16; comparing the text checks that mirrored taps print the
    // same digits.
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(taps[16 - k], taps[16 + k]) << k;
    const auto response = ReadLines("response.tsv");
    // A header row plus 1001 points; the last point is 15360000 Hz, half of the 30.72 MHz rate.
    ASSERT_EQ(response.size(), 1002u);
    EXPECT_EQ(response[0], "Frequency (Hz)\tMagnitude (dB)");
    EXPECT_EQ(response[1001].substr(0, 13), "15360000.000\t");
    // Unity gain at 0 Hz after normalisation.
    double frequency = -1, db = -1;
    // sscanf returns 2 only when both the frequency and the level were parsed.
    ASSERT_EQ(std::sscanf(response[1].c_str(), "%lf\t%lf", &frequency, &db), 2);
    EXPECT_EQ(frequency, 0.0);
    EXPECT_NEAR(db, 0.0, 1e-3);
}

TEST_F(StdFirCommand, RaisedCosineRollOffAboveOneIsUsedAsOneWithANote) {
    const CliRun limited = RunCliIn(m_folder, "stdfir --rolloff 1.5");
    ASSERT_EQ(limited.exitStatus, 0);
    EXPECT_EQ(limited.err, std::vector<std::string>{"Note: a raised cosine takes roll-off "
                                                    "factors from 0 to 1; 1.5 is used as 1."});
    EXPECT_EQ(limited.out, RunCliIn(m_folder, "stdfir --rolloff 1").out);
    // The root raised cosine takes its roll-off as given.
    const CliRun root = RunCliIn(m_folder, "stdfir --type rrc --rolloff 1.5");
    ASSERT_EQ(root.exitStatus, 0);
    EXPECT_TRUE(root.err.empty());
    EXPECT_NE(root.out, RunCliIn(m_folder, "stdfir --type rrc --rolloff 1").out);
}

TEST_F(StdFirCommand, ReportsErrorsAndCallingMistakes) {
    CliRun run = RunCliIn(m_folder, "stdfir --rate 0");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, std::vector<std::string>{
                           "zirazar-cli stdfir: --rate 0: Invalid sample rate: 0 Hz. It must be "
                           "positive and finite."});
    run = RunCliIn(m_folder, "stdfir --taps 0");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, std::vector<std::string>{
                           "zirazar-cli stdfir: --taps 0: Invalid number of taps: 0. A filter "
                           "needs at least 2 taps."});
    // Calling mistakes exit with 2 and end standard error with the usage line; rfind at position 0
    // tests for that prefix.
    for (const char* mistake : {"stdfir --type sinc", "stdfir --rolloff x", "stdfir file"}) {
        run = RunCliIn(m_folder, mistake);
        EXPECT_EQ(run.exitStatus, 2) << mistake;
        ASSERT_FALSE(run.err.empty()) << mistake;
        EXPECT_EQ(run.err.back().rfind("usage: zirazar-cli stdfir", 0), 0u) << mistake;
    }
}

} // namespace
