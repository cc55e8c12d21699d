// The response windows end to end: worker thread, published frames and the view, driven with
// mouse and key events on the view and checked through the published state. With
// ZIRAZAR_SCREENSHOT_DIR set, every window is grabbed in every view into that folder.
#include "plot/CWZirazarPlotView.h"

#include "app/CWFrameCanvas.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CWPlot2DLimitsDlg.h"
#include "plot/CWWindowHub.h"
#include "plot/CWZirazarPlotThread.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A low-pass-like response: flat, then falling, over 0..20 MHz.
std::unique_ptr<CHCArrayFD> MakeResponse(int n, double cornerHz, double delay) {
    // Builds n evenly spaced samples from 0 to 20 MHz. The magnitude is 1/sqrt(1+(f/corner)^8) and
    // the phase is -2πf·delay. With n = 2001 the spacing is 10 kHz, and at f = corner the
    // magnitude is 1/sqrt(2).
    std::vector<CHComplex> points;
    for (int i = 0; i < n; ++i) {
        // Dividing by n-1 makes the last sample land exactly on 20 MHz; n must be at least 2.
        const double f = 20e6 * i / (n - 1);
        const double magnitude = 1.0 / std::sqrt(1.0 + std::pow(f / cornerHz, 8));
        points.emplace_back(magnitude * std::cos(-2 * M_PI * f * delay),
                            magnitude * std::sin(-2 * M_PI * f * delay));
    }
    auto response = std::make_unique<CHCArrayFD>();
    // The start of 0.0 and the step of 20e6/(n-1) must match the frequencies used for the samples
    // above.
    response->Set(points.data(), n, 0.0, 20e6 / (n - 1));
    return response;
}

class CWZirazarPlotViewTest : public ::testing::Test {
protected:
    // Same once-per-process application setup as the other plot suites; the view and its canvas
    // are widgets.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "CWZirazarPlotViewTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The MDI area is shown before each view is built, so the sub-windows the views add can be
    // exposed and sized.
    void SetUp() override {
        area.resize(900, 700);
        area.show();
    }

    // Builds a worker of the given type on the shared hub and starts it. EXPECT is used because
    // gtest's ASSERT cannot be used in a function that returns a value.
    template <class Thread> std::unique_ptr<Thread> Start() {
        auto thread = std::make_unique<Thread>(hub);
        EXPECT_TRUE(thread->Start());
        return thread;
    }

    // Waits until the view shows a frame for which done(state) holds.
    template <class F> bool WaitFor(CWZirazarPlotView& view, F done) {
        // Up to 500 rounds with 5 ms waits, so roughly 2.5 s plus event time before giving up.
        for (int i = 0; i < 500; ++i) {
            QApplication::processEvents();
            // serial > 0 means a frame has been published, so done is never judged against the
            // state shown before the first frame.
            if (view.Frame().serial > 0 && done(view.Frame().state)) return true;
            QTest::qWait(5);
        }
        return false;
    }

    // The order matters. The window is made visible, then resized, then fed responses, and the
    // canvas width is read only after the resize. The final wait needs a frame drawn at that
    // width.
    void ShowWithResponses(CWZirazarPlotThread& thread, CWZirazarPlotView& view, bool fir) {
        // The FIR window takes FIRPlotParam ids; the other three take PlotParam ids.
        thread.SetParam(fir ? int{FIRPlotParamVisible} : int{PlotParamVisible}, true);
        ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.visible; }));
        view.SubWindow()->resize(640, 480);
        if (fir) {
            // The FIR window takes a single response; the others take a notation plus a transmit
            // and a receive response.
            thread.SetParam(FIRPlotParamResponse, *transmit);
        } else {
            thread.SetParam(PlotParamNotation, std::string("Transmit and Receive"));
            thread.SetParam(PlotParamTxResponse, *transmit);
            thread.SetParam(PlotParamRxResponse, *receive);
        }
        const int width = view.Canvas()->width();
        // Once the image width equals the canvas width and the plot rectangle is non-empty,
        // plotRect coordinates are canvas pixels, which CanvasPointOfRow relies on.
        ASSERT_TRUE(WaitFor(view, [width](const CWWindowState& s) {
            return s.plot.imageWidth == width && s.plot.plotRect.right > s.plot.plotRect.left;
        }));
    }

    // Maps a fraction of the plot height to a canvas point at the plot's horizontal middle. With
    // top 40 and bottom 440, a fraction of 0.1 gives y = 40 + 40 = 80.
    QPoint CanvasPointOfRow(const CWZirazarPlotView& view, double fraction) const {
        const CHRect& r = view.Frame().state.plot.plotRect;
        return {(r.left + r.right) / 2,
                r.top + static_cast<int>(std::lround(fraction * (r.bottom - r.top)))};
    }

    CWWindowHub hub;
    QMdiArea area;
    // The two traces differ in corner (8 MHz against 5 MHz) and delay (0.2 µs against 0.3 µs), so
    // each is distinguishable in the plot and in the grabs.
    const std::unique_ptr<CHCArrayFD> transmit = MakeResponse(2001, 8e6, 2e-7);
    const std::unique_ptr<CHCArrayFD> receive = MakeResponse(2001, 5e6, 3e-7);
};

TEST_F(CWZirazarPlotViewTest, AVerticalZoomDraggedOnTheViewLocksTheAxis) {
    auto thread = Start<CWZirazarPlotAnalogThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // The location tool is the one checked once a window is shown.
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdLocationTool)->isChecked());

    view.ToolAction(CWPlot2DToolWndw::CmdVerticalZoomTool)->trigger();
    // The tool number in the state is compared as these tests pin it: 1 after the vertical-zoom
    // command, 4 after place-marker.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.currentTool == 1; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdVerticalZoomTool)->isChecked());

    QWidget* canvas = view.Canvas();
    const QPoint from = CanvasPointOfRow(view, 0.1);
    const QPoint to = CanvasPointOfRow(view, 0.6);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The move is built by hand so its buttons state carries LeftButton, which lets the view treat
    // it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    EXPECT_EQ(view.RubberBand().top(), from.y()); // drawn at once, without the worker
    EXPECT_EQ(view.RubberBand().bottom(), to.y());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    // Releasing ends the zoom. The worker then reports yAutoScale as false, and the lock action's
    // check follows that state.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return !s.plot.yAutoScale; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdLockVerticalScale)->isChecked());
    EXPECT_TRUE(view.RubberBand().isEmpty());

    // Triggering the lock again releases it, and auto scale comes back.
    view.ToolAction(CWPlot2DToolWndw::CmdLockVerticalScale)->trigger();
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.yAutoScale; }));
    // The worker is stopped while the view still exists. At scope end the view, declared later, is
    // destroyed before the worker.
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, TheMarkerIsPlacedWithTheMouseAndMovedWithKeys) {
    auto thread = Start<CWZirazarPlotFIRThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, true);
    view.ToolAction(CWPlot2DToolWndw::CmdPlaceMarker)->trigger();
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.currentTool == 4; }));
    // A click at mid-height on the plot places the marker.
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, CanvasPointOfRow(view, 0.5));
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.markerOn; }));
    // The serial is remembered, so any frame published after the key press can be detected.
    const auto frame = view.Frame().serial;
    QTest::keyClick(view.Canvas(), Qt::Key_Right);
    // The lambda ignores the state; a newer serial alone proves the key reached the worker.
    EXPECT_TRUE(WaitFor(view, [&](const CWWindowState&) { return view.Frame().serial > frame; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdMarkerOnOff)->isChecked());
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, TheLocationToolShowsTheWorkersReadOut) {
    auto thread = Start<CWZirazarPlotTotalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    const CHRect r = view.Frame().state.plot.plotRect;
    // The press lands 5 pixels inside the left edge at mid-height, a spot where the read-out has
    // to open to the pointer's right.
    QTest::mousePress(view.Canvas(), Qt::LeftButton, {},
                      QPoint(r.left + 5, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.valueWindowVisible; }));
    EXPECT_TRUE(view.ValueWindow()->isVisible());
    EXPECT_TRUE(view.ValueWindow()->text().contains("Magnitude (dB) = "));
    EXPECT_GT(view.ValueWindow()->x(), r.left + 5); // right of the pointer near the left edge
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {},
                        QPoint(r.left + 5, (r.top + r.bottom) / 2));
    // Releasing the button hides the read-out again.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return !s.plot.valueWindowVisible; }));
    thread->Stop();
}

// The tool bar stands upright at the window's left edge, so a click at a window client x lands
// on the plot pixel x minus the tool bar's width; with the tool bar hidden the two are the same.
TEST_F(CWZirazarPlotViewTest, AClickMapsToThePlotPixelLeftOfTheToolBar) {
    auto thread = Start<CWZirazarPlotDigitalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    QToolBar* toolBar = view.ToolBar();
    EXPECT_EQ(toolBar->orientation(), Qt::Vertical);
    // The tool bar starts at x 0, and the canvas begins right after its width.
    EXPECT_EQ(toolBar->geometry().left(), 0);
    EXPECT_EQ(view.Canvas()->geometry().left(), toolBar->width());

    // The same click is checked once with the tool bar shown and once hidden.
    for (const bool toolBarShown : {true, false}) {
        if (!toolBarShown) {
            // Hiding the tool bar lets the image grow to the view's full width, which the wait
            // checks before clicking.
            view.SendCommand(CWPlot2DToolWndw::CmdShowHideToolbar);
            ASSERT_TRUE(WaitFor(view, [&](const CWWindowState& s) {
                return !s.plot.toolbarVisible && s.plot.imageWidth == view.width();
            }));
            EXPECT_FALSE(toolBar->isVisible());
        }
        // Example: with a tool bar 30 wide, client x 150 falls on plot pixel 120, so the read-out
        // left is 133. With the tool bar hidden, pixel 150 gives 163.
        const int toolBarWidth = toolBarShown ? toolBar->width() : 0;
        const CHRect r = view.Frame().state.plot.plotRect;
        const QPoint client(150, (r.top + r.bottom) / 2);
        // The click must fall right of the plot's left edge, or no read-out opens.
        ASSERT_GT(client.x() - toolBarWidth, r.left) << "the click must fall on the plot area";
        // childAt confirms the canvas lies under the client point, not the tool bar.
        QWidget* target = view.childAt(client);
        ASSERT_EQ(target, view.Canvas());
        const QPoint canvasPoint = target->mapFrom(&view, client);
        QTest::mousePress(target, Qt::LeftButton, {}, canvasPoint);
        ASSERT_TRUE(
            WaitFor(view, [](const CWWindowState& s) { return s.plot.valueWindowVisible; }));
        // The read-out opens 13 pixels right of the plot pixel the click fell on.
        EXPECT_EQ(view.Frame().state.plot.valueWindowRect.left, client.x() - toolBarWidth + 13)
            << "tool bar shown: " << toolBarShown;
        QTest::mouseRelease(target, Qt::LeftButton, {}, canvasPoint);
        ASSERT_TRUE(
            WaitFor(view, [](const CWWindowState& s) { return !s.plot.valueWindowVisible; }));
    }
    thread->Stop();
}

// "Axes Limits..." from the tool bar: the worker asks, the view opens the dialog, the typed
// values go back to the worker. An x range with min above max is refused, the y pair is taken
// as typed.
TEST_F(CWZirazarPlotViewTest, TheAxesLimitsDialogRoundTripsThroughTheWorker) {
    auto thread = Start<CWZirazarPlotAnalogThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // The limits are recorded first, so the refused x pair can be compared against them
    // afterwards.
    const CHAxesLimitsDialogValues before = view.Frame().state.plot.limitsDialog;
    view.ToolAction(CWPlot2DToolWndw::CmdAxesLimits)->trigger();
    CWPlot2DLimitsDlg* dialog = nullptr;
    // The view creates the dialog only after the worker asks for it, so visible children are
    // polled. The assignment in the condition leaves dialog pointing at the one found.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QDialog* d : view.findChildren<QDialog*>())
            if ((dialog = dynamic_cast<CWPlot2DLimitsDlg*>(d)) && d->isVisible()) return true;
        return false;
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Axes Limits"));
    dialog->Field("X Min")->setText("5");
    dialog->Field("X Max")->setText("2");
    dialog->Field("Y Min")->setText("5");
    dialog->Field("Y Max")->setText("2");
    // Both axes manual, so the refused x pair cannot hide behind auto-scaling.
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->text() == QStringLiteral("Manual Scale"))
            QTest::mouseClick(radio, Qt::LeftButton);
    // accept() runs the dialog's own checks, as pressing OK would.
    dialog->accept();
    ASSERT_TRUE(WaitFor(
        view, [](const CWWindowState& s) { return !s.plot.yAutoScale && !s.plot.xAutoScale; }));
    const CHAxesLimitsDialogValues after = view.Frame().state.plot.limitsDialog;
    // The y pair is taken as typed (5 above 2), while the x pair keeps its earlier limits.
    EXPECT_DOUBLE_EQ(after.yMin, 5.0);
    EXPECT_DOUBLE_EQ(after.yMax, 2.0);
    EXPECT_DOUBLE_EQ(after.xMin, before.xMin);
    EXPECT_DOUBLE_EQ(after.xMax, before.xMax);
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, TheLimitsDialogRefusesAFieldWithoutANumber) {
    CHAxesLimitsDialogValues values;
    values.xMin = 1.0;
    values.xMax = 2.0;
    // Built directly, with no worker. The fields start from the given values in six-decimal form,
    // e.g. 1.0 shows as "1.000000".
    CWPlot2DLimitsDlg dialog(values, "Frequency (MHz)", "Magnitude (dB)");
    EXPECT_EQ(dialog.Field("X Min")->text(), "1.000000");
    dialog.Field("X Max")->setText("5");
    dialog.Field("Y Max")->setText("abc");
    // A refused field is expected to raise a modal box inside accept(). This zero-delay timer
    // closes that box once its event loop runs, so the test can go on.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    dialog.accept();
    // A refused accept changes nothing: xMax keeps 2.0 even though X Max was typed as 5.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.Values().xMax, 2.0); // nothing changed
    dialog.Field("Y Max")->setText("-10");
    // With every field numeric, the same accept succeeds and takes all the typed values.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.Values().xMax, 5.0);
    EXPECT_DOUBLE_EQ(dialog.Values().yMax, -10.0);
}

TEST_F(CWZirazarPlotViewTest, GrabsOfEveryWindowInEveryView) {
    const char* folder = std::getenv("ZIRAZAR_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "ZIRAZAR_SCREENSHOT_DIR not set";
    // One worker per window type, all on the shared hub; they are stopped one by one after their
    // grabs.
    std::vector<std::unique_ptr<CWZirazarPlotThread>> threads;
    threads.push_back(Start<CWZirazarPlotAnalogThread>());
    threads.push_back(Start<CWZirazarPlotDigitalThread>());
    threads.push_back(Start<CWZirazarPlotTotalThread>());
    threads.push_back(Start<CWZirazarPlotFIRThread>());
    const char* names[] = {"analog", "digital", "total", "fir"};
    for (std::size_t w = 0; w < threads.size(); ++w) {
        CWZirazarPlotView view(hub, *threads[w], area);
        // Index 3 is the FIR worker, the only one fed through FIR ids.
        ShowWithResponses(*threads[w], view, w == 3);
        for (int v = 0; v < CWPlotCFDWndw::kViewCount; ++v) {
            // The view commands are consecutive from kFirstViewCommand, and the state's plotType
            // equals v once the command has been handled.
            view.SendCommand(CWPlotCFDWndw::kFirstViewCommand + v);
            ASSERT_TRUE(
                WaitFor(view, [v](const CWWindowState& s) { return s.plot.plotType == v; }));
            // A short wait plus event processing lets the painted frame reach the window before it
            // is grabbed.
            QTest::qWait(30);
            QApplication::processEvents();
            view.SubWindow()->grab().save(
                QString("%1/%2-view%3.png").arg(folder).arg(names[w]).arg(v));
        }
        threads[w]->Stop();
    }
}

} // namespace
