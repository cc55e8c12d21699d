// The response windows rendered without a screen: images, data files, one or two traces.
#include "plot/CWResponsePlots.h"

#include "core/CHError.h"
#include "dsp/CHCArrayFD.h"
#include "dsp/CHComplex.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A one-pole low-pass response with corner cornerHz on 2001 points from 0 to 60 MHz.
void SetOnePoleResponse(CHCArrayFD& response, double cornerHz) {
    // 2001 points 30 kHz apart span 0 to 60 MHz.
    constexpr int kPoints = 2001;
    constexpr double kIncrementHz = 30e3;
    std::vector<CHComplex> points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // With r the frequency over the corner, H = 1 / (1 + j r) is stored as (1 - j r) / (1 +
        // r^2); at r = 0.5 the power gain is 1 / 1.25, about -0.97 dB.
        const double ratio = i * kIncrementHz / cornerHz;
        const double denominator = 1.0 + ratio * ratio;
        points[static_cast<std::size_t>(i)] = CHComplex{static_cast<float>(1.0 / denominator),
                                                        static_cast<float>(-ratio / denominator)};
    }
    response.Set(points.data(), kPoints, 0.0, kIncrementHz);
}

std::vector<std::string> ReadLines(const fs::path& path) {
    // A file that cannot be opened gives no lines.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Transmit has its corner at 5 MHz and receive at 12 MHz, so at 60 MHz transmit reaches r = 12,
// and -10 log10(145) gives about -21.6 dB, the lowest value drawn.
class CWResponsePlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so concurrent runs and
        // separate tests never share files.
        folder = fs::temp_directory_path() /
                 ("zirazar-response-plots-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        SetOnePoleResponse(transmit, 5e6);
        SetOnePoleResponse(receive, 12e6);
    }
    void TearDown() override {
        // ZIRAZAR_KEEP_TEST_IMAGES keeps the images for a look.
        if (!std::getenv("ZIRAZAR_KEEP_TEST_IMAGES")) fs::remove_all(folder);
    }

    fs::path folder;
    CHCArrayFD transmit;
    CHCArrayFD receive;
};

TEST_F(CWResponsePlotsTest, ImagesAndDataFilesWithOneOrTwoTraces) {
    // The call returns true once a trace is drawn.
    EXPECT_TRUE(CWResponsePlots::RenderResponsePlot({"Analog", &transmit, &receive}, 700, 500,
                                                    (folder / "analog.png").string(),
                                                    (folder / "analog.txt").string()));
    EXPECT_TRUE(CWResponsePlots::RenderResponsePlot({"Digital", &transmit, nullptr}, 700, 500,
                                                    (folder / "digital.png").string(),
                                                    (folder / "digital.txt").string()));

    const QImage image(QString::fromStdString((folder / "analog.png").string()));
    ASSERT_EQ(image.size(), QSize(700, 500));
    // Legend and notation make room above the plot area: the frame starts on row 17.
    EXPECT_EQ(image.pixelColor(67, 17), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(669, 470), QColor(0, 0, 0));
    // The data span -21.6..0 dB, auto-scaled to -27..3 dB over rows 460 up to 17. Point 200
    // of the receive trace (6 MHz, half its corner) is a vertex of the last trace drawn.
    const double receiveDb = 10.0 * std::log10(1.0 / 1.25);
    // 603 pixel columns span 60 MHz, so 6 MHz lies 60.3 columns right of column 67, which rounds
    // to column 127.
    const int column = 67 + static_cast<int>(std::lrint(200 * 30e3 * 603.0 / 60e6));
    // 443 rows span 30 dB, so -0.97 dB lies 26.03 dB above the bottom, 384.4 rows up from row 460,
    // which rounds to row 76.
    const int row = static_cast<int>(std::lrint(460.0 - (receiveDb + 27.0) * 443.0 / 30.0));
    // The receive trace is drawn in this green.
    EXPECT_EQ(image.pixelColor(column, row), QColor(0, 160, 50));

    const std::vector<std::string> both = ReadLines(folder / "analog.txt");
    // A header line, then one line per point.
    ASSERT_EQ(both.size(), 2002u);
    EXPECT_EQ(both[0], "Frequency \tTransmit Magnitude \tReceive Magnitude ");
    // At 0 Hz the gain is 1, and it is written as 0.000000, so the magnitudes are written in dB.
    EXPECT_EQ(both[1], "0.000000000000E+00\t0.000000\t0.000000");
    // The last point is at 60 MHz, written in exponent form with twelve decimals and followed by a
    // tab.
    EXPECT_EQ(both[2001].substr(0, 19), "6.000000000000E+07\t");

    const std::vector<std::string> one = ReadLines(folder / "digital.txt");
    ASSERT_EQ(one.size(), 2002u);
    // With one trace, only that trace's column appears.
    EXPECT_EQ(one[0], "Frequency \tTransmit Magnitude ");
}

TEST_F(CWResponsePlotsTest, OneReceiveTraceAndAChosenSize) {
    const fs::path image = folder / "receive.png";
    // An empty data file name; only the image is checked.
    EXPECT_TRUE(CWResponsePlots::RenderResponsePlot({"Receive Analog", nullptr, &receive}, 400, 300,
                                                    image.string(), ""));
    EXPECT_EQ(QImage(QString::fromStdString(image.string())).size(), QSize(400, 300));
    const CHCArrayFD empty; // a response without points draws no trace either
    // Without a trace the call returns false and leaves no image file.
    EXPECT_FALSE(CWResponsePlots::RenderResponsePlot({"Nothing", &empty, nullptr}, 400, 300,
                                                     (folder / "none.png").string(), ""));
    EXPECT_FALSE(fs::exists(folder / "none.png"));
}

TEST_F(CWResponsePlotsTest, UnwritableImageIsAnError) {
    try {
        // The image is to be written into a folder that was never created.
        CWResponsePlots::RenderResponsePlot({"Analog", &transmit, nullptr}, 700, 500,
                                            (folder / "missing" / "analog.png").string(), "");
        FAIL() << "image written into a missing folder";
    } catch (const CHError& e) {
        // The message, and a call stack that holds exactly one frame.
        EXPECT_EQ(e.GetMessage(), "Error creating output file.");
        EXPECT_EQ(e.GetCallStack(), "CWResponsePlots::RenderResponsePlot\n");
    }
}

} // namespace
