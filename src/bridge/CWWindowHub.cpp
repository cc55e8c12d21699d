#include "bridge/CWWindowHub.h"

#include "core/CHError.h"
#include "core/CWUIThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <utility>

namespace {

// One event type for all the traffic; the event knows how to deliver itself.
const QEvent::Type kHubEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class CWHubEvent : public QEvent {
public:
    explicit CWHubEvent(int workerId) : QEvent(kHubEventType), m_workerId(workerId) {}
    int WorkerId() const { return m_workerId; }
    virtual void DeliverToView(CWViewReceiver&) const {}
    virtual void DeliverToMainWindow(CWMainWindowReceiver*) const {}
    virtual bool ForView() const { return true; }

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
            std::fprintf(stderr, "%s\n%s", m_error.GetMessage().c_str(),
                         m_error.GetCallStack().c_str());
    }

private:
    CHError m_error;
};

template <class T, void (CWViewReceiver::*Handler)(const T&)>
class CWViewEvent : public CWHubEvent {
public:
    CWViewEvent(int workerId, T value) : CWHubEvent(workerId), m_value(std::move(value)) {}
    void DeliverToView(CWViewReceiver& view) const override { (view.*Handler)(m_value); }

private:
    T m_value;
};

using CWFrameEvent = CWViewEvent<CWWindowFrame, &CWViewReceiver::OnFrame>;
using CWDialogEvent = CWViewEvent<CWDialogRequest, &CWViewReceiver::OnDialogRequest>;
using CWClipboardEvent = CWViewEvent<CWClipboardPicture, &CWViewReceiver::OnClipboardPicture>;

} // namespace

CWWindowHub::~CWWindowHub() = default;

void CWWindowHub::PostMessage(int message, CWUIThread& thread) {
    QCoreApplication::postEvent(this, new CWMessageEvent(thread.GetId(), message));
}

void CWWindowHub::PostError(const CHError& error, CWUIThread& thread) {
    QCoreApplication::postEvent(this, new CWErrorEvent(thread.GetId(), error));
}

void CWWindowHub::PostFrame(int workerId, CWWindowFrame frame) {
    QCoreApplication::postEvent(this, new CWFrameEvent(workerId, std::move(frame)));
}

void CWWindowHub::PostDialogRequest(int workerId, CWDialogRequest request) {
    QCoreApplication::postEvent(this, new CWDialogEvent(workerId, std::move(request)));
}

void CWWindowHub::PostClipboardPicture(int workerId, CWClipboardPicture picture) {
    QCoreApplication::postEvent(this, new CWClipboardEvent(workerId, std::move(picture)));
}

CWViewReceiver* CWWindowHub::FindView(int workerId) const {
    const auto found = m_views.find(workerId);
    return found == m_views.end() ? nullptr : found->second;
}

void CWWindowHub::customEvent(QEvent* event) {
    if (event->type() != kHubEventType) return;
    const auto* hubEvent = static_cast<const CWHubEvent*>(event);
    if (!hubEvent->ForView())
        hubEvent->DeliverToMainWindow(m_mainWindow);
    else if (CWViewReceiver* view = FindView(hubEvent->WorkerId()))
        hubEvent->DeliverToView(*view);
}
