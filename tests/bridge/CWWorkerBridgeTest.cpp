#include "app/GuiTestApp.h"
#include "bridge/CWWindowHub.h"
#include "bridge/CWWindowWorker.h"
#include "core/CHError.h"
#include "support/Eventually.h"
#include "views/CWFrameCanvas.h"
#include "views/CWWorkerView.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

enum TestKind : int {
    KindShow = 7,  // datum 1 shows, 0 hides
    KindPlace = 8, // places the window at (10, 20) with size 200 x 150
    KindHold = 9,  // blocks the worker until Release()
    KindNoop = 10, // does nothing (fills the queue)
};

// A mouse event of a view as its worker got it.
struct Mouse {
    int kind;
    int x;
    friend bool operator==(const Mouse&, const Mouse&) = default;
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
    std::vector<Mouse> mouse;
    std::atomic<bool> visible{false};
    std::atomic<bool> holding{false};

    void Release() {
        {
            const std::lock_guard guard(lock);
            released = true;
        }
        releasedChanged.notify_all();
    }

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
    void OnViewMouse(int kind, const CWViewMouse& event) override {
        const std::lock_guard guard(lock);
        if (kind == MsgViewMousePress) presses.emplace_back(event.x, event.y);
        mouse.push_back(Mouse{kind, event.x});
    }
    void OnViewCommand(int commandId) override {
        const std::lock_guard guard(lock);
        commands.push_back(commandId);
    }
    void OnWorkerMessage(const CWThreadMessage& message) override {
        if (message.kind == KindShow) ShowWindow(message.data == 1);
        if (message.kind == KindPlace) PlaceWindow(CHRect{10, 20, 210, 170});
        if (message.kind == KindHold) {
            holding = true;
            std::unique_lock guard(lock);
            releasedChanged.wait(guard, [&] { return released; });
        }
        visible = IsWindowVisible();
    }

private:
    std::condition_variable releasedChanged;
    bool released = false;
};

// A view that counts the frames it applied.
class CountingView : public CWWorkerView {
public:
    using CWWorkerView::CWWorkerView;
    int framesApplied = 0;

protected:
    void OnStateChanged(const CWWindowState&, const CWWindowState&) override { ++framesApplied; }
};

class CWWorkerBridgeTest : public ::testing::Test, public GuiTestAppFirst {
protected:
    CWWorkerBridgeTest() {
        area.resize(800, 600);
        area.show();
        view = new CountingView(hub, worker, area);
        EXPECT_TRUE(worker.Start());
    }
    ~CWWorkerBridgeTest() override {
        worker.Release();
        worker.Stop();
    }
    // Returns once the worker has handled everything put before (its answer is an error: the
    // test window has no parameters), and the main thread has taken what it published.
    void Settle() {
        bool unused = false;
        EXPECT_THROW(worker.GetParam(0, unused), CHError);
        QCoreApplication::processEvents();
    }
    void SendMouse(int kind, int x) {
        const QPointF at(x, 5);
        const QMouseEvent event(kind == MsgViewMouseMove ? QEvent::MouseMove
                                                         : QEvent::MouseButtonRelease,
                                at, view->Canvas()->mapToGlobal(at),
                                kind == MsgViewMouseMove ? Qt::NoButton : Qt::LeftButton,
                                kind == MsgViewMouseMove ? Qt::LeftButton : Qt::NoButton, {});
        view->ForwardMouse(kind, event);
    }

    CWWindowHub hub;
    QMdiArea area;
    TestWindowWorker worker{hub};
    CountingView* view = nullptr; // owned by the area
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

TEST_F(CWWorkerBridgeTest, FramesWaitingTogetherAreAppliedAsTheNewestOnly) {
    ASSERT_EVENTUALLY(view->Frame().serial > 0, 5000);
    Settle();
    const int appliedBefore = view->framesApplied;
    CWWindowFrame frame = view->Frame();
    for (const char* title : {"First", "Second", "Third"}) {
        ++frame.serial;
        frame.state.title = title;
        hub.PostFrame(worker.GetId(), frame);
    }
    // A frame of a worker nobody knows (one that has ended) reaches no view, however new.
    CWWindowFrame stranger = frame;
    stranger.serial += 100;
    stranger.state.title = "Stranger";
    hub.PostFrame(worker.GetId() + 1000, stranger);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesApplied - appliedBefore, 1);
    EXPECT_EQ(view->SubWindow()->windowTitle(), "Third");
    EXPECT_EQ(view->Frame().serial, frame.serial);
}

// While the worker is busy and its queue full, the view's input waits in the view (the main
// thread goes on) and reaches the worker later in the order it came, moves coalesced only up
// to the next release: a drag released outside the plot ends where it was released.
TEST_F(CWWorkerBridgeTest, InputToAFullQueueNeitherBlocksNorOvertakes) {
    worker.GetQueue().PutMessage(KindHold);
    ASSERT_EVENTUALLY(worker.holding.load(), 5000);
    for (int i = 0; i < CWThreadQueue::kCapacity; ++i)
        worker.GetQueue().PutMessage(KindNoop);
    SendMouse(MsgViewMouseMove, 10);
    SendMouse(MsgViewMouseMove, 20);
    SendMouse(MsgViewMouseRelease, 900);
    SendMouse(MsgViewMouseMove, 950);
    view->SendCommand(42);
    worker.Release();
    ASSERT_EVENTUALLY(
        [&] {
            const std::lock_guard guard(worker.lock);
            return worker.commands == std::vector<int>{42};
        }(),
        5000);
    const std::lock_guard guard(worker.lock);
    EXPECT_EQ(worker.mouse,
              (std::vector<Mouse>{
                  {MsgViewMouseMove, 20}, {MsgViewMouseRelease, 900}, {MsgViewMouseMove, 950}}));
}

// A worker that takes no input for long: the view keeps only so much waiting (the first, in
// order), the rest is dropped instead of growing without end.
TEST_F(CWWorkerBridgeTest, InputWaitingForAStuckWorkerIsBounded) {
    worker.GetQueue().PutMessage(KindHold);
    ASSERT_EVENTUALLY(worker.holding.load(), 5000);
    for (int i = 0; i < CWThreadQueue::kCapacity; ++i)
        worker.GetQueue().PutMessage(KindNoop);
    const int sent = static_cast<int>(CWWorkerView::kUnsentLimit) + 100;
    for (int x = 0; x < sent; ++x)
        SendMouse(MsgViewMouseRelease, x);
    worker.Release();
    Settle();
    ASSERT_EVENTUALLY(
        [&] {
            const std::lock_guard guard(worker.lock);
            return worker.mouse.size() >= CWWorkerView::kUnsentLimit;
        }(),
        5000);
    Settle();
    const std::lock_guard guard(worker.lock);
    ASSERT_EQ(worker.mouse.size(), CWWorkerView::kUnsentLimit);
    for (std::size_t i = 0; i < worker.mouse.size(); ++i)
        EXPECT_EQ(worker.mouse[i].x, static_cast<int>(i));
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
