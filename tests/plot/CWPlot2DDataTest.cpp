// Data sets, memories, colours and the data file of the plot engine.
#include "plot/CWPlot2D.h"

#include "core/CHError.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CWGuiApplication.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh fixture, so a fresh plot and its own temporary folder; the process id and
// test name keep parallel runs and different tests from writing into the same folder.
class CWPlot2DDataTest : public ::testing::Test {
protected:
    // The GUI application is made once for the whole suite, before any fixture, and so before any
    // plot member, is constructed.
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("zirazar-plot-data-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // create_directories also creates the missing temporary parents and does nothing if the
        // folder already exists.
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    CWPlot2D plot;
};

// SetDatasetData checks the pointers first, then the point count, then the set number, and a
// refused call leaves the stored set as it was.
TEST_F(CWPlot2DDataTest, StoringChecksInputInOrderAndAFailureChangesNothing) {
    const float x[] = {1.0f, 2.0f};
    const float y[] = {3.0f, 4.0f};
    // Set numbers start at 1: set 1 fills index 0 of pointCount, xFloat and the type flags.
    plot.SetDatasetData(x, y, 2, 1);
    // The count 0 and set 9 are wrong as well, yet the null pointer is what gets reported, because
    // the pointers are checked first.
    ExpectCHError([&] { plot.SetDatasetData(x, static_cast<const float*>(nullptr), 0, 9); },
                  "Null pointer to input data.", "CWPlot2D::SetDatasetData\n");
    // The count is checked before the set number, so set 9 goes unreported here.
    ExpectCHError([&] { plot.SetDatasetData(x, y, 0, 9); }, "Invalid number of input points.");
    // Set 2 is refused while datasetCount is left as constructed; the other tests raise
    // datasetCount to 2 before they store a second set.
    ExpectCHError([&] { plot.SetDatasetData(x, y, 2, 2); }, "Invalid data set number.");
    ExpectCHError([&] { plot.SetMemoryDatasetData(x, y, -1, 1); },
                  "Invalid number of input points.");
    // After the four refusals, set 1 still holds the two float points stored first.
    EXPECT_EQ(plot.pointCount[0], 2);
    ASSERT_TRUE(plot.xFloat[0]);
    EXPECT_EQ(plot.xFloat[0]->GetData()[1], 2.0f);

    // Storing another element type replaces the arrays and the type flags.
    const double xd[] = {5.0, 6.0, 7.0};
    // Only the first two of the three doubles are stored, because the count is 2.
    plot.SetDatasetData(xd, y, 2, 1);
    EXPECT_FALSE(plot.xFloat[0]);
    // The flags are kept per axis: double x with the earlier float y gives x 1 and y 0.
    EXPECT_EQ(plot.xIsDouble[0], 1);
    EXPECT_EQ(plot.yIsDouble[0], 0);
    EXPECT_TRUE(plot.dataValid);
}

TEST_F(CWPlot2DDataTest, MemoriesKeepTheElementTypes) {
    plot.datasetCount = 2;
    const double x[] = {1.0, 2.0, 3.0};
    const double y[] = {-1.0, -2.0, -3.0};
    plot.SetDatasetData(x, y, 3, 2);
    // The arguments are the set, then the memory, both counted from 1, so set 2 goes to memory
    // index 0.
    plot.SaveDatasetToMemory(2, 1);
    EXPECT_EQ(plot.memoryPointCount[0], 3);
    EXPECT_EQ(plot.memoryXIsDouble[0], 1);
    EXPECT_EQ(plot.memoryYIsDouble[0], 1);
    ASSERT_TRUE(plot.memoryYDouble[0]);
    EXPECT_EQ(plot.memoryYDouble[0]->GetData()[2], -3.0);
    plot.SaveDatasetToMemory(1, 2); // set 1 holds nothing: nothing to copy
    // Copying an empty set is not an error: memory 2 is left with a count of 0.
    EXPECT_EQ(plot.memoryPointCount[1], 0);
    ExpectCHError([&] { plot.SaveDatasetToMemory(3, 1); }, "Invalid data set number.");
    ExpectCHError([&] { plot.SaveDatasetToMemory(2, 3); }, "Invalid memory number.");
}

TEST_F(CWPlot2DDataTest, LabelsNotationsAndColours) {
    ExpectCHError([&] { plot.SetDatasetLabel(nullptr, 1); }, "Null pointer to data set label.");
    ExpectCHError([&] { plot.SetTopRightNotation(nullptr); },
                  "Null pointer to top right notation lable.");
    // The grid colour is preset to 7 only to show that SetColors overwrites it even though grid
    // colour is not one of its arguments.
    plot.gridColor = 7;
    // The arguments are the axes label colour, the notation colour and the background colour; here
    // a background of 1 gives a grid colour of 2.
    plot.SetColors(0, 0, 1);
    EXPECT_EQ(plot.backgroundColor, 1);
    EXPECT_EQ(plot.gridColor, 2);
    // Checked in order; the settings before the bad one stay changed.
    ExpectCHError([&] { plot.SetColors(5, 18, 3); }, "Invalid notation color.",
                  "CWPlot2D::SetColors\n");
    // The axes label colour 5 was stored before the notation colour 18 was refused, and the
    // background was never reached, so it stays 1.
    EXPECT_EQ(plot.axesLabelColor, 5);
    EXPECT_EQ(plot.backgroundColor, 1);
    // Both -1 and 18 are refused, whichever of the colours they are given for.
    ExpectCHError([&] { plot.SetColors(-1, 0, 0); }, "Invalid axes label color.");
    ExpectCHError([&] { plot.SetColors(0, 0, 18); }, "Invalid background color.");
}

// The plot starts with eight background bands, all disabled; index 8 is out of range.
TEST_F(CWPlot2DDataTest, BackgroundBlocksAreEightDisabledBands) {
    ASSERT_EQ(plot.backgroundBlocks.GetCount(), 8);
    EXPECT_FALSE(plot.backgroundBlocks.GetItem(7).enabled);
    ExpectCHError([&] { plot.backgroundBlocks.GetItem(8); }, "Invalid item index.");
    CWBackgroundBlockList empty;
    // An empty list reports "Empty list." rather than a bad index, so emptiness is checked first.
    ExpectCHError([&] { empty.GetItem(0); }, "Empty list.", "CWBackgroundBlockList::GetItem\n");
}

TEST_F(CWPlot2DDataTest, DataFileHeaderAndLines) {
    const float x[] = {0.0f, 1.5e6f};
    const float y[] = {-3.25f, -40.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.SetDatasetLabel("Transmit", 1);
    plot.xAxisLabel = "Frequency (MHz)";
    plot.yAxisLabel = "Magnitude (dB)";
    const fs::path path = folder / "data.txt";
    plot.SaveDataToFile(path.c_str());
    // The header titles drop the parenthesised unit from each axis label, and the y title is
    // prefixed with the set label; float values get six decimals, and x is written in Hz because
    // the unit divisor is not applied.
    EXPECT_EQ(Slurp(path), "Frequency \tTransmit Magnitude \n"
                           "0.000000\t-3.250000\n"
                           "1500000.000000\t-40.000000\n");

    // Double data is written with twelve decimals; a set without label has the title alone.
    plot.datasetCount = 2;
    const double xd[] = {2.5e6, 30.72e6};
    const double yd[] = {0.5, -1e-7};
    // Set 2 uses the same x values as set 1, so it adds only a y column and no x column of its
    // own.
    plot.SetDatasetData(xd, y, 2, 1);
    plot.SetDatasetData(xd, yd, 2, 2);
    plot.SaveDataToFile(path.c_str());
    EXPECT_EQ(Slurp(path), "Frequency \tTransmit Magnitude \tMagnitude \n"
                           "2.500000000000E+06\t-3.250000\t5.000000000000E-01\n"
                           "3.072000000000E+07\t-40.000000\t-1.000000000000E-07\n");
}

// A set on a grid of its own is never written against another set's x values: the receive
// trace of a converter-range analysis (ADC rate twice the DAC rate) and the real parts of an
// Imaginary-vs-Real view each get their own x column.
TEST_F(CWPlot2DDataTest, DataFileGivesASetOnItsOwnGridItsOwnXColumn) {
    plot.datasetCount = 2;
    const double transmitHz[] = {0.0, 160e6, 320e6};
    const double receiveHz[] = {0.0, 320e6, 640e6};
    const float y[] = {0.0f, -6.0f, -80.0f};
    plot.SetDatasetData(transmitHz, y, 3, 1);
    plot.SetDatasetData(receiveHz, y, 3, 2);
    plot.SetDatasetLabel("Transmit", 1);
    plot.SetDatasetLabel("Receive", 2);
    plot.xAxisLabel = "Frequency (MHz)";
    plot.yAxisLabel = "Magnitude (dB)";
    const fs::path path = folder / "data.txt";
    plot.SaveDataToFile(path.c_str());
    // The first x column is titled without a set label, while the x column of set 2 is prefixed
    // with "Receive".
    EXPECT_EQ(Slurp(path),
              "Frequency \tTransmit Magnitude \tReceive Frequency \tReceive Magnitude \n"
              "0.000000000000E+00\t0.000000\t0.000000000000E+00\t0.000000\n"
              "1.600000000000E+08\t-6.000000\t3.200000000000E+08\t-6.000000\n"
              "3.200000000000E+08\t-80.000000\t6.400000000000E+08\t-80.000000\n");
}

TEST_F(CWPlot2DDataTest, DataFileRefusals) {
    const fs::path path = folder / "data.txt";
    plot.SaveDataToFile(path.c_str()); // no data yet: nothing happens
    EXPECT_FALSE(fs::exists(path));

    // Set 2 counts but holds nothing, so the write fails on its missing x data.
    plot.datasetCount = 2;
    // 101 values are made, but set 1 stores only 100 of them, so that set 2 can later differ in
    // count while using the same values.
    std::vector<float> values(101, 1.0f);
    plot.SetDatasetData(values.data(), values.data(), 100, 1);
    ExpectCHError([&] { plot.SaveDataToFile(path.c_str()); }, "Null pointer to x data.");
    plot.SetDatasetData(values.data(), values.data(), 101, 2);
    ExpectCHError([&] { plot.SaveDataToFile(path.c_str()); },
                  "Attempt to write a file with differing number of points in the data "
                  "sets.",
                  "CWPlot2D::SaveDataToFile\n");
    // The counts still differ, yet the null file name is what gets reported, so the name is
    // checked before the point counts.
    ExpectCHError([&] { plot.SaveDataToFile(nullptr); }, "Null pointer to file name.");
    // None of the refused writes left a file behind.
    EXPECT_FALSE(fs::exists(path));

    // With only set 1 in use, the write gets as far as opening the file, which fails because the
    // folder "missing" was never created.
    plot.datasetCount = 1;
    // The path and the system's reason follow the message.
    const fs::path missing = folder / "missing" / "data.txt";
    ExpectCHError([&] { plot.SaveDataToFile(missing.c_str()); }, "Error creating output file.\n" +
                                                                     missing.string() +
                                                                     ": No such file or directory");
}

} // namespace
