#pragma once

#include "bridge/CWWindowState.h"
#include "bridge/CWWorkerRequests.h"
#include "core/CWMainWindowLink.h"

#include <QObject>

#include <map>

class CHError;
class QEvent;

// What the main thread does with the traffic of one worker window (its view implements it).
class CWViewReceiver {
public:
    virtual ~CWViewReceiver() = default;
    virtual void OnFrame(const CWWindowFrame& frame) = 0;
    virtual void OnDialogRequest(const CWDialogRequest& request) = 0;
    virtual void OnClipboardPicture(const CWClipboardPicture& picture) = 0;
};

// What the main window does with the workers' window messages and errors.
class CWMainWindowReceiver {
public:
    virtual ~CWMainWindowReceiver() = default;
    // message is a CWMainWindowMessage; workerId is CWUIThread::GetId of the sender.
    virtual void OnWorkerMessage(int message, int workerId) = 0;
    virtual void OnWorkerError(const CHError& error, int workerId) = 0;
};

// The one way from the workers to the main thread. Workers post (QCoreApplication::postEvent,
// never waiting); the hub, a QObject of the main thread, hands each event to whoever is
// registered under the sender's worker id when the event arrives, and drops it when nobody is
// (a view already gone). It must outlive every worker: the application creates it first and
// destroys it after the last worker thread has been joined.
class CWWindowHub : public QObject, public CWMainWindowLink {
public:
    CWWindowHub() = default;
    ~CWWindowHub() override;

    // Any thread.
    void PostMessage(int message, CWUIThread& thread) override;
    void PostError(const CHError& error, CWUIThread& thread) override;
    void PostFrame(int workerId, CWWindowFrame frame);
    void PostDialogRequest(int workerId, CWDialogRequest request);
    void PostClipboardPicture(int workerId, CWClipboardPicture picture);

    // Main thread only. A receiver unregisters before it is destroyed.
    void SetMainWindow(CWMainWindowReceiver* mainWindow) { m_mainWindow = mainWindow; }
    void RegisterView(int workerId, CWViewReceiver* view) { m_views[workerId] = view; }
    void UnregisterView(int workerId) { m_views.erase(workerId); }

protected:
    void customEvent(QEvent* event) override;

private:
    CWViewReceiver* FindView(int workerId) const;

    CWMainWindowReceiver* m_mainWindow = nullptr;
    std::map<int, CWViewReceiver*> m_views;
};
