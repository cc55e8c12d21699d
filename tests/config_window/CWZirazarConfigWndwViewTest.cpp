// The "Baseband Configuration" window end to end: its worker, the published frames and the real
// view, with text taller than the window scrolled by dragging the drawn scroll bar, by the keys
// and by the wheel. The thumb is found in the frame's pixels.
#include "config_window/CWTextScrollBar.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "support/Eventually.h"
#include "support/FullChainConfig.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The thumb's top and bottom rows in a frame, when the bar is drawn: its trough fills the
// frame's last column, and its thumb is the darker grey in the bar's middle column.
std::optional<std::pair<int, int>> Thumb(const QImage& image) {
    const QColor trough(235, 235, 235);
    for (int y = 0; y < image.height(); ++y) {
        if (QColor(image.pixel(image.width() - 1, y)) != trough) return std::nullopt;
    }
    const int x = image.width() - CWTextScrollBar::kWidth / 2;
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (QColor(image.pixel(x, y)) == trough) continue;
        if (!rows) rows = std::pair{y, y};
        rows->second = y;
    }
    return rows;
}

class CWZirazarConfigWndwViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "CWZirazarConfigWndwViewTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        area.resize(800, 600);
        area.show();
        ASSERT_TRUE(thread.Start());
        view = std::make_unique<CWWorkerView>(hub, thread, area);
        thread.SetParam(CWZirazarConfigWndw::ParamVisible, true);
        ASSERT_EVENTUALLY(view->Frame().state.visible, 5000);
        view->SubWindow()->resize(420, 160);
        CHAD936XBBConfig config;
        FillFullChainConfig(config, std::vector<std::int16_t>(128, 100));
        thread.SetParam(CWZirazarConfigWndw::ParamAD936XConfig, config);
        // A frame of the canvas's size with the bar at the top.
        ASSERT_EVENTUALLY(view->Frame().image.size() == view->Canvas()->size() && ThumbNow() &&
                              ThumbNow()->first < 3,
                          5000);
    }

    void TearDown() override {
        view.reset();
        thread.Stop();
    }

    std::optional<std::pair<int, int>> ThumbNow() const { return Thumb(view->Frame().image); }
    int BarX() const { return view->Canvas()->width() - CWTextScrollBar::kWidth / 2; }
    int Bottom() const { return view->Canvas()->height() - 1; }

    CWWindowHub hub;
    QMdiArea area;
    CWZirazarConfigWndwThread thread{hub};
    std::unique_ptr<CWWorkerView> view;
};

} // namespace

TEST_F(CWZirazarConfigWndwViewTest, TheThumbDragsTheTextAndTheKeysAndWheelMoveIt) {
    QWidget* canvas = view->Canvas();
    const auto [top, bottom] = *ThumbNow();
    // Most of a two-chain configuration is below a 160-pixel window: a short thumb.
    EXPECT_LT(bottom - top, canvas->height() / 2);

    const QPoint grab(BarX(), (top + bottom) / 2);
    const QPoint below(BarX(), canvas->height() + 200);
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), canvas->mapToGlobal(QPointF(below)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, below);
    EXPECT_EVENTUALLY(ThumbNow() && ThumbNow()->second >= Bottom() - 3, 5000);

    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EVENTUALLY(ThumbNow() && ThumbNow()->first < 3, 5000);

    QTest::keyClick(canvas, Qt::Key_PageDown);
    EXPECT_EVENTUALLY(ThumbNow() && ThumbNow()->first > top + 3, 5000);

    QTest::keyClick(canvas, Qt::Key_End);
    EXPECT_EVENTUALLY(ThumbNow() && ThumbNow()->second >= Bottom() - 3, 5000);
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    QWheelEvent up(QPointF(middle), canvas->mapToGlobal(QPointF(middle)), {}, {0, 120},
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &up);
    EXPECT_EVENTUALLY(ThumbNow() && ThumbNow()->second < Bottom() - 3, 5000);
}

TEST_F(CWZirazarConfigWndwViewTest, AWindowTallEnoughForTheTextHasNoBar) {
    view->SubWindow()->resize(420, 580);
    EXPECT_EVENTUALLY(view->Frame().image.size() == view->Canvas()->size() && !ThumbNow(), 5000);
}
