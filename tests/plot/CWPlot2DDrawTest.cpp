// What DrawAll draws: tick values per plot size, polylines of long traces, legend and
// notations (recorded), and pixels of a real off-screen render.
#include "plot/CWPlot2D.h"

#include "RecordingPaintDevice.h"
#include "core/CHError.h"
#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"
#include "plot/CWOffScreenDC.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

class CWPlot2DDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    // One float set of n points along a rising line, x 0..1e6 Hz, y -90..-10 dB.
    void StoreRisingLine(int n, int set = 1) {
        std::vector<double> x(static_cast<std::size_t>(n));
        std::vector<float> y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            x[static_cast<std::size_t>(i)] = 1e6 * i / (n - 1);
            y[static_cast<std::size_t>(i)] = static_cast<float>(-90.0 + 80.0 * i / (n - 1));
        }
        plot.SetDatasetData(x.data(), y.data(), n, set);
    }

    // Draws into a recording device of the client size and returns what it saw.
    PaintRecord Record(int width, int height) {
        RecordingPaintDevice device(width, height);
        plot.clientRect = {0, 0, width, height};
        {
            QPainter painter(&device);
            plot.DrawAll(painter, false);
        }
        return device.Record();
    }

    // X tick values stand centred with their top 6 pixels below the plot area.
    std::vector<QString> XTickTexts(const PaintRecord& seen) const {
        const int baseline = plot.plotRect.bottom + 6 + QFontMetrics(plot.normalFont).ascent();
        std::vector<QString> found;
        for (const RecordedText& t : seen.texts)
            if (t.position.y() == baseline) found.push_back(t.text);
        return found;
    }

    // Y tick values end 3 pixels left of the plot area.
    std::vector<QString> YTickTexts(const PaintRecord& seen) const {
        const QFontMetrics metrics(plot.normalFont);
        std::vector<QString> found;
        for (const RecordedText& t : seen.texts)
            if (t.position.x() + metrics.horizontalAdvance(t.text) == plot.plotRect.left - 3)
                found.push_back(t.text);
        return found;
    }

    CWPlot2D plot;
};

TEST_F(CWPlot2DDrawTest, XTickValuesThinOutOnNarrowPlots) {
    plot.xAxisType = PlotAxisFrequency;
    StoreRisingLine(11);
    struct Case {
        int plotWidth;
        std::size_t values;
    };
    // The plot area is the client width minus 67 + 30 pixels of margins.
    for (const Case c :
         {Case{100, 2}, Case{101, 3}, Case{300, 3}, Case{301, 6}, Case{500, 6}, Case{501, 11}}) {
        EXPECT_EQ(XTickTexts(Record(c.plotWidth + 97, 400)).size(), c.values)
            << "plot width " << c.plotWidth;
    }
}

TEST_F(CWPlot2DDrawTest, YTickValuesThinOutOnLowPlots) {
    plot.yAxisType = PlotAxisMagnitudeDb;
    StoreRisingLine(11);
    struct Case {
        int plotHeight;
        std::size_t values;
    };
    // The plot area is the client height minus 10 + 40 pixels of margins.
    for (const Case c :
         {Case{80, 2}, Case{81, 3}, Case{130, 3}, Case{131, 6}, Case{230, 6}, Case{231, 11}}) {
        EXPECT_EQ(YTickTexts(Record(700, c.plotHeight + 50)).size(), c.values)
            << "plot height " << c.plotHeight;
    }
}

TEST_F(CWPlot2DDrawTest, TickValuesUseTheAxisUnitAndDecimals) {
    plot.xAxisType = PlotAxisFrequency;
    plot.yAxisType = PlotAxisMagnitudeDb;
    StoreRisingLine(11);
    const PaintRecord seen = Record(700, 500);
    std::vector<QString> texts;
    for (const RecordedText& t : seen.texts)
        texts.push_back(t.text);
    // x in MHz from 0 to 1 in steps of 0.1; y from -100 to 0 dB in whole numbers.
    for (const char* expected :
         {"0.0", "0.5", "1.0", "-100", "-50", "0", "Frequency (MHz)", "Magnitude (dB)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString(expected)), texts.end())
            << expected;
}

TEST_F(CWPlot2DDrawTest, LogAxisTicksAreDecades) {
    plot.xLog = true;
    plot.xAxisType = PlotAxisFrequency;
    const double x[] = {3.0, 2e7};
    const float y[] = {0.0f, 1.0f};
    plot.SetDatasetData(x, y, 2, 1);
    EXPECT_EQ(XTickTexts(Record(700, 500)),
              (std::vector<QString>{"1e1", "1e2", "1e3", "1e4", "1e5", "1e6", "1e7"}));
}

TEST_F(CWPlot2DDrawTest, LongTraceIsDrawnInPolylinesOf16000Points) {
    plot.gridOn = false; // the frame is a polyline too
    StoreRisingLine(40000);
    EXPECT_EQ(Record(700, 500).polylines, (std::vector<int>{16000, 16000, 8000}));

    // A last piece of a single point draws nothing; a memory is drawn before the data sets.
    StoreRisingLine(16001);
    plot.SaveDatasetToMemory(1, 2);
    plot.memoryOn[1] = true;
    plot.linesOn[1] = true;
    StoreRisingLine(300);
    EXPECT_EQ(Record(700, 500).polylines, (std::vector<int>{16000, 300}));
}

// The legend stands above the plot area, left of the top-right notation: it covers neither
// the traces nor the notation, however narrow the window.
TEST_F(CWPlot2DDrawTest, LegendStandsAboveThePlotLeftOfTheNotationWithSetOneLeftmost) {
    plot.datasetCount = 2;
    plot.legendOn = true;
    StoreRisingLine(11, 1);
    StoreRisingLine(11, 2);
    plot.SetDatasetLabel("Transmit", 1);
    plot.SetDatasetLabel("Receive", 2);
    plot.SetTopRightNotation("Analog");
    plot.topRightNotationOn = true;
    const QFontMetrics metrics(plot.normalFont);
    for (const int width : {700, 150}) {
        const PaintRecord seen = Record(width, 300);
        const auto find = [&](const char* text) {
            return *std::find_if(seen.texts.begin(), seen.texts.end(),
                                 [&](const RecordedText& t) { return t.text == text; });
        };
        const RecordedText transmit = find("Transmit"), receive = find("Receive"),
                           notation = find("Analog");
        EXPECT_EQ(notation.position.y(), plot.plotRect.top - 4) << width;
        for (const RecordedText& label : {transmit, receive}) {
            EXPECT_LE(label.position.y(), plot.plotRect.top - 4) << width; // baselines
            if (label.position.y() == notation.position.y()) {
                EXPECT_LE(label.position.x() + metrics.horizontalAdvance(label.text),
                          notation.position.x())
                    << width;
            }
        }
        if (width == 700) {
            EXPECT_EQ(plot.plotRect.top, 17);
            EXPECT_EQ(transmit.position.y(), receive.position.y());
            EXPECT_LT(transmit.position.x(), receive.position.x());
        } else {
            // Each label on a row of its own, the plot area moved down to make room.
            EXPECT_LT(transmit.position.y(), receive.position.y());
            EXPECT_EQ(plot.plotRect.top, 17 + 2 * metrics.height());
        }
    }
}

TEST_F(CWPlot2DDrawTest, NotationsAndMemoryTags) {
    StoreRisingLine(11);
    plot.topLeftNotation = "first||third";
    plot.topLeftNotationOn = true;
    plot.SaveDatasetToMemory(1, 2);
    plot.memoryOn[1] = true;
    const PaintRecord seen = Record(700, 500);
    std::vector<std::pair<QString, double>> found;
    for (const RecordedText& t : seen.texts)
        if (t.text == "first" || t.text == "third" || t.text == "M2")
            found.emplace_back(t.text, t.position.x());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].second, 2.0); // left aligned at x = 2
    EXPECT_EQ(found[1].second, 2.0);
    EXPECT_EQ(found[2].first, "M2");
    EXPECT_GT(found[2].second, plot.plotRect.right);
}

TEST_F(CWPlot2DDrawTest, RenderedPixelsOfFrameAndTrace) {
    plot.SetColors(10, 1, 0); // screen scheme: black background, grey grid
    plot.xAxisType = PlotAxisFrequency;
    plot.yAxisType = PlotAxisMagnitudeDb;
    const double x[] = {0.0, 0.45e6, 1e6};
    const float y[] = {-90.0f, -46.0f, -10.0f};
    plot.SetDatasetData(x, y, 3, 1);
    CWOffScreenDC surface;
    surface.Initialize(700, 500);
    plot.clientRect = {0, 0, 700, 500};
    {
        QPainter painter(&surface.GetImage());
        plot.DrawAll(painter, false);
    }
    const QImage& image = surface.GetImage();
    ASSERT_EQ(plot.plotRect, (CHRect{67, 10, 670, 460}));
    const QColor grey(128, 128, 128), yellow(255, 255, 0), black(0, 0, 0);
    EXPECT_EQ(image.pixelColor(67, 10), grey); // frame corners
    EXPECT_EQ(image.pixelColor(670, 460), grey);
    EXPECT_EQ(image.pixelColor(5, 5), black); // background
    // -100..0 dB over 450 rows: -46 dB lies on row 460 - 243; 0.45 of 603 columns is 271.35.
    EXPECT_EQ(image.pixelColor(67 + 271, 460 - 243), yellow);
    EXPECT_EQ(image.pixelColor(100, 120), black); // between grid lines, away from the trace
}

TEST_F(CWPlot2DDrawTest, BarsSymbolsAndHatchedBands) {
    plot.xAutoScale = plot.yAutoScale = false;
    plot.xMin = 0.0;
    plot.xMax = 1e6;
    plot.yMin = -100.0;
    plot.yMax = 0.0;
    plot.gridOn = false;
    const double x[] = {0.5e6, 0.8e6};
    const float y[] = {-40.0f, -90.0f};
    plot.SetDatasetData(x, y, 2, 1);
    plot.linesOn[0] = false;
    plot.barsOn[0] = true;
    plot.barWidth = 0.1e6;
    plot.datasetColor[0] = 5; // blue
    plot.datasetCount = 2;
    const double sx[] = {0.2e6};
    const float sy[] = {-70.0f};
    plot.SetDatasetData(sx, sy, 1, 2);
    plot.linesOn[1] = false;
    plot.symbolsOn[1] = true;
    plot.datasetColor[1] = 9; // yellow
    CWBackgroundBlock& band = plot.backgroundBlocks.GetItem(0);
    band = {true, 0.9e6, 0.95e6, 3, 3}; // red, horizontal hatch
    CWOffScreenDC surface;
    surface.Initialize(700, 500);
    plot.clientRect = {0, 0, 700, 500};
    {
        QPainter painter(&surface.GetImage());
        plot.DrawAll(painter, false);
    }
    const QImage& image = surface.GetImage();
    const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0), black(0, 0, 0);
    // The bar at 0.5 MHz spans 0.45..0.55 MHz (columns 338..398) from -40 dB (row 190) down.
    EXPECT_EQ(image.pixelColor(368, 300), blue);
    EXPECT_EQ(image.pixelColor(368, 185), black);
    EXPECT_EQ(image.pixelColor(330, 300), black);
    // The symbol at (0.2 MHz, -70 dB) = (188, 325) is a plus with arms of 3 pixels.
    EXPECT_EQ(image.pixelColor(188 + 3, 325), yellow);
    EXPECT_EQ(image.pixelColor(188, 325 - 3), yellow);
    EXPECT_EQ(image.pixelColor(188 + 2, 325 + 2), black);
    // The band from column 610 to 640 has red edges and red hatch rows over the background.
    EXPECT_EQ(image.pixelColor(610, 200), red);
    EXPECT_EQ(image.pixelColor(640, 200), red);
    int redRows = 0, blackRows = 0;
    for (int row = 100; row < 120; ++row)
        (image.pixelColor(625, row) == red ? redRows : blackRows) += 1;
    EXPECT_GT(redRows, 0);
    EXPECT_GT(blackRows, 0);
}

// Without data the plot shows its frame and "No data": not a blank (black) picture.
TEST_F(CWPlot2DDrawTest, AnEmptyPlotShowsItsFrameAndNoData) {
    CWOffScreenDC surface;
    surface.Initialize(300, 200);
    plot.clientRect = {0, 0, 300, 200};
    plot.backgroundColor = 3;
    {
        QPainter painter(&surface.GetImage());
        plot.DrawAll(painter, false);
    }
    EXPECT_EQ(surface.GetImage().pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_NE(surface.GetImage().pixelColor(plot.plotRect.left, 100), QColor(255, 0, 0));
    const PaintRecord seen = Record(300, 200);
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_EQ(seen.texts[0].text, "No data");
}

TEST_F(CWPlot2DDrawTest, DrawingErrorsNameTheSteps) {
    StoreRisingLine(11);
    plot.datasetColor[0] = 18;
    RecordingPaintDevice device(700, 500);
    plot.clientRect = {0, 0, 700, 500};
    QPainter painter(&device);
    try {
        plot.DrawAll(painter, false);
        FAIL() << "colour 18 drawn";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid color for plotting data.");
        EXPECT_EQ(e.GetCallStack(),
                  "CWPlot2D::PlotDataWithLines\nCWPlot2D::PlotData\nCWPlot2D::DrawAll\n");
    }
    plot.datasetColor[0] = 9;
    plot.datasetCount = 2; // set 2 holds nothing
    EXPECT_THROW(
        {
            try {
                plot.DrawAll(painter, false);
            } catch (const CHError& e) {
                EXPECT_EQ(e.GetMessage(), "Null pointer to x data.");
                throw;
            }
        },
        CHError);
}

} // namespace
