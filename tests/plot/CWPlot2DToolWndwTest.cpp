// The plot tool window driven as its view drives it: client points, commands and sizes in;
// image and published state out.
#include "plot/CWPlot2DToolWndw.h"

#include "core/CHError.h"
#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"
#include "plot/CWImageSaveRules.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The image is 597 x 450 pixels: a plot area of 500 x 400 pixels at (67, 10) with the default
// margins, so one pixel row is 0.25 dB on an axis of -100..0 dB.
constexpr int kImageWidth = 597;
constexpr int kImageHeight = 450;
// Width of the tool bar strip at the left of the client area; SetUp makes the client this much
// wider than the image, and ClientPoint adds it to every x.
constexpr int kToolbar = 30;

// Every test gets a fresh window with one three-point data set on a frequency axis and a decibel
// axis, so each test starts auto-scaled to 0..1e6 Hz and -100..0 dB.
class CWPlot2DToolWndwTest : public ::testing::Test {
protected:
    // Creates the GUI application once, before the first test of the suite constructs its window.
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    void SetUp() override {
        // x 0..1 MHz, y -93.2..-1.4 dB: auto-scaled to 0..1e6 Hz and -100..0 dB.
        const std::vector<double> x = {0.0, 5e5, 1e6};
        const std::vector<float> y = {-93.2f, -50.0f, -1.4f};
        // The x values are passed as doubles and the y values as floats, three points in all.
        window.SetDatasetData(x.data(), y.data(), 3, 1);
        // The axis types decide the titles, the value texts and how a zoom rounds its ends, as the
        // tests below check.
        window.xAxisType = PlotAxisFrequency;
        window.yAxisType = PlotAxisMagnitudeDb;
        // The client holds the image plus the tool bar, so the image itself comes out at 597 x 450
        // pixels: the margins around the 500 x 400 plot area are 67 left, 30 right, 10 top and 40
        // bottom.
        window.SetClientSize(kImageWidth + kToolbar, kImageHeight, kToolbar);
    }

    // The client point of plot values (x in Hz, y in dB) on the axes 0..1e6, -100..0.
    static QPoint ClientPoint(double hz, double db) {
        // At 500 pixels per MHz and 4 rows per dB, (5e5, -50) gives x = 30 + 67 + 250 = 347 and y
        // = 10 + 200 = 210; the casts truncate, so a value between pixels takes the pixel nearer
        // the top left.
        return {kToolbar + 67 + static_cast<int>(hz / 1e6 * 500), 10 + static_cast<int>(-db * 4)};
    }

    // Tool commands follow tool order from CmdLocationTool, so adding the tool number selects that
    // tool; a failed ASSERT here returns only from this helper, not from the calling test.
    void Drag(int tool, QPoint from, QPoint to) {
        ASSERT_TRUE(window.OnCommand(CWPlot2DToolWndw::CmdLocationTool + tool));
        // One press, a single move and a release at the move's end make up the whole drag.
        window.OnLButtonDown(from);
        window.OnMouseMove(to);
        window.OnLButtonUp(to);
    }

    CWPlot2DToolWndw window;
};

// Client x counts from the window's left edge, but the plot image starts right of the tool bar:
// with the 30-pixel bar shown, a click at client x 100 is image pixel 70, and with the bar hidden
// it is pixel 100.
TEST_F(CWPlot2DToolWndwTest, AClickIsMeasuredFromTheRightEdgeOfTheToolbar) {
    struct Case {
        bool toolbarShown;
        int plotPixel; // of a click at client x = 100
    };
    // The shown case runs first, so the loop leaves the tool bar hidden for the width check after
    // it.
    for (const Case c : {Case{true, 70}, Case{false, 100}}) {
        // The command toggles, so it is sent only when the bar is not already in the wanted state.
        if (window.toolbarVisible != c.toolbarShown)
            window.OnCommand(CWPlot2DToolWndw::CmdShowHideToolbar);
        EXPECT_EQ(window.GetState().toolbarWidth, c.toolbarShown ? kToolbar : 0);
        // Setting the tool directly lets the press place the marker without sending a tool
        // command.
        window.currentTool = CWPlot2DToolWndw::ToolPlaceMarker;
        window.OnLButtonDown({100, 200});
        double x = 0.0, y = 0.0;
        // PixelToValue works in image pixels, so it gives the expected marker value for the click;
        // y plays no part in the check.
        window.PixelToValue(c.plotPixel, 200, x, y);
        EXPECT_DOUBLE_EQ(window.markerX, x) << "tool bar shown " << c.toolbarShown;
        EXPECT_TRUE(window.GetState().markerOn);
    }
    // Hiding the tool bar widens the image by its width.
    EXPECT_EQ(window.GetImage().width(), kImageWidth + kToolbar);
}

TEST_F(CWPlot2DToolWndwTest, VerticalZoomRoundsDecibelsAndLocksTheAxis) {
    struct Case {
        double fromDb, toDb, expectedMin, expectedMax;
    };
    // At 4 rows per dB, the first drag runs from image row 390 up to row 30. Wider drags are
    // widened to rounder ends, the 5 dB drag of the third case keeps its ends exactly, and the
    // last case shows that the drag direction does not matter.
    for (const Case c : {Case{-95, -5, -100, 0}, Case{-97, -12, -110, -10},
                         Case{-30, -35, -35, -30}, Case{-5, -95, -100, 0}}) {
        // Both ends share x = 300 kHz, so only the vertical extent of the drag counts.
        Drag(CWPlot2DToolWndw::ToolVerticalZoom, ClientPoint(3e5, c.fromDb),
             ClientPoint(3e5, c.toDb));
        const CWPlotWindowState state = window.GetState();
        EXPECT_DOUBLE_EQ(window.yMin, c.expectedMin) << c.fromDb << ".." << c.toDb;
        EXPECT_DOUBLE_EQ(window.yMax, c.expectedMax) << c.fromDb << ".." << c.toDb;
        EXPECT_FALSE(state.yAutoScale); // "Lock Vertical Axis Scale" shows pressed
        EXPECT_TRUE(state.xAutoScale);

        // Pressed again: unlocked and auto-scaled to the data.
        window.OnCommand(CWPlot2DToolWndw::CmdLockVerticalScale);
        EXPECT_TRUE(window.GetState().yAutoScale);
        EXPECT_DOUBLE_EQ(window.yMin, -100.0);
        EXPECT_DOUBLE_EQ(window.yMax, 0.0);
    }
}

// The wheel zooms both axes about the value under the pointer; Backspace steps back through
// the scales before, Home goes to the automatic one (and Backspace back from it).
TEST_F(CWPlot2DToolWndwTest, WheelZoomsAboutThePointerAndBackspaceAndHomeStepBack) {
    // Collects xMin, xMax, yMin and yMax so that a whole scale can be compared at once.
    const auto range = [&] {
        return std::vector<double>{window.xMin, window.xMax, window.yMin, window.yMax};
    };
    const std::vector<double> automatic = {0.0, 1e6, -100.0, 0.0};
    EXPECT_EQ(range(), automatic);
    window.OnMouseWheel(ClientPoint(5e5, -50), 120); // one notch: 80% of each range
    // About the pointer at 500 kHz and -50 dB, 80% of 1e6 Hz is 8e5 Hz, which gives 1e5..9e5; 80%
    // of 100 dB is 80 dB, which gives -90..-10.
    const std::vector<double> wheeled = {1e5, 9e5, -90.0, -10.0};
    // EXPECT_NEAR, because the scaled ends need not come out exact in floating point.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(range()[i], wheeled[i], 1e-6) << i;
    // A wheel zoom locks both axes, while each drag tool locks only the axis it zooms.
    EXPECT_FALSE(window.GetState().xAutoScale);
    EXPECT_FALSE(window.GetState().yAutoScale);
    window.OnMouseWheel({5, 5}, 120); // outside the plot area: nothing
    EXPECT_NEAR(window.xMin, 1e5, 1e-6);

    // A third scale in the history: the vertical drag from -20 to -30 dB changes y on top of the
    // wheeled scale.
    Drag(CWPlot2DToolWndw::ToolVerticalZoom, ClientPoint(3e5, -20), ClientPoint(3e5, -30));
    // Without a change here, the step back checked below would prove nothing.
    ASSERT_NE(window.yMax, -10.0);
    // One step back drops the dragged scale and restores the wheeled one on both axes.
    window.OnKeyDown(Qt::Key_Backspace);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(range()[i], wheeled[i], 1e-6) << i;
    // Home jumps to the automatic scale and unlocks y again.
    window.OnKeyDown(Qt::Key_Home);
    EXPECT_EQ(range(), automatic);
    EXPECT_TRUE(window.GetState().yAutoScale);
    // The jump to Home counts as a step, so Backspace first returns to the wheeled scale and then
    // to the automatic scale that came before it.
    window.OnKeyDown(Qt::Key_Backspace);
    EXPECT_NEAR(window.xMin, 1e5, 1e-6);
    window.OnKeyDown(Qt::Key_Backspace);
    EXPECT_EQ(range(), automatic);
    window.OnKeyDown(Qt::Key_Backspace); // nothing left to step back to
    EXPECT_EQ(range(), automatic);
}

// Locked axes that show none of the data give way to auto-scale; one visible point keeps them.
TEST_F(CWPlot2DToolWndwTest, LockedAxesHidingAllTheDataAreUnlocked) {
    // The range -60..-40 contains the -50 dB point, so y stays locked and the call returns false;
    // -300..-200 contains none of the three points, so y is unlocked and the call returns true.
    const struct {
        double yMin, yMax;
        bool unlocked;
    } cases[] = {{-60.0, -40.0, false}, {-300.0, -200.0, true}};
    for (const auto& c : cases) {
        // SetUp leaves y auto-scaled, so each pass locks it before setting the range by hand.
        window.yAutoScale = false;
        window.yMin = c.yMin;
        window.yMax = c.yMax;
        EXPECT_EQ(window.UnlockAxesHidingData(), c.unlocked) << c.yMin;
        EXPECT_EQ(window.yAutoScale, c.unlocked) << c.yMin;
    }
}

TEST_F(CWPlot2DToolWndwTest, HorizontalZoomKeepsTheDraggedFrequencies) {
    struct Case {
        int xAxisType;
        double expectedMin, expectedMax;
    };
    // Dragged from 100 kHz to 566 kHz: a frequency axis keeps them, a plain axis rounds.
    for (const Case c : {Case{PlotAxisFrequency, 1e5, 5.66e5}, Case{PlotAxisReal, 1e5, 6e5}}) {
        // The axis type is set before the redraw that the drag's pixel map comes from.
        window.xAxisType = c.xAxisType;
        // Restoring auto-scale and redrawing puts x back to 0..1e6 Hz after the first case's zoom,
        // which is the range that ClientPoint assumes.
        window.xAutoScale = true;
        window.Redraw();
        // The ends fall on image pixels 50 and 283, which at 2 kHz per pixel are exactly 100 kHz
        // and 566 kHz; the y ends differ, but a horizontal zoom leaves y auto-scaled.
        Drag(CWPlot2DToolWndw::ToolHorizontalZoom, ClientPoint(1e5, -50), ClientPoint(5.66e5, -40));
        EXPECT_DOUBLE_EQ(window.xMin, c.expectedMin) << c.xAxisType;
        EXPECT_DOUBLE_EQ(window.xMax, c.expectedMax) << c.xAxisType;
        EXPECT_FALSE(window.GetState().xAutoScale);
        EXPECT_TRUE(window.GetState().yAutoScale);
    }
}

TEST_F(CWPlot2DToolWndwTest, BothAxesZoomSetsBothRanges) {
    // The x ends are the same as in the horizontal case and the y ends the same as in the first
    // vertical case, so both zooms apply in one drag, each with its own rounding.
    Drag(CWPlot2DToolWndw::ToolBothZoom, ClientPoint(1e5, -95), ClientPoint(5.66e5, -5));
    EXPECT_DOUBLE_EQ(window.xMin, 1e5);
    EXPECT_DOUBLE_EQ(window.xMax, 5.66e5);
    EXPECT_DOUBLE_EQ(window.yMin, -100.0);
    EXPECT_DOUBLE_EQ(window.yMax, 0.0);
    EXPECT_FALSE(window.xAutoScale);
    EXPECT_FALSE(window.yAutoScale);
}

TEST_F(CWPlot2DToolWndwTest, AZoomReleasedWhereItStartedChangesNothing) {
    // These are the three zoom tools passed to Drag; a release on the press point must leave both
    // axes auto-scaled and clear every drag flag.
    for (int tool : {1, 2, 3}) {
        // Taken before the drag so that the last check can tell that a redraw happened.
        const auto framesBefore = window.GetState().frameNumber;
        Drag(tool, ClientPoint(3e5, -40), ClientPoint(3e5, -40));
        EXPECT_TRUE(window.xAutoScale && window.yAutoScale) << "tool " << tool;
        EXPECT_DOUBLE_EQ(window.yMin, -100.0);
        EXPECT_DOUBLE_EQ(window.xMax, 1e6);
        EXPECT_FALSE(window.dragVertical || window.dragHorizontal || window.dragBoth);
        EXPECT_GT(window.GetState().frameNumber, framesBefore); // the rubber band is gone
    }
}

TEST_F(CWPlot2DToolWndwTest, TheRubberBandFollowsTheDragInsideThePlotOnly) {
    window.OnCommand(CWPlot2DToolWndw::CmdVerticalZoomTool);
    // Pressing at (200, 100) and moving to (210, 300) gives a band three pixels wide around the
    // press x, 199..202, running from row 100 to one past row 300; the move's x plays no part.
    window.OnLButtonDown({200, 100});
    window.OnMouseMove({210, 300});
    EXPECT_EQ(window.rubberRect, (CHRect{199, 100, 202, 301}));
    window.OnMouseMove({210, 440}); // below the plot area: the band stays
    // The plot area ends at client row 410 (10 + 400), so the move to row 440 is ignored and the
    // last move inside stays the drag end.
    EXPECT_EQ(window.dragEnd, QPoint(210, 300));
    // For tool 2 the band runs from the smaller x to one past the larger, 20..51, over three rows
    // around the press y of 60; tool 3 takes the full box up to one past the larger corner.
    EXPECT_EQ(CWPlot2DToolWndw::RubberBandRect(2, {50, 60}, {20, 90}), (CHRect{20, 59, 51, 62}));
    EXPECT_EQ(CWPlot2DToolWndw::RubberBandRect(3, {50, 60}, {20, 90}), (CHRect{20, 60, 51, 91}));
}

TEST_F(CWPlot2DToolWndwTest, TheValueWindowOpensBesideThePointerInsideTheClientArea) {
    struct Case {
        QPoint pointer;
        CHRect expected;
    };
    // The window is 185 x 43 pixels. Left of the pointer it ends 12 pixels short of it (388 for x
    // 400); near the left edge it starts 13 pixels past it (163 for x 150). It spans 21 rows above
    // the pointer to 22 below, shifted so the top stays at row 1 or more and the bottom at row 449
    // or less of the 450-row client.
    const Case cases[] = {
        {{400, 200}, {203, 179, 388, 222}}, // left of the pointer
        {{150, 200}, {163, 179, 348, 222}}, // near the left edge: right of it
        {{400, 10}, {203, 1, 388, 44}},     // top at least 1
        {{400, 445}, {203, 406, 388, 449}}, // bottom one pixel above the client bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWPlot2DToolWndw::ValueWindowRect(c.pointer, kImageHeight), c.expected)
            << c.pointer.x() << "," << c.pointer.y();

    // Near the left edge of the plot the window opens right of the pointer.
    window.OnLButtonDown(ClientPoint(1e5, -42.5));
    CWPlotWindowState state = window.GetState();
    EXPECT_TRUE(state.valueWindowVisible);
    EXPECT_EQ(state.valueLine1, "Magnitude (dB) = -42.500");
    EXPECT_EQ(state.valueLine2, "Frequency (kHz) = 100.000");
    EXPECT_EQ(state.valueWindowRect.left, ClientPoint(1e5, 0).x() + 13);
    // Releasing the button closes the value window.
    window.OnLButtonUp(ClientPoint(1e5, -42.5));
    EXPECT_FALSE(window.GetState().valueWindowVisible);
}

TEST_F(CWPlot2DToolWndwTest, ValueTextsUseTheUnitOfTheValue) {
    // The number of decimals depends on the value as well as the unit: 2.5 GHz shows six and 1 GHz
    // shows three.
    EXPECT_EQ(CWPlot2DToolWndw::ValueText(PlotAxisFrequency, 2.5e9), "Frequency (GHz) = 2.500000");
    EXPECT_EQ(CWPlot2DToolWndw::ValueText(PlotAxisFrequency, 1e9), "Frequency (GHz) = 1.000");
    EXPECT_EQ(CWPlot2DToolWndw::ValueText(PlotAxisTime, 1.5e-6), "Time (microsec) = 1.500000000");
    EXPECT_EQ(CWPlot2DToolWndw::ValueText(PlotAxisMagnitudeDbm, -10.0), "Magnitude (dBm) = -10.00");
    // For an axis type with no value text, ValueText throws instead of returning a string.
    EXPECT_THROW(CWPlot2DToolWndw::ValueText(PlotAxisRelativeFreq, 1.0), CHError);
}

TEST_F(CWPlot2DToolWndwTest, MarkerTextsFollowTheAxisTypes) {
    struct Case {
        int xType;
        double x;
        int yType;
        double y;
        const char* xText;
        const char* yText;
    };
    // Decimals, unit and notation differ per axis type, from whole hertz for 999 Hz to an exponent
    // for the percentage of time; a plain real axis writes 30720000 as 30.72 M.
    const Case cases[] = {
        {PlotAxisFrequency, 10e6, PlotAxisMagnitudeDb, -3.0101, "10.000000 MHz", "-3.01 dB"},
        {PlotAxisFrequency, 999.0, PlotAxisMagnitudeDbm, 1.0, "999 Hz", "1.00 dBm"},
        {PlotAxisFrequency, 2.5e9, PlotAxisPhaseDeg, -45.0, "2.500000000 GHz", "-45.00 Deg"},
        {PlotAxisFrequency, 12345.0, PlotAxisGroupDelay, 2.5e-9, "12.345 kHz", "2.5 nsec"},
        {PlotAxisPowerAboveAverageDb, 3.0, PlotAxisPercentTime, 0.5, "3.00 dB", "5.00e-01 %"},
        {PlotAxisReal, 30720000.0, PlotAxisEvmPercent, 2.0, "30.72 M", "2.00 %"},
    };
    for (const Case& c : cases) {
        window.xAxisType = c.xType;
        window.yAxisType = c.yType;
        window.markerX = c.x;
        window.markerY = c.y;
        EXPECT_EQ(window.MarkerXText(), c.xText);
        EXPECT_EQ(window.MarkerYText(), c.yText);
    }
    // With markerIsComplex set, an amplitude marker shows the real and imaginary parts from
    // markerRe and markerIm instead of markerY, each in exponent form.
    window.yAxisType = PlotAxisAmplitude;
    window.markerIsComplex = true;
    window.markerRe = 0.5f;
    window.markerIm = -0.25f;
    EXPECT_EQ(window.MarkerYText(), "(5.000e-01, j-2.500e-01)");
}

TEST_F(CWPlot2DToolWndwTest, MenuCommandsSetTheirCheckMarksAndTools) {
    // The defaults are screen colours, lines without symbols, no marker commands, and plot type -1
    // because no view is chosen.
    CWPlotWindowState state = window.GetState();
    EXPECT_TRUE(state.screenScheme && !state.paperScheme);
    EXPECT_TRUE(state.linesOn && !state.symbolsOn);
    EXPECT_FALSE(state.markerCommandsEnabled);
    EXPECT_EQ(state.plotType, -1);

    // CmdLinesOn toggles, so sending it once turns the shown lines off, as the check below
    // expects.
    window.OnCommand(CWPlot2DToolWndw::CmdPaperColorScheme);
    window.OnCommand(CWPlot2DToolWndw::CmdLinesOn);
    window.OnCommand(CWPlot2DToolWndw::CmdSymbolsOn);
    window.OnCommand(CWPlot2DToolWndw::CmdSaveToMemory1);
    window.OnCommand(CWPlot2DToolWndw::CmdMemory2On);
    window.OnCommand(CWPlot2DToolWndw::CmdBothZoomTool);
    window.OnCommand(CWPlot2DToolWndw::CmdLockHorizontalScale);
    state = window.GetState();
    EXPECT_TRUE(state.paperScheme && !state.screenScheme);
    EXPECT_EQ(window.backgroundColor, 1);
    EXPECT_EQ(window.datasetColor[0], 5);
    EXPECT_TRUE(!state.linesOn && state.symbolsOn);
    EXPECT_TRUE(state.memory1On && state.memory2On);
    // Memory 1 holds a copy of the three points of the current data set.
    EXPECT_EQ(window.memoryPointCount[0], 3);
    EXPECT_EQ(state.currentTool, CWPlot2DToolWndw::ToolBothZoom);
    EXPECT_FALSE(state.xAutoScale);

    // Marker commands belong to the frequency-domain window.
    EXPECT_FALSE(window.OnCommand(CWPlot2DToolWndw::CmdMarkerOnOff));
    EXPECT_FALSE(window.OnCommand(CWPlot2DToolWndw::CmdPlaceMarker));
}

TEST_F(CWPlot2DToolWndwTest, AxesLimitsFromTheDialogAreAppliedAndDrawn) {
    // The dialog shows x in MHz, the unit of the axis title, so 1e6 Hz reads 1.0 and the typed
    // values are in MHz too.
    CHAxesLimitsDialogValues typed = window.GetState().limitsDialog;
    EXPECT_DOUBLE_EQ(typed.xMax, 1.0); // MHz
    EXPECT_EQ(window.GetState().xTitle, "Frequency (MHz)");
    typed.xMin = 0.1;
    typed.xMax = 0.3;
    typed.xAutoScale = false;
    typed.yMin = -60.0;
    typed.yMax = -20.0;
    typed.yAutoScale = false;
    // Applying converts the typed 0.1..0.3 MHz back to Hz, while the dB values pass through as
    // typed.
    window.ApplyAxesLimits(typed);
    EXPECT_DOUBLE_EQ(window.xMin, 1e5);
    EXPECT_DOUBLE_EQ(window.xMax, 3e5);
    EXPECT_DOUBLE_EQ(window.yMin, -60.0);
    EXPECT_DOUBLE_EQ(window.yMax, -20.0);
}

TEST_F(CWPlot2DToolWndwTest, ImagesAreSavedCopiedAndPrinted) {
    QTemporaryDir dir;
    // QTemporaryDir removes the folder and its files when dir goes out of scope.
    const std::string png = dir.filePath("Plot.png").toStdString();
    window.SaveImage(png);
    QImage saved(QString::fromStdString(png));
    EXPECT_EQ(saved.size(), window.GetImage().size());

    // A name without an image type, or in a missing folder, fails and leaves files alone.
    const std::string text = dir.filePath("plot.txt").toStdString();
    // Four bytes, so the size check after the failed save shows that the file was left as it was.
    std::ofstream(text) << "keep";
    EXPECT_THROW(window.SaveImage(text), CHError);
    EXPECT_EQ(std::filesystem::file_size(text), 4u);
    // The error message must name the path that was asked for, and the call stack must name
    // SaveImage.
    try {
        window.SaveImage(dir.filePath("missing/Plot.png").toStdString());
        FAIL() << "no error";
    } catch (const CHError& e) {
        EXPECT_NE(e.GetMessage().find("missing/Plot.png"), std::string::npos);
        EXPECT_NE(e.GetCallStack().find("CWPlot2DToolWndw::SaveImage"), std::string::npos);
    }

    // The SVG rendering carries the trace as a polyline element.
    const QByteArray svg = window.RenderSvg();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("polyline"));
    // The recorded print picture covers the image only, 597 x 450, without the tool bar.
    const QPicture picture = window.RecordPrintPicture();
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, kImageWidth, kImageHeight));
    EXPECT_GT(picture.size(), 0u);
}

TEST(CWPlotSaveImageNameTest, TheFilterExtensionIsAppendedUnlessItStandsInTheName) {
    const struct {
        const char* name;
        int filter;
        const char* expected;
    } cases[] = {
        {"plot", 1, "plot.jpg"},         {"a.png.txt", 3, "a.png.txt"},
        {"Plot.png", 3, "Plot.png"},     {"Plot.PNG", 3, "Plot.PNG.png"},
        {"/tmp/x.bmp", 0, "/tmp/x.bmp"}, {"x.png", 2, "x.png.gif"},
    };
    // In these cases filter 0 keeps .bmp, and filters 1, 2 and 3 append .jpg, .gif and .png. The
    // extension counts wherever it stands in the name, as in a.png.txt, but only in its exact
    // case, so Plot.PNG still gets .png added.
    for (const auto& c : cases)
        EXPECT_EQ(CWImageSaveRules::WithFilterExtension(c.name, c.filter), c.expected) << c.name;
    // The filter list is indexed by filter number, and kPngFilter picks the PNG entry.
    EXPECT_EQ(CWImageSaveRules::Filters()[CWImageSaveRules::kPngFilter].first, "PNG Files (*.png)");
}

} // namespace
