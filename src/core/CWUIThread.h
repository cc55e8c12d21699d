#pragma once

#include "core/CHRect.h"
#include "core/CWThreadQueue.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class CHAD936XBBConfig;
class CHAD937XBBConfig;
class CHAppSettings;
class CHCArrayFD;
class CHError;
class CWGetSetData;
class CWMainWindowLink;

// Base of the worker threads. Each worker runs its own loop, owns its request queue and serves
// it; other threads reach it only through that queue, with plain messages (GetQueue().PutMessage)
// or parameter requests (SetParam, SetParamNoWait, GetParam). A worker talks back to the main
// window only by posting through CWMainWindowLink, so it never waits for the main thread.
//
// A worker with nothing to do sleeps on its queue until a message arrives.
class CWUIThread {
public:
    // The error of a blocking request that a worker makes to itself: it could never be served.
    static constexpr const char* kSelfRequestMessage =
        "A worker thread cannot wait for a request to itself.";

    explicit CWUIThread(CWMainWindowLink& mainWindow);
    CWUIThread(const CWUIThread&) = delete;
    CWUIThread& operator=(const CWUIThread&) = delete;
    // A derived worker must call Stop() in its own destructor (and an owner may stop it earlier),
    // since its loop uses the derived part: a loop still running here is a coding error, which
    // every build reports and aborts on. A thread whose loop has ended is joined.
    virtual ~CWUIThread();

    // Process-wide number of this thread object, never reused. The main thread looks workers up
    // by it, so a message from a worker that is gone finds nothing instead of a dangling object.
    int GetId() const { return m_id; }

    // Initialises the queue and starts the thread. On failure the error is discarded and the
    // result is false; a thread already started is not started again.
    bool Start();
    // Puts MsgQuit (unless the loop has already ended) and waits for the thread to end.
    void Stop();
    // Waits for the thread to end after it was told to quit.
    void Join();

    CWThreadQueue& GetQueue() { return m_queue; }

    // Requester side, called from other threads. The blocking calls return once the worker has
    // handled the request; the worker's error is rethrown here with the requester's name
    // ("CWUIThread::SetParam", "CWUIThread::GetParam") appended. Called in the worker's own
    // thread they fail at once (kSelfRequestMessage) instead of waiting forever.
    void SetParam(int paramId, bool value);
    void SetParam(int paramId, int value);
    void SetParam(int paramId, const std::string& value);
    void SetParam(int paramId, const char* value) = delete; // a literal would pick the bool
    // The worker copies the record or array before it completes the request.
    void SetParam(int paramId, const CHAD936XBBConfig& value);
    void SetParam(int paramId, const CHAD937XBBConfig& value);
    void SetParam(int paramId, const CHCArrayFD& value);
    // Returns at once; the worker owns and frees the request.
    void SetParamNoWait(int paramId, const CHRect& value);
    // Fail with "Returned data type was not ..., which was expected." when the worker answers
    // with another value type.
    void GetParam(int paramId, bool& value);
    void GetParam(int paramId, int& value);
    void GetParam(int paramId, std::string& value);

protected:
    // The class name in call stacks, for example "CWZirazarPlotAnalogThread".
    virtual const char* GetClassName() const { return "CWUIThread"; }

    // Runs first in the new thread and creates the worker's window or session. An error is
    // shown (with "<class>::InitInstance" appended) and ends the thread.
    virtual void InitInstance() {}

    // Handlers of the common message kinds, called in the worker thread. The requests are
    // never null here (a null one fails with "Null pointer to GetSet object.").
    // MsgQuit: ends the loop; a worker with a window destroys it first, then calls this.
    virtual void OnMsgQuit();
    // MsgGetParam, MsgSetParam: must complete the request (CWGetSetData::Serve). By default
    // every id is unknown ("Unknown parameter type.").
    virtual void OnMsgGetParam(CWGetSetData& request);
    virtual void OnMsgSetParam(CWGetSetData& request);
    // MsgSetParamNoWait: the request is freed afterwards, also when this throws; an error
    // goes to the worker's error dialog. By default every id is unknown.
    virtual void OnMsgSetParamNoWait(CWGetSetData& request);
    // MsgSaveSettings, MsgRecallSettings: the main window is told that the step is done
    // afterwards, also when it failed. By default a worker has no settings.
    virtual void OnMsgSaveSettings(CHAppSettings& settings);
    virtual void OnMsgRecallSettings(CHAppSettings& settings);
    // Kinds 7 and above; by default "Unhandled message in thread queue.".
    virtual void OnPrivateMessage(const CWThreadMessage& message);

    // Puts a message on the worker's own queue without waiting (worker thread only): only this
    // thread drains it, so waiting for room there would hang the worker. When the queue is full
    // the kind is kept (once) and put as soon as a message has been handled and there is room.
    void PostToSelf(int kind);
    // Makes the loop end after the current message.
    void EndMessageLoop() { m_loopRunning = false; }
    // Posts a CWMainWindowMessage with this thread to the main window.
    void PostToMainWindow(int message);
    // Shows an error in the error dialog (on the main thread); the worker goes on.
    void ShowError(const CHError& error);

private:
    void Run();
    void OnIdle();
    void DispatchMessage(const CWThreadMessage& message);
    void RunSettingsStep(const CWThreadMessage& message, bool save);
    void ExitInstance();
    // Puts the kinds PostToSelf kept while the queue was full, as far as there is room.
    void PutDeferredSelfPosts();
    std::string MethodName(const char* method) const;

    // Puts a blocking request and waits for it; rethrows the worker's error.
    void Exchange(int kind, CWGetSetData& request);
    template <class T> void SetObjectParam(int paramId, int valueType, const T& value);

    const int m_id;
    CWMainWindowLink& m_mainWindow;
    CWThreadQueue m_queue;
    std::thread m_thread;
    // Set by the worker itself first thing: m_thread is still being assigned by Start() on the
    // starting thread when the worker may already make its first request.
    std::atomic<std::thread::id> m_workerThreadId;
    std::atomic<bool> m_loopEnded{false}; // set by the worker as its thread ends
    bool m_readyPosted = false;           // worker thread only
    bool m_loopRunning = true;            // worker thread only
    std::vector<int> m_deferredSelfPosts; // worker thread only
};
