/*
 * Carries worker-thread traffic to the main thread as posted Qt events of a single registered
 * type, each event class knowing whether it goes to the main window or to the view registered
 * under its worker id. Messages and errors go to the main window; dialog and clipboard requests go
 * to views. Frames travel apart: they are kept in a locked map so that only the newest one per
 * worker waits and one event delivers it. Posting and delivery are marked for ThreadSanitizer when
 * it is built in.
 */
#include "bridge/CWWindowHub.h"

#include "core/CHError.h"
#include "core/CWUIThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <cstdio>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace {

// The events cross from a worker to the main thread under Qt's own lock, which ThreadSanitizer
// cannot see in an uninstrumented Qt: tell it that the poster's writes come before the delivery.
void MarkPosted([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
}

void MarkDelivered([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(event);
#endif
}

// One event type for all the traffic; the event knows how to deliver itself.
const QEvent::Type kHubEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// The defaults are ForView true and empty deliver methods, so a subclass overrides only the side
// it targets; customEvent checks IsFrame first, then ForView.
class CWHubEvent : public QEvent {
public:
    explicit CWHubEvent(int workerId) : QEvent(kHubEventType), m_workerId(workerId) {}
    int WorkerId() const { return m_workerId; }
    virtual void DeliverToView(CWViewReceiver&) const {}
    virtual void DeliverToMainWindow(CWMainWindowReceiver*) const {}
    virtual bool ForView() const { return true; }
    virtual bool IsFrame() const { return false; }

private:
    int m_workerId;
};

class CWMessageEvent : public CWHubEvent {
public:
    CWMessageEvent(int workerId, int message) : CWHubEvent(workerId), m_message(message) {}
    bool ForView() const override { return false; }
    void DeliverToMainWindow(CWMainWindowReceiver* mainWindow) const override {
        if (mainWindow) mainWindow->OnWorkerMessage(m_message, WorkerId());
    }

private:
    int m_message;
};

class CWErrorEvent : public CWHubEvent {
public:
    CWErrorEvent(int workerId, CHError error) : CWHubEvent(workerId), m_error(std::move(error)) {}
    bool ForView() const override { return false; }
    void DeliverToMainWindow(CWMainWindowReceiver* mainWindow) const override {
        // Without a main window (a test, or the program ending) the error still reaches the user.
        if (mainWindow)
            mainWindow->OnWorkerError(m_error, WorkerId());
        else
            CWWindowHub::PrintError(m_error);
    }

private:
    CHError m_error;
};

// The handler is a template argument, so dialog and clipboard events share one class, and the
// value is moved into the event once when it is posted.
template <class T, void (CWViewReceiver::*Handler)(const T&)>
class CWViewEvent : public CWHubEvent {
public:
    CWViewEvent(int workerId, T value) : CWHubEvent(workerId), m_value(std::move(value)) {}
    void DeliverToView(CWViewReceiver& view) const override { (view.*Handler)(m_value); }

private:
    T m_value;
};

// A frame is waiting in the hub's slot of the worker.
class CWFrameEvent : public CWHubEvent {
public:
    using CWHubEvent::CWHubEvent;
    bool IsFrame() const override { return true; }
};

using CWDialogEvent = CWViewEvent<CWDialogRequest, &CWViewReceiver::OnDialogRequest>;
using CWClipboardEvent = CWViewEvent<CWClipboardPicture, &CWViewReceiver::OnClipboardPicture>;

} // namespace

// The mark comes before postEvent because, once posted, the event belongs to Qt and may be
// delivered and deleted on the main thread.
void CWWindowHub::Post(QEvent* event) {
    MarkPosted(event);
    QCoreApplication::postEvent(this, event);
}

CWWindowHub::CWWindowHub() : m_background(QGuiApplication::palette().color(QPalette::Base)) {}

CWWindowHub::~CWWindowHub() = default;

void CWWindowHub::PrintError(const CHError& error) {
    std::fprintf(stderr, "%s\n%s", error.GetMessage().c_str(), error.GetCallStack().c_str());
}

void CWWindowHub::PostMessage(int message, CWUIThread& thread) {
    Post(new CWMessageEvent(thread.GetId(), message));
}

void CWWindowHub::PostError(const CHError& error, CWUIThread& thread) {
    Post(new CWErrorEvent(thread.GetId(), error));
}

void CWWindowHub::PostFrame(int workerId, CWWindowFrame frame) {
    {
        const std::lock_guard lock(m_frameLock);
        // isNew is true only when no frame was waiting. For example, frames 5 and 6 posted before
        // delivery leave one slot holding 6 and one event, and the second post returns early.
        const auto [slot, isNew] = m_pendingFrames.insert_or_assign(workerId, std::move(frame));
        if (!isNew) return; // the event already posted delivers this newer frame
    }
    // Posting after the lock is released keeps m_frameLock held only for the map update.
    Post(new CWFrameEvent(workerId));
}

void CWWindowHub::DeliverFrame(int workerId) {
    CWWindowFrame frame;
    {
        const std::lock_guard lock(m_frameLock);
        const auto slot = m_pendingFrames.find(workerId);
        if (slot == m_pendingFrames.end()) return;
        // The frame is moved out and its slot erased under the lock, so a post arriving afterwards
        // makes a new slot and posts a fresh event; OnFrame then runs outside the lock.
        frame = std::move(slot->second);
        m_pendingFrames.erase(slot);
    }
    // If the view was unregistered meanwhile, the frame is dropped.
    if (CWViewReceiver* view = FindView(workerId)) view->OnFrame(frame);
}

void CWWindowHub::PostDialogRequest(int workerId, CWDialogRequest request) {
    Post(new CWDialogEvent(workerId, std::move(request)));
}

void CWWindowHub::PostClipboardPicture(int workerId, CWClipboardPicture picture) {
    Post(new CWClipboardEvent(workerId, std::move(picture)));
}

CWViewReceiver* CWWindowHub::FindView(int workerId) const {
    const auto found = m_views.find(workerId);
    return found == m_views.end() ? nullptr : found->second;
}

// Events of other types are ignored. A frame is taken from its slot rather than from the event;
// other events go to the main window or to the view according to ForView, and an event whose view
// is not registered is dropped.
void CWWindowHub::customEvent(QEvent* event) {
    MarkDelivered(event);
    if (event->type() != kHubEventType) return;
    const auto* hubEvent = static_cast<const CWHubEvent*>(event);
    if (hubEvent->IsFrame())
        DeliverFrame(hubEvent->WorkerId());
    else if (!hubEvent->ForView())
        hubEvent->DeliverToMainWindow(m_mainWindow);
    else if (CWViewReceiver* view = FindView(hubEvent->WorkerId()))
        hubEvent->DeliverToView(*view);
}
