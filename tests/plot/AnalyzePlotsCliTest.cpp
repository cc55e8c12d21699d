// zirazar-cli analyze --png [--size WxH] [--data], run as a separate process on the bundled
// example and a corpus profile.
#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The bundled example, whose path comes from a directory macro supplied at build time.
const fs::path kFtrFile = fs::path(ZIRAZAR_EXAMPLES_DIR) / "zirazar_example.ftr";
// The corpus may be absent; the test that uses it skips in that case.
const fs::path kProfile =
    fs::path(ZIRAZAR_CORPUS_DIR) / "ad937x" / "analogdevicesinc__ad937x-filter-wizard__profile.txt";

// Each test gets its own temporary folder, named by process id and test name so parallel runs do
// not collide; the folder is wiped before and after the test.
class AnalyzePlotsCli : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("zirazar-analyze-plots-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left in the folder by an earlier run that happened to have the same
        // process id and test name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    CliRun Analyze(const fs::path& file, const std::string& options, const std::string& out) {
        return RunCliIn(folder.string(), "analyze '" + file.string() + "' " + options + " --out '" +
                                             (folder / out).string() + "'");
    }

    // A missing or unreadable file gives a null image of size 0x0, so the size comparison fails
    // instead of crashing.
    QSize ImageSize(const std::string& out, const char* name) const {
        return QImage(QString::fromStdString((folder / out / name).string())).size();
    }

    fs::path folder;
};

// Returns an empty list when the file cannot be opened.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(AnalyzePlotsCli, FtrFileGivesThreeWindowsWithDataFiles) {
    // Run without --png to give the baseline standard output that the plotting run must repeat
    // unchanged.
    const CliRun plain = Analyze(kFtrFile, "", "plain");
    const CliRun run = Analyze(kFtrFile, "--png --data", "plots");
    ASSERT_EQ(run.exitStatus, 0) << (run.err.empty() ? "" : run.err.front());
    EXPECT_EQ(run.out, plain.out); // the configuration lines as before
    for (const char* name : {"analog.png", "digital.png", "total.png"})
        EXPECT_EQ(ImageSize("plots", name), QSize(700, 500)) << name;
    for (const char* name : {"analog.txt", "digital.txt", "total.txt"}) {
        const std::vector<std::string> lines = ReadLines(folder / "plots" / name);
        // 2002 lines: one header line followed by 2001 data rows.
        ASSERT_EQ(lines.size(), 2002u) << name;
        EXPECT_EQ(lines[0], "Frequency \tTransmit Magnitude \tReceive Magnitude ") << name;
        EXPECT_EQ(lines[1].substr(0, 19), "0.000000000000E+00\t") << name;
    }
    // Without --png nothing is drawn, so the plain run writes no images.
    EXPECT_FALSE(fs::exists(folder / "plain" / "analog.png"));
}

TEST_F(AnalyzePlotsCli, ProfileDirectionGivesOneTraceAtTheChosenSize) {
    if (!fs::exists(kProfile)) GTEST_SKIP() << "corpus absent: " << kProfile;
    const CliRun run = Analyze(kProfile, "--direction rx --png --size 500x360", "rx");
    ASSERT_EQ(run.exitStatus, 0) << (run.err.empty() ? "" : run.err.front());
    for (const char* name : {"analog.png", "digital.png", "total.png"})
        EXPECT_EQ(ImageSize("rx", name), QSize(500, 360)) << name;
    // Without --data, only images are written.
    EXPECT_FALSE(fs::exists(folder / "rx" / "analog.txt"));
}

// The failing file is blocked by a directory placed under its own name. The error's third line
// must list every file written before it: all six .tsv files first, then the plots in the order
// they were written.
TEST_F(AnalyzePlotsCli, AFailedImageOrDataFileIsNamedWithWhatWasWrittenBeforeIt) {
    const struct {
        const char* blocked; // a folder in its place makes this file fail
        const char* writtenPlots;
    } cases[] = {
        {"digital.png", ", analog.png, analog.txt."},
        // The data file follows its image: the image is complete and listed.
        {"digital.txt", ", analog.png, analog.txt, digital.png."},
    };
    for (const auto& c : cases) {
        const fs::path out = folder / c.blocked;
        // The out folder is named after the blocked file, and inside it a directory takes that
        // file's name.
        fs::create_directories(out / c.blocked);
        const CliRun run = Analyze(kFtrFile, "--png --data", c.blocked);
        EXPECT_EQ(run.exitStatus, 1) << c.blocked;
        // The expected error is three lines: err[1] is the system error for the blocked path, and
        // err[2] is the list of files written before it.
        ASSERT_EQ(run.err.size(), 3u) << c.blocked;
        EXPECT_EQ(run.err[1], (out / c.blocked).string() + ": Is a directory");
        std::string expected = "Failed on " + (out / c.blocked).string() + "; written before it: ";
        for (const char* name :
             {"tx_analog.tsv", "tx_digital.tsv", "tx_total.tsv", "rx_analog.tsv", "rx_digital.tsv"})
            expected += (out / name).string() + ", ";
        expected += (out / "rx_total.tsv").string();
        std::string plots = c.writtenPlots;
        // Replaces each bare name with its full path, so ", analog.png, analog.txt." becomes ",
        // <out>/analog.png, <out>/analog.txt."; a name not in the text (npos) is skipped.
        for (const char* name : {"analog.png", "analog.txt", "digital.png"}) {
            const std::size_t at = plots.find(std::string(" ") + name);
            if (at != std::string::npos)
                plots.replace(at + 1, std::strlen(name), (out / name).string());
        }
        EXPECT_EQ(run.err[2], expected + plots) << c.blocked;
    }
}

// Covers --data without --png, --size without --png, malformed sizes, a zero side and a side over
// 8000. Each of these must exit with status 2 before the out folder is created.
TEST_F(AnalyzePlotsCli, CallingMistakes) {
    for (const char* options :
         {"--data", "--size 700x500", "--png --size 700", "--png --size 0x5", "--png --size 70x5x",
          "--png --size 8001x10", "--png --size 10x8001"}) {
        const CliRun run = Analyze(kFtrFile, options, "bad");
        EXPECT_EQ(run.exitStatus, 2) << options;
        EXPECT_FALSE(fs::exists(folder / "bad")) << options; // refused before any work
    }
    // The maximum is stated.
    const CliRun large = Analyze(kFtrFile, "--png --size 20000x20000", "bad");
    ASSERT_FALSE(large.err.empty());
    EXPECT_EQ(large.err[0],
              "zirazar-cli analyze: --size 20000x20000: from 1x1 to 8000x8000 pixels");
}

} // namespace
