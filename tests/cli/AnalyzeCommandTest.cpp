// zirazar-cli analyze, run as a separate process on the bundled example and the corpus.
#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <complex>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

const char* const kHeader =
    "Frequency (Hz)\tReal\tImaginary\tMagnitude (dB)\tPhase (deg)\tGroup Delay (sec)";

// Gives each test its own empty temporary folder, runs the analyze command inside it, and reads
// back the folders and files the command wrote.
class AnalyzeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The name joins the run's random seed and the test's name, so two tests never share a
        // folder; for example, seed 42 and test X give zirazar_analyze_42_X under the system temp
        // directory.
        folder = fs::temp_directory_path() /
                 ("zirazar_analyze_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything an earlier run with the same seed left, so FilesIn sees
        // only what this test's commands wrote.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Builds one command line with the input file and the --out path each in single quotes, so
    // spaces in paths survive. The options go between them unquoted, so a single string such as
    // "--range converter --points 5" passes several options.
    CliRun Analyze(const fs::path& file, const std::string& options, const fs::path& out) {
        return RunCliIn(folder.string(), "analyze '" + file.string() + "' " + options + " --out '" +
                                             out.string() + "'");
    }

    // Only the bare names directly inside dir are returned. A missing folder gives an empty set,
    // which the tests use to check that a failure wrote nothing.
    static std::set<std::string> FilesIn(const fs::path& dir) {
        std::set<std::string> names;
        if (fs::is_directory(dir))
            for (const auto& entry : fs::directory_iterator(dir))
                names.insert(entry.path().filename().string());
        return names;
    }

    // Each line comes back without its newline. A file that cannot be opened gives an empty
    // vector, so the size checks fail instead of throwing.
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path folder;
};

// The tests on real files; skipped, saying so, without the corpus.
class AnalyzeCorpus : public AnalyzeCommand {
protected:
    // The base SetUp runs first, so the folder exists and TearDown can still remove it when the
    // test is skipped.
    void SetUp() override {
        AnalyzeCommand::SetUp();
        if (!fs::is_directory(fs::path(ZIRAZAR_CORPUS_DIR)))
            GTEST_SKIP() << "corpus absent: " << ZIRAZAR_CORPUS_DIR;
    }
};

// The path is built from a folder fixed at compile time, so it does not depend on the folder the
// command runs in.
const fs::path kExample = fs::path(ZIRAZAR_EXAMPLES_DIR) / "zirazar_example.ftr";

TEST_F(AnalyzeCommand, BundledExampleGivesSixResponsesAndItsLines) {
    const CliRun run = Analyze(kExample, "", folder / "out");
    ASSERT_EQ(run.exitStatus, 0) << (run.err.empty() ? "" : run.err[0]);
    EXPECT_EQ(FilesIn(folder / "out"),
              (std::set<std::string>{"tx_analog.tsv", "tx_digital.tsv", "tx_total.tsv",
                                     "rx_analog.tsv", "rx_digital.tsv", "rx_total.tsv"}));
    const std::vector<std::string> lines = Lines(folder / "out" / "tx_total.tsv");
    // 2002 lines are the header plus 2001 frequency rows of the default grid.
    ASSERT_EQ(lines.size(), 2002u);
    EXPECT_EQ(lines[0], kHeader);
    ASSERT_EQ(run.out.size(), 18u);
    EXPECT_EQ(run.out[0], "zirazar_example.ftr");
    EXPECT_EQ(run.out[1], "Baseband PLL = 1280.000000 MHz");
    EXPECT_EQ(run.out[8], "Tx DAC = 320.000000 Msps");

    // A nested --out folder is made; the grid options apply.
    const CliRun grid = Analyze(kExample, "--range converter --points 5", folder / "a" / "b");
    ASSERT_EQ(grid.exitStatus, 0);
    const std::vector<std::string> converter = Lines(folder / "a" / "b" / "tx_digital.tsv");
    // --points 5 gives five rows after the header. With --range converter the last row sits at the
    // DAC rate of 320 MHz, the same rate as the "Tx DAC" line above, printed with three decimals
    // and then a tab.
    ASSERT_EQ(converter.size(), 6u);
    EXPECT_EQ(converter[5].substr(0, 14), "320000000.000\t");
}

TEST_F(AnalyzeCommand, AFailedFileOfTheSetIsNamedWithWhatWasWrittenBeforeIt) {
    const fs::path out = folder / "out";
    const std::string dir = out.string() + "/";
    // A folder where rx_analog.tsv belongs: the three transmit files are written first.
    fs::create_directories(out / "rx_analog.tsv");
    const CliRun run = Analyze(kExample, "", out);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              (std::vector<std::string>{
                  "zirazar-cli analyze: --out " + out.string() +
                      ": Error writing response file \"" + dir + "rx_analog.tsv\".",
                  dir + "rx_analog.tsv: Is a directory",
                  "Failed on " + dir + "rx_analog.tsv; written before it: " + dir +
                      "tx_analog.tsv, " + dir + "tx_digital.tsv, " + dir + "tx_total.tsv."}));
    // Configuration lines are printed only once all six files are written.
    EXPECT_TRUE(run.out.empty()); // no configuration lines after a failure

    // This time the very first file is blocked, so the closing message must say nothing was
    // written.
    fs::remove_all(out);
    fs::create_directories(out / "tx_analog.tsv");
    EXPECT_EQ(Analyze(kExample, "", out).err.back(),
              "Failed on " + dir + "tx_analog.tsv; nothing was written.");
}

TEST_F(AnalyzeCommand, ErrorsAndCallingMistakesWithoutTheCorpus) {
    const fs::path missing = folder / "missing.ftr";
    const CliRun absent = Analyze(missing, "", folder / "absent");
    EXPECT_EQ(absent.exitStatus, 1);
    EXPECT_EQ(absent.err, std::vector<std::string>{"Error opening ftr file \"" + missing.string() +
                                                   "\": No such file or directory."});
    // When the input cannot be opened, no --out folder is created.
    EXPECT_FALSE(fs::exists(folder / "absent"));

    // Exit status 2 marks a calling mistake and 1 a failure of the analysis itself. --points
    // accepts 2 to 100000, so both 1 and 100001 give 2.
    const CliRun one = Analyze(kExample, "--points 1", folder / "one");
    // Fewer than 2 points is a calling mistake, with the range in the message.
    EXPECT_EQ(one.exitStatus, 2);
    EXPECT_EQ(one.err.at(0), "zirazar-cli analyze: --points 1: from 2 to 100000, or auto");
    EXPECT_EQ(Analyze(kExample, "--points 100001", folder / "many").exitStatus, 2);
    // Streams and devices are not read; the guess of the family does not read them either.
    const CliRun zero = Analyze("/dev/zero", "", folder / "zero");
    EXPECT_EQ(zero.exitStatus, 1);
    EXPECT_EQ(zero.err.at(0), "The ftr file \"/dev/zero\" is not a regular file (a device, FIFO "
                              "or socket); it is not read.");
    EXPECT_EQ(Analyze("/dev/zero", "--family ad937x", folder / "zero").err.at(0),
              "The AD937x txt file \"/dev/zero\" is not a regular file (a device, FIFO or "
              "socket); it is not read.");

    // An --out folder that cannot be made is reported, not passed over.
    std::ofstream(folder / "plain") << "a file";
    // A path under a plain file cannot become a folder. Only the message's prefix is compared,
    // because the rest is the system's error text.
    const fs::path blocked = folder / "plain" / "out";
    const CliRun cannot = Analyze(kExample, "", blocked);
    EXPECT_EQ(cannot.exitStatus, 1);
    ASSERT_EQ(cannot.err.size(), 1u);
    // rfind from position 0 returning 0 is a starts-with test.
    EXPECT_EQ(cannot.err[0].rfind("zirazar-cli analyze: --out " + blocked.string() +
                                      ": Cannot create the folder: ",
                                  0),
              0u)
        << cannot.err[0];
    EXPECT_TRUE(cannot.out.empty());

    // Each mistake must give exit status 2 and exactly two error lines, the message and then the
    // usage line, and must create no --out folder.
    const std::pair<const char*, const char*> mistakes[] = {
        {"--range wide", "zirazar-cli analyze: --range wide: unknown value"},
        {"--points many", "zirazar-cli analyze: --points many: not a whole number"},
        {"--family ad9999", "zirazar-cli analyze: --family ad9999: unknown value"},
        {"--bogus", "zirazar-cli analyze: unknown option --bogus"},
        {"second.ftr", "zirazar-cli analyze: expected one file"},
        {"--pass 4.5M", "zirazar-cli analyze: --pass and --stop go together"},
        {"--pass 0 --stop 1M", "zirazar-cli analyze: --pass 0: above 0"},
        {"--pass 5M --stop 4M", "zirazar-cli analyze: --stop 4M: not below --pass"},
    };
    for (const auto& [options, message] : mistakes) {
        const CliRun run = Analyze(kExample, options, folder / "bad");
        EXPECT_EQ(run.exitStatus, 2) << options;
        ASSERT_EQ(run.err.size(), 2u) << options;
        EXPECT_EQ(run.err[0], message);
        EXPECT_EQ(run.err[1].rfind("usage: zirazar-cli analyze FILE", 0), 0u);
        EXPECT_FALSE(fs::exists(folder / "bad")) << options;
    }
}

TEST_F(AnalyzeCorpus, EveryFtrFileGivesSixResponsesOrItsParseMessage) {
    // The 2013 files have no rate lines: they analyse at the sample rate they were made for,
    // given with --rate, and without it the message says how to give one. SOM.ftr is a Talise
    // profile, which the AD937x model cannot read.
    const std::map<std::string, std::string> rateOf = {
        {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE10_MHz.ftr", "15.36M"},
        {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE1p4_MHz.ftr", "1.92M"},
        {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE20_MHz.ftr", "30.72M"},
        {"analogdevicesinc__iio-oscilloscope__GSM.ftr", "541666"},
        {"analogdevicesinc__iio-oscilloscope__UMTS.ftr", "3.84M"},
    };
    // Files expected to fail, mapped to their exact error lines; such a file must also write
    // nothing.
    const std::map<std::string, std::vector<std::string>> failures = {
        {"analogdevicesinc__MathWorks_tools__ead704c__SOM.ftr",
         {"The file is a Talise (ADRV9009-family) profile: its rate and filter blocks do not match "
          "the AD937x profile layout, and Talise profiles are not supported."}},
    };
    int analysed = 0;
    // A file that needs a rate is run twice into the same folder: first without --rate, which must
    // fail and leave the folder empty, then with it.
    for (const auto& entry : fs::directory_iterator(fs::path(ZIRAZAR_CORPUS_DIR) / "ftr")) {
        const fs::path out = folder / entry.path().stem();
        const auto rate = rateOf.find(entry.path().filename().string());
        if (rate != rateOf.end()) {
            const CliRun without = Analyze(entry.path(), "", out);
            EXPECT_EQ(without.exitStatus, 1);
            ASSERT_EQ(without.err.size(), 1u);
            EXPECT_EQ(without.err[0].rfind("The ftr file has no rate lines (RTX and RRX)", 0), 0u);
            EXPECT_TRUE(FilesIn(out).empty());
        }
        // Files not in rateOf run with no options at all.
        const CliRun run = Analyze(
            entry.path(), rate == rateOf.end() ? std::string() : "--rate " + rate->second, out);
        const auto failure = failures.find(entry.path().filename().string());
        if (failure != failures.end()) {
            EXPECT_EQ(run.exitStatus, 1) << entry.path();
            EXPECT_EQ(run.err, failure->second) << entry.path();
            EXPECT_TRUE(FilesIn(out).empty());
            continue;
        }
        ASSERT_EQ(run.exitStatus, 0) << entry.path() << ": " << (run.err.empty() ? "" : run.err[0]);
        ++analysed;
        EXPECT_EQ(FilesIn(out),
                  (std::set<std::string>{"tx_analog.tsv", "tx_digital.tsv", "tx_total.tsv",
                                         "rx_analog.tsv", "rx_digital.tsv", "rx_total.tsv"}))
            << entry.path();
        const std::vector<std::string> lines = Lines(out / "rx_total.tsv");
        ASSERT_EQ(lines.size(), 2002u) << entry.path();
        EXPECT_EQ(lines[0], kHeader);
        // The default grid's first row is at 0 Hz.
        EXPECT_EQ(lines[1].substr(0, 6), "0.000\t");
        // The configuration lines follow, headed by the file name.
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out[0], entry.path().filename().string());
        EXPECT_EQ(run.out[1].substr(0, 15), "Baseband PLL = ");
    }
    // Counts the ftr files that analysed, so adding or removing a corpus file changes the expected
    // 31.
    EXPECT_EQ(analysed, 31);
}

TEST_F(AnalyzeCorpus, ProfilesGiveTheThreeResponsesOfOneDirection) {
    const fs::path profiles = fs::path(ZIRAZAR_CORPUS_DIR) / "ad937x";
    // Each profile is analysed once per direction. Each run must write only the three files of the
    // direction asked for.
    for (const auto& entry : fs::directory_iterator(profiles)) {
        for (const char* direction : {"tx", "rx"}) {
            const fs::path out = folder / (entry.path().stem().string() + direction);
            const CliRun run = Analyze(entry.path(), std::string("--direction ") + direction, out);
            ASSERT_EQ(run.exitStatus, 0) << entry.path() << (run.err.empty() ? "" : run.err[0]);
            const std::string d = direction;
            EXPECT_EQ(FilesIn(out), (std::set<std::string>{d + "_analog.tsv", d + "_digital.tsv",
                                                           d + "_total.tsv"}));
            EXPECT_EQ(Lines(out / (d + "_digital.tsv")).size(), 2002u);
            ASSERT_GE(run.out.size(), 14u);
            EXPECT_EQ(run.out[2].substr(0, 11), "Tx input = ");
        }
    }
}

TEST_F(AnalyzeCorpus, GridOptionsAndFamilyOverride) {
    const fs::path lte =
        fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr";
    const CliRun run = Analyze(lte, "--range converter --points 5", folder / "conv");
    ASSERT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = Lines(folder / "conv" / "tx_digital.tsv");
    ASSERT_EQ(lines.size(), 6u);
    // Five points from 0 to the DAC rate of 245.76 MHz.
    EXPECT_EQ(lines[5].substr(0, 14), "245760000.000\t");
    const std::vector<std::string> rx = Lines(folder / "conv" / "rx_digital.tsv");
    EXPECT_EQ(rx[5].substr(0, 14), "491520000.000\t");

    EXPECT_EQ(Analyze(lte, "--points 1", folder / "one").exitStatus, 2);
    // The options are valid, so forcing the AD937x family on an ftr file fails the analysis
    // (status 1) rather than the call (status 2).
    const CliRun forced = Analyze(lte, "--family ad937x", folder / "forced");
    EXPECT_EQ(forced.exitStatus, 1);
    EXPECT_EQ(forced.err, std::vector<std::string>{"Error finding Tx configuration in file."});
    EXPECT_EQ(Analyze(lte, "--range wide", folder / "bad").exitStatus, 2);
    EXPECT_EQ(Analyze(lte, "--points many", folder / "bad").exitStatus, 2);
}

// The figures the designer of the LTE10 file published for its receive direction as the chip
// runs it: 0.02590 dB of ripple over 0 ... 4.5 MHz, 79.77 dB of attenuation from 5.5 MHz.
TEST_F(AnalyzeCorpus, BandFiguresOfTheTotalMatchThePublishedOnes) {
    const fs::path lte =
        fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__LTE10_MHz.ftr";
    // 8193 points give a fine enough grid to find the band edges at 4.5 and 5.5 MHz.
    const CliRun run = Analyze(lte, "--points 8193 --pass 4.5M --stop 5.5M", folder / "figures");
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_GE(run.out.size(), 4u);
    // The receive figures are printed last: out[size-2] holds ripple and attenuation, back() the
    // group delay, and the transmit lines sit at size-4.
    const std::string& rx = run.out[run.out.size() - 2];
    ASSERT_EQ(rx.rfind("rx total: pass-band ripple ", 0), 0u) << rx;
    double ripple = 0.0, attenuation = 0.0;
    ASSERT_EQ(std::sscanf(rx.c_str(),
                          "rx total: pass-band ripple %lf dB peak to peak over 0 to 4.500000 MHz, "
                          "attenuation %lf dB from 5.500000 MHz",
                          &ripple, &attenuation),
              2)
        << rx;
    EXPECT_NEAR(ripple, 0.02590, 0.0005);
    EXPECT_NEAR(attenuation, 79.77, 0.1);
    EXPECT_EQ(run.out[run.out.size() - 4].rfind("tx total: ", 0), 0u);

    // The symmetric FIR and half-band stages delay every frequency alike: the variation is the
    // analog sections' alone, 1 / ((s + 1)(s^2 + s + 1)) at the tuned 6.0248 MHz and 1 / (s + 1)
    // at 2.5 / 1.4 of it, here from the phase of their product by central differences.
    double delayNs = 0.0, firNs = 0.0;
    ASSERT_EQ(std::sscanf(run.out.back().c_str(),
                          "rx total: group delay %lf ns peak to peak over 0 to 4.500000 MHz, the "
                          "FIR's own %lf ns",
                          &delayNs, &firNs),
              2)
        << run.out.back();
    // The pole is 6.0248 MHz × 2.5 / 1.4, about 10.759 MHz.
    const double corner = 6.0248e6, pole = corner * 2.5 / 1.4;
    const auto phase = [&](double f) {
        const std::complex<double> s3(0.0, f / corner), s1(0.0, f / pole);
        // This is the phase of the product of the three analog factors, with s normalised to each
        // factor's own corner.
        return std::arg(1.0 / ((s3 + 1.0) * (s3 * s3 + s3 + 1.0) * (s1 + 1.0)));
    };
    double low = 1e300, high = -1e300;
    // Steps of 2250 Hz across 0 to 4.5 MHz give about 2001 points.
    for (double f = 0.0; f <= 4.5e6; f += 4.5e6 / 2000) {
        // A central difference over ±10 Hz gives delay = −Δphase / (2π × 20 Hz), in seconds.
        const double delay =
            -(phase(f + 10.0) - phase(f - 10.0)) / (2.0 * 3.141592653589793 * 20.0);
        low = std::min(low, delay);
        high = std::max(high, delay);
    }
    // The spread in ns printed by the command must match this model within 0.01 ns, and the FIR's
    // own delay must be zero.
    EXPECT_NEAR(delayNs, (high - low) * 1e9, 0.01);
    EXPECT_NEAR(firNs, 0.0, 0.001);
}

} // namespace
