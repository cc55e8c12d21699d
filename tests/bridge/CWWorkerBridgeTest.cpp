#include "app/GuiTestApp.h"
#include "bridge/CWWindowHub.h"
#include "bridge/CWWindowWorker.h"
#include "support/Eventually.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

enum TestKind : int {
    KindShow = 7,  // datum 1 shows, 0 hides
    KindPlace = 8, // places the window at (10, 20) with size 200 x 150
};

// A window worker that fills its picture with one colour and records what reached it.
class TestWindowWorker : public CWWindowWorker {
public:
    explicit TestWindowWorker(CWWindowHub& hub)
        : CWWindowWorker(hub, "Test window", CHRect{100, 100, 500, 500}) {}
    ~TestWindowWorker() override { Stop(); }

    std::mutex lock;
    std::vector<QSize> drawnSizes;
    std::vector<int> commands;
    std::vector<QPoint> presses;
    std::atomic<bool> visible{false};

protected:
    const char* GetClassName() const override { return "CWTestWindowThread"; }
    void OnCreateWindow() override {
        State().contextMenu = {CWMenuItem{41, "First", false, false, true}, CWMenuItem::Separator(),
                               CWMenuItem{42, "Second", true, true, true}};
    }
    void DrawClient(QImage& image) override {
        QPainter(&image).fillRect(image.rect(), Qt::blue);
        const std::lock_guard guard(lock);
        drawnSizes.push_back(image.size());
    }
    void OnViewMouse(int kind, const CWViewMouse& mouse) override {
        const std::lock_guard guard(lock);
        if (kind == MsgViewMousePress) presses.emplace_back(mouse.x, mouse.y);
    }
    void OnViewCommand(int commandId) override {
        const std::lock_guard guard(lock);
        commands.push_back(commandId);
    }
    void OnWorkerMessage(const CWThreadMessage& message) override {
        if (message.kind == KindShow) ShowWindow(message.data == 1);
        if (message.kind == KindPlace) PlaceWindow(CHRect{10, 20, 210, 170});
        visible = IsWindowVisible();
    }
};

class CWWorkerBridgeTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    CWWorkerBridgeTest() {
        area.resize(800, 600);
        area.show();
        view = new CWWorkerView(hub, worker, area);
        EXPECT_TRUE(worker.Start());
    }
    ~CWWorkerBridgeTest() override { worker.Stop(); }

    CWWindowHub hub;
    QMdiArea area;
    TestWindowWorker worker{hub};
    CWWorkerView* view = nullptr; // owned by the area
};

TEST_F(CWWorkerBridgeTest, TheWorkerPlacesAndShowsItsWindowAndTheViewPaintsItsFrame) {
    ASSERT_EVENTUALLY(view->Frame().serial > 0, 5000);
    EXPECT_FALSE(view->SubWindow()->isVisible());
    EXPECT_EQ(view->SubWindow()->windowTitle(), "Test window");
    EXPECT_EQ(view->Canvas()->accessibleName(), "Test window");

    worker.GetQueue().PutMessage(KindPlace);
    worker.GetQueue().PutMessage(KindShow, 1);
    ASSERT_EVENTUALLY(view->SubWindow()->isVisible(), 5000);
    ASSERT_EVENTUALLY((view->SubWindow()->geometry()) == (QRect(10, 20, 200, 150)), 5000);
    // The worker redraws at the size of the view's drawing area.
    ASSERT_EVENTUALLY((view->Frame().image.size()) == (view->Canvas()->size()), 5000);
    const QImage shown = view->Canvas()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(CWWorkerBridgeTest, AnOlderFrameIsDroppedAndAnEventForAnUnknownWorkerIsIgnored) {
    ASSERT_EVENTUALLY(view->Frame().serial > 0, 5000);
    CWWindowFrame newer = view->Frame();
    newer.serial += 100;
    newer.state.title = "Newer";
    view->OnFrame(newer);
    CWWindowFrame older = newer;
    older.serial -= 1;
    older.state.title = "Older";
    view->OnFrame(older);
    EXPECT_EQ(view->SubWindow()->windowTitle(), "Newer");

    // A frame from a worker nobody knows (one that has ended) reaches no view.
    hub.PostFrame(worker.GetId() + 1000, newer);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->Frame().serial, newer.serial);
}

TEST_F(CWWorkerBridgeTest, InputAndContextMenuCommandsReachTheWorker) {
    worker.GetQueue().PutMessage(KindShow, 1);
    ASSERT_EVENTUALLY(view->SubWindow()->isVisible(), 5000);
    QTest::mouseClick(view->Canvas(), Qt::LeftButton, {}, QPoint(7, 9));
    ASSERT_EVENTUALLY(
        [&] {
            const std::lock_guard guard(worker.lock);
            return worker.presses == std::vector<QPoint>{QPoint(7, 9)};
        }(),
        5000);

    QTest::mousePress(view->Canvas(), Qt::RightButton, {}, QPoint(3, 3));
    QMenu* menu = view->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EVENTUALLY(menu->isVisible(), 5000);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "First");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isChecked());
    actions[2]->trigger();
    ASSERT_EVENTUALLY(
        [&] {
            const std::lock_guard guard(worker.lock);
            return worker.commands == std::vector<int>{42};
        }(),
        5000);
}

TEST_F(CWWorkerBridgeTest, ClosingHidesTheWindowAndTheWorkerKnows) {
    worker.GetQueue().PutMessage(KindShow, 1);
    ASSERT_EVENTUALLY(view->SubWindow()->isVisible(), 5000);
    view->SubWindow()->close();
    EXPECT_FALSE(view->SubWindow()->isVisible());
    // The frame the worker publishes after the close says hidden, and keeps the window hidden.
    ASSERT_EVENTUALLY(!view->Frame().state.visible, 5000);
    EXPECT_FALSE(view->SubWindow()->isVisible());
}

TEST_F(CWWorkerBridgeTest, AUserMoveStaysInsideTheWorkAreaAndReachesTheWorker) {
    worker.GetQueue().PutMessage(KindPlace);
    worker.GetQueue().PutMessage(KindShow, 1);
    ASSERT_EVENTUALLY(view->SubWindow()->isVisible(), 5000);
    view->SubWindow()->move(-30, -40);
    EXPECT_EQ(view->SubWindow()->pos(), QPoint(0, 0));
    view->SubWindow()->resize(2000, 100);
    EXPECT_EQ(view->SubWindow()->width(), 800);
    // The worker's rectangle follows: the next frame it publishes carries it.
    worker.GetQueue().PutMessage(KindShow, 0);
    ASSERT_EVENTUALLY(!view->SubWindow()->isVisible(), 5000);
    EXPECT_EQ(view->Frame().state.windowRect, (CHRect{0, 0, 800, 100}));
}

} // namespace
