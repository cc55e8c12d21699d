// The response windows end to end: worker thread, published frames and the view, driven with
// mouse and key events on the view and checked through the published state. With
// ZIRAZAR_SCREENSHOT_DIR set, every window is grabbed in every view into that folder.
#include "plot/threads/CWZirazarPlotView.h"

#include "bridge/CWWindowHub.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CWPlot2DLimitsDlg.h"
#include "plot/threads/CWZirazarPlotThread.h"
#include "support/Eventually.h"
#include "support/FakeWorkers.h"
#include "views/CWFrameCanvas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tool = CWPlot2DToolWndw;

// The prompts of the views: each file dialog answers with the next queued answer (accepted,
// name, filter), the print dialog is cancelled; what was asked is kept.
class PlotPrompts : public FakePrompts {
public:
    // Each call records the request, then answers with the oldest queued answer and drops it, so
    // answers pushed in order pair with the file dialogs asked in order. With nothing queued it
    // returns a default-constructed result.
    CWDialogResult AskFile(QWidget*, const CWDialogRequest& request) override {
        fileRequests.push_back(request);
        CWDialogResult result;
        if (!fileAnswers.empty()) {
            result = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
        }
        // Stamped after the answer is chosen, so an answer built by FileAnswer, which sets no id,
        // still carries the id of the request it replies to.
        result.requestId = request.requestId;
        return result;
    }
    // Counts each call and returns false, as a cancelled print dialog would, so no print job
    // follows.
    bool AskPrinter(QWidget*, QPrinter&) override {
        ++printDialogs;
        return false;
    }

    // Every file request in the order it was asked; the tests read the captions, default names and
    // filters from here.
    std::vector<CWDialogRequest> fileRequests;
    // Answers still to give, oldest first; AskFile consumes them from the front.
    std::vector<CWDialogResult> fileAnswers;
    int printDialogs = 0;
};

// An accepted answer naming the path and filter index; its request id is left for AskFile to fill
// in.
CWDialogResult FileAnswer(const QString& path, int filter) {
    CWDialogResult answer;
    answer.accepted = true;
    answer.fileName = path.toStdString();
    answer.filterIndex = filter;
    return answer;
}

// A plot view that keeps the dialog requests its worker sent.
class RecordingPlotView : public CWZirazarPlotView {
public:
    using CWZirazarPlotView::CWZirazarPlotView;
    // The requests in the order the worker sent them.
    std::vector<CWDialogRequest> requests;

protected:
    // The request is recorded before the base class handles it, so the test sees it however that
    // handling turns out.
    void ShowDialog(const CWDialogRequest& request) override {
        requests.push_back(request);
        CWZirazarPlotView::ShowDialog(request);
    }
};

// A low-pass-like response: flat, then falling, over 0..20 MHz.
std::unique_ptr<CHCArrayFD> MakeResponse(int n, double cornerHz, double delay) {
    // Points are evenly spaced from 0 to 20 MHz in steps of 20e6 / (n - 1), so n must be at least
    // 2; with n = 2001 the step is 10 kHz.
    std::vector<CHComplex> points;
    for (int i = 0; i < n; ++i) {
        const double f = 20e6 * i / (n - 1);
        // Magnitude 1 / sqrt(1 + (f / cornerHz)^8): 1 (0 dB) at 0 Hz, about 0.707 at the corner,
        // and at twice the corner 1 / sqrt(257), about 0.062.
        const double magnitude = 1.0 / std::sqrt(1.0 + std::pow(f / cornerHz, 8));
        // A phase of -2π·f·delay is a pure delay, so each response's group delay is the same at
        // every frequency: 200 ns for transmit and 300 ns for receive.
        points.emplace_back(magnitude * std::cos(-2 * std::numbers::pi * f * delay),
                            magnitude * std::sin(-2 * std::numbers::pi * f * delay));
    }
    auto response = std::make_unique<CHCArrayFD>();
    // Starts at 0 with the same spacing used for f above, so the stored points sit on the
    // frequencies they were computed for.
    response->Set(points.data(), n, 0.0, 20e6 / (n - 1));
    return response;
}

class CWZirazarPlotViewTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite and is created only if none exists. argc and argv
    // are static because QApplication keeps references to them for its lifetime.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "CWZirazarPlotViewTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The area is shown and sized first so the views' sub-windows get real geometry; the canvas
    // widths and plot rects the tests wait on depend on it.
    void SetUp() override {
        area.resize(900, 700);
        area.show();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; a thread that failed to start is still returned.
    template <class Thread> std::unique_ptr<Thread> Start() {
        auto thread = std::make_unique<Thread>(hub);
        EXPECT_TRUE(thread->Start());
        return thread;
    }

    // Waits until the view shows a frame for which done(state) holds.
    template <class F> bool WaitFor(CWZirazarPlotView& view, F done) {
        // Polls up to 500 times, processing events and then waiting 5 ms, so it gives up after
        // about 2.5 s of waiting. The condition is only tested once the view holds a frame with a
        // positive serial.
        for (int i = 0; i < 500; ++i) {
            QApplication::processEvents();
            if (view.Frame().serial > 0 && done(view.Frame().state)) return true;
            QTest::qWait(5);
        }
        return false;
    }

    // Makes the window visible with the FIR or the plain visibility parameter and waits for that.
    // Then it sizes the sub-window and sends the responses: one for the FIR window, a notation and
    // two responses otherwise. It returns once the worker has drawn an image as wide as the canvas
    // with a plot area of positive width.
    void ShowWithResponses(CWZirazarPlotThread& thread, CWZirazarPlotView& view, bool fir) {
        // Both branches are made int so the conditional has a single type to pass to SetParam.
        thread.SetParam(fir ? int{FIRPlotParamVisible} : int{PlotParamVisible}, true);
        ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.visible; }));
        // The resize comes only after the worker reports the window visible.
        view.SubWindow()->resize(640, 480);
        if (fir) {
            thread.SetParam(FIRPlotParamResponse, *transmit);
        } else {
            thread.SetParam(PlotParamNotation, std::string("Transmit and Receive"));
            thread.SetParam(PlotParamTxResponse, *transmit);
            thread.SetParam(PlotParamRxResponse, *receive);
        }
        // Read after the resize; the wait below makes sure the published frame was drawn at this
        // width, not the old one.
        const int width = view.Canvas()->width();
        ASSERT_TRUE(WaitFor(view, [width](const CWWindowState& s) {
            return s.plot.imageWidth == width && s.plot.plotRect.right > s.plot.plotRect.left;
        }));
    }

    // The point at the horizontal centre of the plot rect, a fraction of its height down from the
    // top. With top 20, bottom 420 and fraction 0.1 the row is 20 + lround(40) = 60.
    QPoint CanvasPointOfRow(const CWZirazarPlotView& view, double fraction) const {
        const CHRect& r = view.Frame().state.plot.plotRect;
        return {(r.left + r.right) / 2,
                r.top + static_cast<int>(std::lround(fraction * (r.bottom - r.top)))};
    }

    // Shared by every worker and view a test starts; the area is the parent of the views'
    // sub-windows.
    CWWindowHub hub;
    QMdiArea area;
    // Built once per test: transmit falls from 8 MHz with a 200 ns delay, receive from 5 MHz with
    // 300 ns, both with 2001 points.
    const std::unique_ptr<CHCArrayFD> transmit = MakeResponse(2001, 8e6, 2e-7);
    const std::unique_ptr<CHCArrayFD> receive = MakeResponse(2001, 5e6, 3e-7);
};

TEST_F(CWZirazarPlotViewTest, AVerticalZoomDraggedOnTheViewLocksTheAxis) {
    auto thread = Start<CWZirazarPlotAnalogThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // The location tool is the one checked on a fresh window.
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdLocationTool)->isChecked());

    view.ToolAction(CWPlot2DToolWndw::CmdVerticalZoomTool)->trigger();
    // Waits for the worker to take the tool change before dragging, so the drag is handled as a
    // vertical zoom.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.currentTool == 1; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdVerticalZoomTool)->isChecked());

    QWidget* canvas = view.Canvas();
    // The drag runs from 10% to 60% of the plot's height, both at its horizontal centre.
    const QPoint from = CanvasPointOfRow(view, 0.1);
    const QPoint to = CanvasPointOfRow(view, 0.6);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // Built by hand so the move carries the held left button in its buttons, as a real drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    EXPECT_EQ(view.RubberBand().top(), from.y()); // drawn at once, without the worker
    EXPECT_EQ(view.RubberBand().bottom(), to.y());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    // The release finishes the zoom; the worker then leaves vertical auto scale, which checks the
    // lock action and clears the rubber band.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return !s.plot.yAutoScale; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdLockVerticalScale)->isChecked());
    EXPECT_TRUE(view.RubberBand().isEmpty());

    // Triggering the lock again returns the vertical axis to auto scale.
    view.ToolAction(CWPlot2DToolWndw::CmdLockVerticalScale)->trigger();
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.yAutoScale; }));
    // Stopped before the test's locals are destroyed.
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, TheMarkerIsPlacedWithTheMouseAndMovedWithKeys) {
    auto thread = Start<CWZirazarPlotFIRThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, true);
    view.ToolAction(CWPlot2DToolWndw::CmdPlaceMarker)->trigger();
    // Waits until the worker reports the marker tool before clicking.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.currentTool == 4; }));
    QTest::mouseClick(view.Canvas(), Qt::LeftButton, {}, CanvasPointOfRow(view, 0.5));
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.markerOn; }));
    // The serial of the frame showing the marker; any later frame proves the key reached the
    // worker.
    const auto frame = view.Frame().serial;
    QTest::keyClick(view.Canvas(), Qt::Key_Right);
    // The state passed in is ignored; only the frame serial is compared with the one taken before
    // the key.
    EXPECT_TRUE(WaitFor(view, [&](const CWWindowState&) { return view.Frame().serial > frame; }));
    EXPECT_TRUE(view.ToolAction(CWPlot2DToolWndw::CmdMarkerOnOff)->isChecked());
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, TheLocationToolShowsTheWorkersReadOut) {
    auto thread = Start<CWZirazarPlotTotalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // Copied because Frame() changes as new frames arrive.
    const CHRect r = view.Frame().state.plot.plotRect;
    // Pressed 5 pixels inside the plot's left edge at its middle height.
    QTest::mousePress(view.Canvas(), Qt::LeftButton, {},
                      QPoint(r.left + 5, (r.top + r.bottom) / 2));
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return s.plot.valueWindowVisible; }));
    EXPECT_TRUE(view.ValueWindow()->isVisible());
    EXPECT_TRUE(view.ValueWindow()->text().contains("Magnitude (dB) = "));
    // Near the left edge the read-out opens to the right of the pointer rather than over it.
    EXPECT_GT(view.ValueWindow()->x(), r.left + 5); // right of the pointer near the left edge
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {},
                        QPoint(r.left + 5, (r.top + r.bottom) / 2));
    // Releasing the button hides the read-out again.
    ASSERT_TRUE(WaitFor(view, [](const CWWindowState& s) { return !s.plot.valueWindowVisible; }));
    thread->Stop();
}

// However low the window, no tool button hides behind the tool bar's overflow arrow: when one
// column does not fit, a second takes the buttons from "Axes Limits..." on.
TEST_F(CWZirazarPlotViewTest, EveryToolButtonStaysVisibleInALowWindow) {
    auto thread = Start<CWZirazarPlotTotalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // 480 and then 240 pixels high at a width of 320, the lower one forcing the second column.
    for (const int height : {480, 240}) {
        view.SubWindow()->resize(320, height);
        QApplication::processEvents();
        // Gives the layout time to settle before the buttons' geometry is read.
        QTest::qWait(50);
        int buttons = 0, shown = 0;
        // All tool bars are searched, so buttons moved to a second column are still counted.
        for (const QToolBar* toolBar : view.findChildren<QToolBar*>())
            for (QAction* action : toolBar->actions()) {
                if (action->isSeparator()) continue;
                ++buttons;
                const QWidget* button = toolBar->widgetForAction(action);
                // A missing widget counts as hidden, so the shown count comes out short of the
                // button count.
                if (!button || !button->isVisible()) continue;
                // The bottom of a button past the tool bar's height would be clipped.
                EXPECT_LE(button->geometry().bottom(), toolBar->height()) << height;
                ++shown;
            }
        // Nine buttons whatever the height, so none were dropped, only moved.
        EXPECT_EQ(buttons, 9);
        EXPECT_EQ(shown, buttons) << "window height " << height;
    }
    // An optional grab of the low window when a screenshot folder is given.
    if (const char* folder = std::getenv("ZIRAZAR_SCREENSHOT_DIR"))
        view.SubWindow()->grab().save(QString(folder) + "/plot_view_low.png");
    thread->Stop();
}

// The tool bar stands upright at the window's left edge, so a click at a window client x lands
// on the plot pixel x minus the tool bar's width; with the tool bar hidden the two are the same.
TEST_F(CWZirazarPlotViewTest, AClickMapsToThePlotPixelLeftOfTheToolBar) {
    auto thread = Start<CWZirazarPlotDigitalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    QToolBar* toolBar = view.ToolBar();
    // Upright at x 0 with the canvas starting right after it, so canvas x equals window x minus
    // the tool bar's width.
    EXPECT_EQ(toolBar->orientation(), Qt::Vertical);
    EXPECT_EQ(toolBar->geometry().left(), 0);
    EXPECT_EQ(view.Canvas()->geometry().left(), toolBar->width());

    for (const bool toolBarShown : {true, false}) {
        if (!toolBarShown) {
            // Hides the tool bar through the worker; the wait below also needs the image to widen
            // to the whole view, so the next click is mapped after the canvas has grown.
            view.SendCommand(CWPlot2DToolWndw::CmdShowHideToolbar);
            ASSERT_TRUE(WaitFor(view, [&](const CWWindowState& s) {
                return !s.plot.toolbarVisible && s.plot.imageWidth == view.width();
            }));
            EXPECT_FALSE(toolBar->isVisible());
        }
        const int toolBarWidth = toolBarShown ? toolBar->width() : 0;
        const CHRect r = view.Frame().state.plot.plotRect;
        // A point in view coordinates, 150 pixels from the left and halfway down the plot rect.
        const QPoint client(150, (r.top + r.bottom) / 2);
        // Checked so the click lands on the plot area both with and without the tool bar.
        ASSERT_GT(client.x() - toolBarWidth, r.left) << "the click must fall on the plot area";
        // Asserts the click really hits the canvas, not the tool bar, before mapping it.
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

// The limits dialog the plot view opened from "Axes Limits...", once it shows.
CWPlot2DLimitsDlg* OpenLimitsDialog(CWZirazarPlotView& view) {
    // The dialog only appears after the worker has answered, so its visible QDialog children are
    // polled with qWaitFor's default timeout. A timeout returns null.
    view.ToolAction(CWPlot2DToolWndw::CmdAxesLimits)->trigger();
    CWPlot2DLimitsDlg* dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QDialog* d : view.findChildren<QDialog*>())
            if ((dialog = dynamic_cast<CWPlot2DLimitsDlg*>(d)) && d->isVisible()) return true;
        return false;
    });
    return shown ? dialog : nullptr;
}

// Replaces a field's text by typing, as a user does.
void Type(CWPlot2DLimitsDlg& dialog, const char* field, const QString& text) {
    // The old text is selected and deleted with a key, then the new text typed; empty text leaves
    // the field blank.
    QLineEdit* edit = dialog.Field(field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The first push button whose text matches exactly, or null if none does.
QPushButton* Button(const QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// "Axes Limits..." from the tool bar: the worker asks, the view opens the dialog, the typed
// values go back to the worker and switch both axes to manual scale.
TEST_F(CWZirazarPlotViewTest, TheAxesLimitsDialogRoundTripsThroughTheWorker) {
    auto thread = Start<CWZirazarPlotAnalogThread>();
    CWZirazarPlotView view(hub, *thread, area);
    // The analog window has both an x and a y half, so all four fields are there to type into.
    ShowWithResponses(*thread, view, false);
    CWPlot2DLimitsDlg* dialog = OpenLimitsDialog(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Axes Limits"));
    Type(*dialog, "X Min", "2");
    Type(*dialog, "X Max", "5");
    Type(*dialog, "Y Min", "-20");
    Type(*dialog, "Y Max", "3");
    QTest::mouseClick(Button(*dialog, "Accept"), Qt::LeftButton);
    // Waits until the worker has taken the values and switched both axes off auto scale.
    ASSERT_TRUE(WaitFor(
        view, [](const CWWindowState& s) { return !s.plot.yAutoScale && !s.plot.xAutoScale; }));
    // Read back from the published state, so the numbers went through the worker, not only the
    // dialog.
    const CHAxesLimitsDialogValues after = view.Frame().state.plot.limitsDialog;
    EXPECT_DOUBLE_EQ(after.xMin, 2.0);
    EXPECT_DOUBLE_EQ(after.xMax, 5.0);
    EXPECT_DOUBLE_EQ(after.yMin, -20.0);
    EXPECT_DOUBLE_EQ(after.yMax, 3.0);
    thread->Stop();
}

// Cancel pressed (by a screen reader or a test tool) right after an Accept that was refused:
// the dialog closes and goes, the limits stay. The refusal once ran a message box's loop inside
// Accept, and the dialog was freed under it.
TEST_F(CWZirazarPlotViewTest, CancelRightAfterARefusedAcceptClosesTheDialog) {
    auto thread = Start<CWZirazarPlotAnalogThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // The QPointer turns null once the dialog is deleted, which is how the wait below sees it go.
    const QPointer<CWPlot2DLimitsDlg> dialog = OpenLimitsDialog(view);
    ASSERT_FALSE(dialog.isNull());
    // Y Min holds no number and Y Max is empty, so Accept is refused.
    Type(*dialog, "Y Min", "abc");
    Type(*dialog, "Y Max", "");
    QPushButton* cancel = Button(*dialog, "Cancel");
    // Queued with zero delay, so the Cancel click runs when events are next processed; the cancel
    // button is the context object, so the call is dropped if it is already gone.
    QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    QTest::mouseClick(Button(*dialog, "Accept"), Qt::LeftButton);
    // qWaitFor processes events, so the queued Cancel runs here at the latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    thread->SetParam(PlotParamVisible, true); // a round trip: the worker has taken the answer
    // Both axes are still on auto scale: neither the refused Accept nor the Cancel changed the
    // limits.
    EXPECT_TRUE(view.Frame().state.plot.xAutoScale && view.Frame().state.plot.yAutoScale);
    thread->Stop();
}

// Nonsense is refused with a message naming the field, and nothing changes; typing in a field of
// an axis on auto scale switches that axis to manual, so what was typed is taken.
TEST_F(CWZirazarPlotViewTest, TheLimitsDialogRefusesNonsenseNamingTheField) {
    // Each case builds a fresh dialog from default values with the given x half and mode, types
    // into it and presses Accept. An empty message means the values are taken.
    const struct {
        bool withXAxis;
        int mode;
        std::vector<std::pair<const char*, QString>> typed;
        QString message; // empty: accepted
    } cases[] = {
        {true, 0, {{"Y Max", "abc"}}, R"(The field "Y Max" holds no number.)"},
        {true, 0, {{"X Min", "5"}, {"X Max", "2"}}, R"(The field "X Min" must be below "X Max".)"},
        {true, 0, {{"Y Min", "3"}, {"Y Max", "3"}}, R"(The field "Y Min" must be below "Y Max".)"},
        {true,
         0,
         {{"X Min", "-5e9"}, {"X Max", "1e12"}},
         R"(The field "X Min" must lie between -1000000 and 1000000.)"},
        {true, 1, {{"Y /Div", "0"}}, R"(The field "Y /Div" must be above 0.)"},
        {false,
         0,
         {{"Y Min", "4"}, {"Y Max", "-4"}},
         R"(The field "Y Min" must be below "Y Max".)"},
        {true, 0, {{"X Min", "1.5"}, {"X Max", "2"}, {"Y Min", "-60"}, {"Y Max", "1e6"}}, ""},
    };
    for (const auto& c : cases) {
        // The expected message names the case in a failure; the accepted case traces an empty
        // string.
        SCOPED_TRACE(c.message.toStdString());
        CHAxesLimitsDialogValues values;
        values.withXAxis = c.withXAxis;
        values.mode = c.mode;
        CWPlot2DLimitsDlg dialog(values, "Frequency (MHz)", "Magnitude (dB)");
        dialog.show();
        // Typed in the order listed; where two fields are wrong, the expected message shows which
        // is named, as in the case where X Min is named though X Max is out of range too.
        for (const auto& [field, text] : c.typed)
            Type(dialog, field, text);
        QTest::mouseClick(Button(dialog, "Accept"), Qt::LeftButton);
        EXPECT_EQ(dialog.Message(), c.message);
        if (!c.message.isEmpty()) {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // A refused Accept leaves the values exactly as they were passed in.
            EXPECT_EQ(dialog.Values(), values); // nothing changed
            continue;
        }
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.Values().xAutoScale);
        EXPECT_FALSE(dialog.Values().yAutoScale);
        EXPECT_DOUBLE_EQ(dialog.Values().xMin, 1.5);
        // 1e6 is accepted although it sits exactly on the bound named in the range message, so the
        // bound itself counts as in range.
        EXPECT_DOUBLE_EQ(dialog.Values().yMax, 1e6);
    }
}

// With both halves a sunken frame stands for the plot: the y half at its left, the x half below;
// the y-only dialog has none.
TEST_F(CWZirazarPlotViewTest, TheAxesLimitsDialogFramesThePlot) {
    for (const bool withXAxis : {true, false}) {
        SCOPED_TRACE(withXAxis);
        CHAxesLimitsDialogValues values;
        values.withXAxis = withXAxis;
        CWPlot2DLimitsDlg dialog(values, "Frequency (MHz)", "Magnitude (dB)");
        dialog.show();
        // Lets the layout place the fields before their positions are read.
        QApplication::processEvents();
        // Found by object name; the y-only dialog is expected to have no such frame.
        const auto* frame = dialog.findChild<QFrame*>(QStringLiteral("PlotFrame"));
        if (!withXAxis) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
        // Maps a widget's rect into dialog coordinates so fields and the frame are compared in one
        // system however deeply they are nested.
        const auto inDialog = [&dialog](const QWidget* widget) {
            return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        };
        const QRect plot = inDialog(frame);
        // The y half lies wholly left of the frame and the x half wholly below it.
        EXPECT_LT(inDialog(dialog.Field("Y Max")).right(), plot.left());
        EXPECT_GT(inDialog(dialog.Field("X Min")).top(), plot.bottom());
        if (const char* folder = std::getenv("ZIRAZAR_SCREENSHOT_DIR"))
            dialog.grab().save(QString("%1/axes-limits-dialog.png").arg(folder));
    }
}

// "Save Image..." through the view and the worker: the dialog offers "Plot.png" with PNG chosen,
// the chosen name gets the filter's extension unless it holds it, and a name whose extension
// names no image type writes nothing.
TEST_F(CWZirazarPlotViewTest, SaveImageWritesThePlotUnderTheChosenName) {
    // The folder and what was saved in it are removed at the end of the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto thread = Start<CWZirazarPlotAnalogThread>();
    PlotPrompts prompts;
    CWZirazarPlotView view(hub, *thread, area, prompts);
    ShowWithResponses(*thread, view, false);
    // The size of the worker's image, which every written file must match.
    const QSize plotSize(view.Frame().state.plot.imageWidth, view.Frame().state.plot.imageHeight);

    struct Case {
        const char* name;
        int filter;
        const char* written; // nullptr: nothing
    };
    // "a.png.txt" with the PNG filter writes nothing; "plot" with filter 1 gets ".jpg" appended;
    // "x.png" already holds the PNG extension and is kept.
    const Case cases[] = {
        {"a.png.txt", 3, nullptr}, {"plot", 1, "plot.jpg"}, {"x.png", 3, "x.png"}};
    // All three answers and commands are sent before waiting; the worker asks the file dialogs in
    // command order, so each answer reaches its save.
    for (const Case& c : cases) {
        prompts.fileAnswers.push_back(FileAnswer(folder.filePath(c.name), c.filter));
        view.SendCommand(Tool::CmdSaveImage);
    }
    // The worker takes the saves in order, so once the last one is written all were tried.
    ASSERT_EVENTUALLY(!QImage(folder.filePath("x.png")).isNull(), 10000);
    ASSERT_EVENTUALLY(!QImage(folder.filePath("plot.jpg")).isNull(), 10000);
    // Exactly two files: nothing for the refused name, under that name or with an extension added.
    // The default QDir sorting is by name, so the list comes back in this order.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"plot.jpg", "x.png"}));
    EXPECT_EQ(QImage(folder.filePath("x.png")).size(), plotSize);
    EXPECT_EQ(QImage(folder.filePath("plot.jpg")).size(), plotSize);

    // One file request per command, none repeated.
    ASSERT_EQ(prompts.fileRequests.size(), 3U);
    const CWDialogRequest& request = prompts.fileRequests.front();
    EXPECT_EQ(request.kind, CWDialogRequest::SaveFile);
    EXPECT_EQ(request.caption, "Save Image");
    EXPECT_EQ(request.defaultName, "Plot.png");
    // Filter 3 is the one "x.png" was saved with, so PNG is preselected among the four.
    EXPECT_EQ(request.selectedFilter, 3);
    EXPECT_EQ(request.filters.size(), 4U);
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, SaveFormattedDataWritesTheTracesUnderTheirTitles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto thread = Start<CWZirazarPlotTotalThread>();
    PlotPrompts prompts;
    CWZirazarPlotView view(hub, *thread, area, prompts);
    ShowWithResponses(*thread, view, false);
    const QString path = folder.filePath("response.txt");
    // Filter 0, with a name that already ends in ".txt".
    prompts.fileAnswers.push_back(FileAnswer(path, 0));
    view.SendCommand(Tool::CmdSaveFormattedData);
    ASSERT_EVENTUALLY(QFile::exists(path), 10000);

    ASSERT_EQ(prompts.fileRequests.size(), 1U);
    EXPECT_EQ(prompts.fileRequests[0].caption, "Save Formatted Data");
    EXPECT_EQ(prompts.fileRequests[0].defaultName, "data.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Empty parts are skipped, so a final newline does not add a line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One title line plus one line per point of the 2001-point responses.
    ASSERT_EQ(lines.size(), 1 + 2001);
    // Titles without their units, each trace's label before the y title.
    EXPECT_EQ(lines[0], "Frequency \tTransmit Magnitude \tReceive Magnitude ");
    // Both traces start at 0 Hz with magnitude 1 (0 dB).
    EXPECT_EQ(lines[1], "0.000000000000E+00\t0.000000\t0.000000");
    // The second point is at 20e6 / 2000 = 10 kHz.
    EXPECT_TRUE(lines[2].startsWith("1.000000000000E+04\t")) << lines[2].toStdString();
    thread->Stop();
}

// "Print Image...": without a printer the view says so; the picture the worker recorded, played
// onto a page, fills a 5-inch square centred on it.
TEST_F(CWZirazarPlotViewTest, PrintImageSaysWhenNoPrinterIsInstalled) {
    auto thread = Start<CWZirazarPlotFIRThread>();
    PlotPrompts prompts;
    // The recording view keeps the worker's print request, whose picture is played onto pages
    // below.
    RecordingPlotView view(hub, *thread, area, prompts);
    ShowWithResponses(*thread, view, true);
    view.SendCommand(Tool::CmdPrintImage);
    // Waits for the worker's request to reach the view.
    ASSERT_EVENTUALLY(!view.requests.empty(), 10000);
    const CWDialogRequest request = view.requests.back();
    EXPECT_EQ(request.kind, CWZirazarPlotThread::DialogPrint);
    EXPECT_EQ(request.caption, "Redizer Avez");
    // Which branch runs depends on the printers installed where the test runs.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ASSERT_EQ(prompts.messages.size(), 1U);
        EXPECT_EQ(prompts.messages[0].text, "No printer is installed.");
        EXPECT_EQ(prompts.printDialogs, 0);
    } else {
        EXPECT_EQ(prompts.printDialogs, 1); // cancelled: nothing printed
        EXPECT_TRUE(prompts.messages.empty());
    }

    // A letter page (8.5 x 11 inches) at screen and at printer resolutions.
    const QSize plot(view.Frame().state.plot.imageWidth, view.Frame().state.plot.imageHeight);
    ASSERT_GT(plot.width(), plot.height());
    for (const int dpi : {100, 300}) {
        SCOPED_TRACE(dpi);
        // 100 dpi gives a page of 850 by 1100 pixels and 300 dpi one of 2550 by 3300.
        QImage page(dpi * 17 / 2, dpi * 11, QImage::Format_RGB32);
        // 100 dpi is about 3937 dots per metre; the picture is scaled by this resolution, not by
        // the pixel count alone.
        page.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        page.setDotsPerMeterY(page.dotsPerMeterX());
        page.fill(Qt::white);
        ASSERT_TRUE(CWZirazarPlotView::PaintPrintPicture(request.picture, page, page.size()));
        QRect drawn;
        for (int y = 0; y < page.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            for (int x = 0; x < page.width(); ++x)
                if (row[x] != qRgb(255, 255, 255)) drawn |= QRect(x, y, 1, 1);
        }
        ASSERT_FALSE(drawn.isEmpty());
        // The wider side fills the 5-inch square, the other keeps the plot's proportion.
        const double square = 5.0 * dpi;
        EXPECT_NEAR(drawn.width(), square, 2);
        EXPECT_NEAR(drawn.height(), square * plot.height() / plot.width(), 3);
        EXPECT_NEAR(drawn.center().x(), page.width() / 2, 2);
        EXPECT_NEAR(drawn.center().y(), page.height() / 2, 2);
    }
    QImage page(10, 10, QImage::Format_RGB32);
    // An empty picture paints nothing and returns false.
    EXPECT_FALSE(CWZirazarPlotView::PaintPrintPicture(QByteArray(), page, page.size()));
    thread->Stop();
}

// The context menu the right button opens: the items and separators in order, and the check
// marks of colour scheme, lines, symbols, memories and view after each step.
TEST_F(CWZirazarPlotViewTest, TheContextMenuShowsTheWindowsChecks) {
    auto thread = Start<CWZirazarPlotDigitalThread>();
    CWZirazarPlotView view(hub, *thread, area);
    ShowWithResponses(*thread, view, false);
    // Separators appear as empty strings; "&&" is how a menu text shows a single ampersand.
    const std::vector<QString> kItems = {"Copy Image",
                                         "Save Image...",
                                         "Print Image...",
                                         "",
                                         "Save Formatted Data...",
                                         "",
                                         "Screen Color Scheme",
                                         "Paper Color Scheme",
                                         "Show/Hide Toolbar",
                                         "",
                                         "Lines On",
                                         "Symbols On",
                                         "",
                                         "Save to Memory 1",
                                         "Memory 1 On",
                                         "Save to Memory 2",
                                         "Memory 2 On",
                                         "",
                                         "Log Mag vs Freq",
                                         "Phase vs Freq",
                                         "Unwrapped Phase vs Freq",
                                         "Group Delay vs Freq",
                                         "Imaginary vs Real",
                                         "Real && Imaginary vs Freq"};
    // The view items from index 18 on are checkable too; they are added to this list in the loop.
    const std::vector<QString> kCheckable = {
        "Screen Color Scheme", "Paper Color Scheme", "Lines On",
        "Symbols On",          "Memory 1 On",        "Memory 2 On"};
    struct Step {
        std::vector<int> commands;
        std::vector<QString> checked;
    };
    // View commands are numbered from this first one; adding 1 picks "Phase vs Freq" and adding 5
    // "Real && Imaginary vs Freq".
    const int firstView = CWPlotCFDWndw::kFirstViewCommand;
    // The checks expected after each step's commands. In the third step Symbols On and Memory 1 On
    // turn on, while Lines On turns off, so the lines command toggles.
    const Step steps[] = {
        {{}, {"Screen Color Scheme", "Lines On", "Log Mag vs Freq"}},
        {{Tool::CmdPaperColorScheme, firstView + 1},
         {"Paper Color Scheme", "Lines On", "Phase vs Freq"}},
        {{Tool::CmdSaveToMemory1, Tool::CmdSymbolsOn, Tool::CmdLinesOn},
         {"Paper Color Scheme", "Symbols On", "Memory 1 On", "Phase vs Freq"}},
        // A view change switches the memories off.
        {{Tool::CmdScreenColorScheme, firstView + 5},
         {"Screen Color Scheme", "Symbols On", "Real && Imaginary vs Freq"}},
    };
    const QPoint inside = CanvasPointOfRow(view, 0.5);
    int stepIndex = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(stepIndex++);
        for (const int command : step.commands)
            view.SendCommand(command);
        const auto checkedTexts = [&view] {
            std::vector<QString> texts;
            for (const CWMenuItem& item : view.Frame().state.contextMenu)
                if (item.checked) texts.push_back(QString::fromStdString(item.text));
            return texts;
        };
        // The published menu state is awaited first, so the menu opened next is built from the
        // state after the step's commands.
        ASSERT_EVENTUALLY(checkedTexts() == step.checked, 10000);
        QTest::mousePress(view.Canvas(), Qt::RightButton, {}, inside);
        QMenu* menu = nullptr;
        // Polls for whichever menu is visible; the one hidden at the end of the previous step no
        // longer matches.
        ASSERT_EVENTUALLY((menu = [&]() -> QMenu* {
                              for (QMenu* m : view.findChildren<QMenu*>())
                                  if (m->isVisible()) return m;
                              return nullptr;
                          }()),
                          5000);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(kItems.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QString& item = kItems[static_cast<std::size_t>(i)];
            EXPECT_EQ(actions[i]->isSeparator(), item.isEmpty()) << i;
            if (item.isEmpty()) continue;
            EXPECT_EQ(actions[i]->text(), item);
            const bool viewItem = i >= 18;
            const bool checkable = viewItem || std::find(kCheckable.begin(), kCheckable.end(),
                                                         item) != kCheckable.end();
            EXPECT_EQ(actions[i]->isCheckable(), checkable) << item.toStdString();
            const bool checked =
                std::find(step.checked.begin(), step.checked.end(), item) != step.checked.end();
            EXPECT_EQ(actions[i]->isChecked(), checked) << item.toStdString();
        }
        // Hidden before the next step so the search finds only the new menu.
        menu->hide();
    }
    thread->Stop();
}

TEST_F(CWZirazarPlotViewTest, GrabsOfEveryWindowInEveryView) {
    // Without a screenshot folder the test is skipped.
    const char* folder = std::getenv("ZIRAZAR_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "ZIRAZAR_SCREENSHOT_DIR not set";
    // All four workers run together while their windows are grabbed one at a time.
    std::vector<std::unique_ptr<CWZirazarPlotThread>> threads;
    threads.push_back(Start<CWZirazarPlotAnalogThread>());
    threads.push_back(Start<CWZirazarPlotDigitalThread>());
    threads.push_back(Start<CWZirazarPlotTotalThread>());
    threads.push_back(Start<CWZirazarPlotFIRThread>());
    const char* names[] = {"analog", "digital", "total", "fir"};
    for (std::size_t w = 0; w < threads.size(); ++w) {
        CWZirazarPlotView view(hub, *threads[w], area);
        // Only the fourth worker, the FIR one, gets the single FIR response.
        ShowWithResponses(*threads[w], view, w == 3);
        for (int v = 0; v < CWPlotCFDWndw::kViewCount; ++v) {
            // Switches the view by command, then waits until the worker reports that plot type.
            view.SendCommand(CWPlotCFDWndw::kFirstViewCommand + v);
            ASSERT_TRUE(
                WaitFor(view, [v](const CWWindowState& s) { return s.plot.plotType == v; }));
            // A short wait and a pass of events so the canvas shows the new frame before the grab.
            QTest::qWait(30);
            QApplication::processEvents();
            // Named after the window and view index, such as "analog-view0.png".
            view.SubWindow()->grab().save(
                QString("%1/%2-view%3.png").arg(folder).arg(names[w]).arg(v));
        }
        // Each worker is stopped before its view is destroyed at the end of the iteration.
        threads[w]->Stop();
    }
}

} // namespace
