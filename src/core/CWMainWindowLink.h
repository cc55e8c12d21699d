#pragma once

class CHError;
class CWUIThread;

// Window messages a worker posts to the main window, with the posting thread object.
enum CWMainWindowMessage : int {
    MsgThreadReady = 1026,    // the worker's loop ran for the first time
    MsgSaveStepDone = 1028,   // the worker handled MsgSaveSettings (also when it failed)
    MsgRecallStepDone = 1030, // the worker handled MsgRecallSettings (also when it failed)
};

// How a worker reaches the main window: it only posts, it never waits for the main thread.
// Both operations are called from worker threads and must be safe to call from any thread.
class CWMainWindowLink {
public:
    virtual ~CWMainWindowLink() = default;

    // Delivers message (a CWMainWindowMessage) to the main window's thread.
    virtual void PostMessage(int message, CWUIThread& thread) = 0;
    // Shows the worker's error in the error dialog on the main thread; the worker goes on.
    virtual void PostError(const CHError& error, CWUIThread& thread) = 0;
};
