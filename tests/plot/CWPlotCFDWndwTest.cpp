// The frequency-domain window: the six views' data sets, labels and axes, the view switch,
// memories per view, the marker's snap and keys, and clearing.
#include "plot/CWPlotCFDWndw.h"

#include "core/CHError.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// n points from startHz with 1 MHz spacing: a slowly turning phasor of falling magnitude.
std::unique_ptr<CHCArrayFD> MakeTrace(int n, double startHz = 0.0, double scale = 1.0) {
    std::vector<CHComplex> points;
    for (int i = 0; i < n; ++i) {
        // The magnitude falls as scale / (1 + 0.1 i), so it is half of scale at point 10, while
        // the phase turns by 0.3 rad per point.
        const double magnitude = scale / (1.0 + 0.1 * i);
        points.emplace_back(magnitude * std::cos(0.3 * i), magnitude * std::sin(0.3 * i));
    }
    auto trace = std::make_unique<CHCArrayFD>();
    // Start at startHz with 1 MHz between points, so point i lies at startHz + i MHz.
    trace->Set(points.data(), n, startHz, 1e6);
    return trace;
}

// Each test gets a fresh window with no tool bar and magnitudes in dB, plus two 1024-point traces
// in which receive is transmit at half the scale.
class CWPlotCFDWndwTest : public ::testing::Test {
protected:
    // Creates the GUI application once, before the first test of the suite constructs its window.
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    void SetUp() override {
        // Set before any drawing, so the first view plots magnitude in dB; with false the y axis
        // gets the dBm type instead, as the single-trace test shows.
        window.magnitudeInDB = true;
        window.SetClientSize(600, 450, 0);
    }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        // Only the first datasetCount labels count, and a set without a label shows as "-".
        for (int set = 0; set < window.datasetCount; ++set)
            labels.push_back(window.datasetLabel[static_cast<std::size_t>(set)].value_or("-"));
        return labels;
    }

    CWPlotCFDWndw window;
    const std::unique_ptr<CHCArrayFD> transmit = MakeTrace(1024);
    const std::unique_ptr<CHCArrayFD> receive = MakeTrace(1024, 0.0, 0.5);
    // Typed as const char* so that SetData(trace, kNoLabel) picks the form that takes a label
    // rather than a second trace.
    static constexpr const char* kNoLabel = nullptr;
};

TEST_F(CWPlotCFDWndwTest, EachViewGivesItsDataSetsLabelsAndAxes) {
    struct Case {
        int view;
        std::vector<std::string> labels;
        int xType, yType;
        int xIsDouble, yIsDouble;
        const char* yTitle;
    };
    // Each case gives the x and y axis type codes, whether the first set's x and y values are
    // doubles, and the y title. View 4 has float values on both axes, and view 5 splits each trace
    // into a real set and an imaginary set.
    const Case cases[] = {
        {0, {"Transmit", "Receive"}, 2, 12, 1, 0, "Magnitude (dB)"},
        {1, {"Transmit", "Receive"}, 2, 14, 1, 0, "Phase (deg)"},
        {2, {"Transmit", "Receive"}, 2, 14, 1, 0, "Phase (deg)"},
        {3, {"Transmit", "Receive"}, 2, 1, 1, 1, nullptr},
        {4, {"Transmit", "Receive"}, 8, 9, 0, 0, "Imaginary"},
        {5,
         {"Transmit Real", "Transmit Imaginary", "Receive Real", "Receive Imaginary"},
         2,
         10,
         1,
         0,
         "Amplitude"},
    };
    window.SetData(transmit.get(), receive.get());
    window.DrawPlot();
    for (const Case& c : cases) {
        // Views are chosen through their menu command ids, as the view would send them.
        window.OnCommand(CWPlotCFDWndw::GetViewInfo(c.view).commandId);
        const CWPlotWindowState state = window.GetState();
        EXPECT_EQ(state.plotType, c.view);
        EXPECT_EQ(Labels(), c.labels) << "view " << c.view;
        EXPECT_TRUE(window.legendOn) << "view " << c.view;
        EXPECT_EQ(window.xAxisType, c.xType) << "view " << c.view;
        EXPECT_EQ(window.yAxisType, c.yType) << "view " << c.view;
        EXPECT_EQ(window.xIsDouble[0], c.xIsDouble) << "view " << c.view;
        EXPECT_EQ(window.yIsDouble[0], c.yIsDouble) << "view " << c.view;
        // Each view keeps all 1024 points in the first data set.
        EXPECT_EQ(window.pointCount[0], 1024);
        if (c.yTitle) {
            EXPECT_EQ(state.yTitle, c.yTitle) << "view " << c.view;
        }
    }
    EXPECT_EQ(window.GetState().xTitle, "Frequency (GHz)"); // 0..1023 MHz
    // In Qt menu text, && stands for one literal ampersand.
    EXPECT_STREQ(CWPlotCFDWndw::GetViewInfo(5).menuText, "Real && Imaginary vs Freq");
}

TEST_F(CWPlotCFDWndwTest, ASingleTraceWithoutLabelShowsNoLegend) {
    // One trace with a null label gives a single unlabelled data set, so no legend is shown.
    window.SetData(transmit.get(), kNoLabel);
    window.DrawPlot();
    EXPECT_EQ(window.datasetCount, 1);
    EXPECT_FALSE(window.legendOn);
    EXPECT_EQ(window.GetState().yTitle, "Magnitude (dB)");

    window.magnitudeInDB = false;
    window.DrawPlot();
    EXPECT_EQ(window.yAxisType, PlotAxisMagnitudeDbm);

    // The real and imaginary parts of the one trace make two sets with labels of their own, so the
    // legend comes back although the trace had none.
    window.OnCommand(CWPlotCFDWndw::kFirstViewCommand + CWPlotCFDWndw::PlotRealImag);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Real", "Imaginary"}));
    EXPECT_TRUE(window.legendOn);
}

TEST_F(CWPlotCFDWndwTest, SwitchingTheViewDropsMemoriesAndRestoresAutoScale) {
    window.SetData(transmit.get(), receive.get());
    window.DrawPlot();
    // Both memories are filled and y is locked, to see which of these a view command keeps.
    window.OnCommand(CWPlot2DToolWndw::CmdSaveToMemory1);
    window.OnCommand(CWPlot2DToolWndw::CmdSaveToMemory2);
    window.OnCommand(CWPlot2DToolWndw::CmdLockVerticalScale);
    CWPlotWindowState state = window.GetState();
    EXPECT_TRUE(state.memory1On && state.memory2On && !state.yAutoScale);

    // The current view again: nothing changes.
    window.OnCommand(CWPlotCFDWndw::kFirstViewCommand);
    state = window.GetState();
    EXPECT_TRUE(state.memory1On && state.memory2On && !state.yAutoScale);

    // A different view drops both memories and returns y to auto-scale; PlotPhase is plot type 1.
    window.OnCommand(CWPlotCFDWndw::kFirstViewCommand + CWPlotCFDWndw::PlotPhase);
    state = window.GetState();
    EXPECT_FALSE(state.memory1On || state.memory2On);
    EXPECT_TRUE(state.yAutoScale);
    EXPECT_EQ(state.plotType, 1);
}

TEST_F(CWPlotCFDWndwTest, MemoriesDependOnTheView) {
    struct Case {
        int view;
        int command;
        bool memory1On, memory2On;
        int memory2Points;
    };
    // In view 0 each save fills only its own memory, with 1024 points. In view 5, memory 1 takes
    // the real and imaginary sets and turns both memories on, while memory 2 does nothing.
    const Case cases[] = {
        {0, CWPlot2DToolWndw::CmdSaveToMemory1, true, false, 0},
        {0, CWPlot2DToolWndw::CmdSaveToMemory2, false, true, 1024},
        {5, CWPlot2DToolWndw::CmdSaveToMemory1, true, true, 1024}, // real and imaginary
        {5, CWPlot2DToolWndw::CmdSaveToMemory2, false, false, 0},  // nothing in this view
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so the memories of one case cannot show up in the next.
        CWPlotCFDWndw fresh;
        fresh.SetClientSize(600, 450, 0);
        fresh.SetData(transmit.get(), receive.get());
        // The view is chosen before the first draw here, unlike the fixture tests, which draw
        // first.
        fresh.OnCommand(CWPlotCFDWndw::kFirstViewCommand + c.view);
        fresh.DrawPlot();
        fresh.OnCommand(c.command);
        const CWPlotWindowState state = fresh.GetState();
        EXPECT_EQ(state.memory1On, c.memory1On) << "view " << c.view << " cmd " << c.command;
        EXPECT_EQ(state.memory2On, c.memory2On) << "view " << c.view << " cmd " << c.command;
        // memoryPointCount[1] is the point count of memory 2.
        EXPECT_EQ(fresh.memoryPointCount[1], c.memory2Points);
    }
}

TEST_F(CWPlotCFDWndwTest, TheMarkerSnapsToPointsAndSwitchesOffOutsideTheTrace) {
    const std::unique_ptr<CHCArrayFD> trace = MakeTrace(20); // 0..19 MHz
    window.SetData(trace.get(), "FIR");
    struct Case {
        double markerHz;
        bool on;
        double snappedHz;
    };
    // The marker snaps to the nearest point, and 10.5 MHz rounds up to 11. It switches off before
    // the first point and more than half a spacing past the last point, while 19.4 MHz still snaps
    // to 19.
    for (const Case c : {Case{10.4e6, true, 10e6}, Case{10.5e6, true, 11e6}, Case{-3e6, false, 0.0},
                         Case{19.4e6, true, 19e6}, Case{19.6e6, false, 0.0}}) {
        // Turned on again on each pass, because an off case leaves it off.
        window.markerOn = true;
        window.markerX = c.markerHz;
        window.DrawPlot();
        EXPECT_EQ(window.GetState().markerOn, c.on) << c.markerHz;
        if (c.on) {
            EXPECT_DOUBLE_EQ(window.markerX, c.snappedHz);
            // markerY is the dB magnitude of the snapped point, and because the trace starts at 0
            // Hz the point's index is its frequency in MHz.
            EXPECT_FLOAT_EQ(static_cast<float>(window.markerY),
                            trace->MakeCopyOfMagdB20()->GetData()[std::lround(c.snappedHz / 1e6)]);
        }
    }
    // In view 4 the marker cannot stay.
    window.markerOn = true;
    window.OnCommand(CWPlotCFDWndw::kFirstViewCommand + CWPlotCFDWndw::PlotImagVsReal);
    EXPECT_FALSE(window.GetState().markerOn);
}

TEST_F(CWPlotCFDWndwTest, ArrowKeysMoveTheMarkerOnePointWithinTheTrace) {
    const std::unique_ptr<CHCArrayFD> trace = MakeTrace(20);
    window.SetData(trace.get(), kNoLabel);
    window.DrawPlot();
    // This window handles Place Marker, unlike the plain tool window, and the command selects the
    // marker tool.
    EXPECT_TRUE(window.OnCommand(CWPlotCFDWndw::CmdPlaceMarker));
    EXPECT_EQ(window.GetState().currentTool, CWPlot2DToolWndw::ToolPlaceMarker);
    EXPECT_TRUE(window.GetState().markerCommandsEnabled);
    int px = 0, py = 0;
    // This window has no tool bar, so the image pixel of 1 MHz serves as the client x of the
    // press; only x places the marker.
    window.ValueToPixel(1e6, 0.0, px, py);
    window.OnLButtonDown({px, 100});
    ASSERT_TRUE(window.GetState().markerOn);
    EXPECT_DOUBLE_EQ(window.markerX, 1e6);

    struct Step {
        int key;
        double expectedHz;
    };
    // Right and Left move one point, Left at 0 Hz stays on the first point, and Up leaves x alone.
    for (const Step s : {Step{Qt::Key_Right, 2e6}, Step{Qt::Key_Left, 1e6}, Step{Qt::Key_Left, 0.0},
                         Step{Qt::Key_Left, 0.0}, Step{Qt::Key_Up, 0.0}}) {
        window.OnKeyDown(s.key);
        EXPECT_DOUBLE_EQ(window.markerX, s.expectedHz);
    }
    EXPECT_EQ(window.MarkerXText(), "0 Hz");

    // Off: keys do nothing; "Marker On/Off" brings it back where it was.
    window.OnCommand(CWPlotCFDWndw::CmdMarkerOnOff);
    window.OnKeyDown(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(window.markerX, 0.0);
    window.OnCommand(CWPlotCFDWndw::CmdMarkerOnOff);
    EXPECT_TRUE(window.GetState().markerOn);

    // View 5: the marker carries the complex value.
    window.OnCommand(CWPlotCFDWndw::kFirstViewCommand + CWPlotCFDWndw::PlotRealImag);
    // From 0 Hz one step right is point 1, and in view 5 the marker holds that point's complex
    // value.
    window.OnKeyDown(Qt::Key_Right);
    EXPECT_TRUE(window.markerIsComplex);
    EXPECT_FLOAT_EQ(window.markerRe, trace->GetData()[1].re);
    EXPECT_FLOAT_EQ(window.markerIm, trace->GetData()[1].im);
}

TEST_F(CWPlotCFDWndwTest, BadTracesAreRefusedWithTheirMessages) {
    // A trace with no points.
    const CHCArrayFD empty;
    const struct {
        const CHCArrayFD* a;
        const CHCArrayFD* b;
        const char* message;
    } cases[] = {{nullptr, receive.get(), "Null pointer to input data."},
                 {transmit.get(), nullptr, "Null pointer to input data."},
                 {&empty, receive.get(), "Invalid number of input points."}};
    for (const auto& c : cases) {
        try {
            window.SetData(c.a, c.b);
            FAIL() << c.message;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            // The call stack holds exactly one frame, SetData, with a trailing newline.
            EXPECT_EQ(e.GetCallStack(), "CWPlotCFDWndw::SetData\n");
        }
    }
    // The labelled one-trace form refuses an empty trace as well.
    EXPECT_THROW(window.SetData(&empty, "x"), CHError);
}

TEST_F(CWPlotCFDWndwTest, AClearedPlotDrawsNoTraceUntilNewDataArrive) {
    window.SetData(transmit.get(), receive.get());
    window.DrawPlot();
    // Deep copies keep each image as it was, even after the window redraws.
    const QImage drawn = window.GetImage().copy();
    window.ClearPlot();
    const QImage cleared = window.GetImage().copy();
    EXPECT_NE(drawn, cleared);
    // Frame and "No data" only: no trace colour (yellow) is left.
    int tracePixels = 0;
    // Counts strongly yellow pixels: red and green above 200 with blue below 80.
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x) {
            const QColor c = cleared.pixelColor(x, y);
            tracePixels += c.red() > 200 && c.green() > 200 && c.blue() < 80 ? 1 : 0;
        }
    EXPECT_EQ(tracePixels, 0);

    // With the data cleared, DrawPlot renders no new frame, the data stay marked invalid, and the
    // trace count stays as SetData left it.
    const auto frames = window.GetState().frameNumber;
    window.DrawPlot();
    EXPECT_EQ(window.GetState().frameNumber, frames);
    EXPECT_FALSE(window.dataValid);
    EXPECT_EQ(window.traceCount, 2); // untouched
}

} // namespace
