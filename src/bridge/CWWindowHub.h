#pragma once

#include "bridge/CWWindowState.h"
#include "bridge/CWWorkerRequests.h"
#include "core/CWMainWindowLink.h"

#include <QColor>
#include <QObject>

#include <map>
#include <mutex>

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
    // Main thread: takes the background colour of the application's palette for the workers.
    CWWindowHub();
    ~CWWindowHub() override;

    // The palette's background colour as it was when the hub was made: workers paint with it,
    // since only the main thread may read the application's palette.
    const QColor& Background() const { return m_background; }

    // Any thread.
    void PostMessage(int message, CWUIThread& thread) override;
    void PostError(const CHError& error, CWUIThread& thread) override;
    // Frames are coalesced per worker: one waits at most, the newest; one posted while an
    // older one still waits takes its place, so a busy main thread applies only the newest.
    void PostFrame(int workerId, CWWindowFrame frame);
    void PostDialogRequest(int workerId, CWDialogRequest request);
    void PostClipboardPicture(int workerId, CWClipboardPicture picture);

    // Writes an error that no window can show any more (no main window, or the program
    // closing) to standard error, so that it still reaches the user.
    static void PrintError(const CHError& error);

    // Main thread only. A receiver unregisters before it is destroyed.
    void SetMainWindow(CWMainWindowReceiver* mainWindow) { m_mainWindow = mainWindow; }
    void RegisterView(int workerId, CWViewReceiver* view) { m_views[workerId] = view; }
    void UnregisterView(int workerId) { m_views.erase(workerId); }
    // From now on the views' traffic is dropped (the application is closing its windows).
    void UnregisterAllViews() { m_views.clear(); }

protected:
    void customEvent(QEvent* event) override;

private:
    // Any thread: posts an event of the hub to itself.
    void Post(QEvent* event);
    CWViewReceiver* FindView(int workerId) const;
    void DeliverFrame(int workerId);

    const QColor m_background;
    CWMainWindowReceiver* m_mainWindow = nullptr;
    std::map<int, CWViewReceiver*> m_views;
    std::mutex m_frameLock; // guards m_pendingFrames, which every worker posts into
    std::map<int, CWWindowFrame> m_pendingFrames;
};
