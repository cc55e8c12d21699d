/*
 * Runs a worker's message loop on its own std::thread and carries parameter requests between other
 * threads and that loop. A requester builds a CWGetSetData, puts it on the worker's queue and
 * blocks in Exchange. Meanwhile the worker's DispatchMessage runs the virtual handler inside
 * Handle, which completes the request even when the handler does not. Start must come before any
 * request; Stop puts MsgQuit and joins, and ExitInstance closes the queue so later requests fail
 * instead of hanging. Worker-side errors are posted to the main window through CWMainWindowLink,
 * which the worker never waits on.
 */
#include "core/CWUIThread.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "core/CWMainWindowLink.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace {

const char* const kUnknownParameter = "Unknown parameter type.";

// The counter is atomic and ids start at 1, so workers constructed on different threads never get
// the same id.
int NextThreadId() {
    static std::atomic<int> lastId{0};
    return ++lastId;
}

} // namespace

CWUIThread::CWUIThread(CWMainWindowLink& mainWindow)
    : m_id(NextThreadId()), m_mainWindow(mainWindow) {}

CWUIThread::~CWUIThread() {
    // A running loop calls into the derived part, which is gone by now, so it can no longer be
    // stopped safely: a coding error, reported the same way in every build.
    if (m_thread.joinable() && !m_loopEnded.load()) {
        std::fprintf(stderr,
                     "%s destroyed while its thread runs: call Stop() in the derived "
                     "destructor.\n",
                     GetClassName());
        std::abort();
    }
    // m_loopEnded is stored as Run's last step, so this join only waits for the thread to return.
    Join();
}

bool CWUIThread::Start() {
    // A thread that is still joinable, whether running or not yet joined, is not started again.
    if (m_thread.joinable()) return false;
    try {
        m_queue.Initialize();
        // Both flags are reset before the thread exists, because a previous run leaves
        // m_loopRunning false and m_loopEnded true, and the new thread reads them at once.
        m_loopRunning = true;
        m_loopEnded.store(false);
        m_thread = std::thread(&CWUIThread::Run, this);
        return true;
    } catch (const CHError&) {
    } catch (const std::system_error&) {
        // Nobody will serve the queue: requests must fail rather than wait forever.
        m_queue.Close();
    }
    // When Initialize failed, the queue stays as it was (either never initialised or closed after
    // an earlier run), so puts fail rather than wait.
    return false;
}

void CWUIThread::Stop() {
    if (!m_thread.joinable()) return;
    try {
        // The put waits for room while the ring is full, so the quit lands behind every earlier
        // message and is handled after them.
        m_queue.PutMessage(MsgQuit);
    } catch (const CHError&) {
        // The loop has already ended and closed its queue.
    }
    Join();
}

void CWUIThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

// ----- requester side -----

void CWUIThread::Exchange(int kind, CWGetSetData& request) {
    // The comparison uses the id the worker stored in Run: a wait on the worker's own thread could
    // never end, because only that thread serves the queue.
    if (std::this_thread::get_id() == m_workerThreadId.load()) throw CHError(kSelfRequestMessage);
    m_queue.PutMessage(kind, &request);
    request.WaitForDone();
    // The worker's error is copied and rethrown here, and CHCallGuard in the public callers then
    // adds their name.
    if (const CHError* error = request.GetError()) throw CHError(*error);
}

void CWUIThread::SetParam(int paramId, bool value) {
    CHCallGuard("CWUIThread::SetParam", [&] {
        CWGetSetData request(paramId);
        request.SetBool(value);
        Exchange(MsgSetParam, request);
    });
}

void CWUIThread::SetParam(int paramId, int value) {
    CHCallGuard("CWUIThread::SetParam", [&] {
        CWGetSetData request(paramId);
        request.SetInt(value);
        Exchange(MsgSetParam, request);
    });
}

void CWUIThread::SetParam(int paramId, const std::string& value) {
    CHCallGuard("CWUIThread::SetParam", [&] {
        CWGetSetData request(paramId);
        request.SetString(value);
        Exchange(MsgSetParam, request);
    });
}

template <class T> void CWUIThread::SetObjectParam(int paramId, int valueType, const T& value) {
    CHCallGuard("CWUIThread::SetParam", [&] {
        CWGetSetData request(paramId);
        request.SetObject(static_cast<CWGetSetData::ValueType>(valueType), value);
        Exchange(MsgSetParam, request);
    });
}

void CWUIThread::SetParam(int paramId, const CHAD936XBBConfig& value) {
    SetObjectParam(paramId, CWGetSetData::ValueConfig, value);
}

void CWUIThread::SetParam(int paramId, const CHAD937XBBConfig& value) {
    SetObjectParam(paramId, CWGetSetData::ValueConfig, value);
}

void CWUIThread::SetParam(int paramId, const CHCArrayFD& value) {
    SetObjectParam(paramId, CWGetSetData::ValueArray, value);
}

void CWUIThread::SetParamNoWait(int paramId, const CHRect& value) {
    CHCallGuard("CWUIThread::SetParamNoWait", [&] {
        auto request = std::make_unique<CWGetSetData>(paramId);
        request->SetRect(value);
        // If the put throws, request still owns the record and frees it; ownership passes to the
        // worker only after a successful put.
        m_queue.PutMessage(MsgSetParamNoWait, request.get());
        static_cast<void>(request.release()); // the worker frees it
    });
}

void CWUIThread::GetParam(int paramId, bool& value) {
    CHCallGuard("CWUIThread::GetParam", [&] {
        CWGetSetData request(paramId);
        Exchange(MsgGetParam, request);
        // A worker that answered with another setter, or completed the request without setting a
        // value (ValueNone), fails this check.
        if (request.GetValueType() != CWGetSetData::ValueBool)
            throw CHError("Returned data type was not boolean, which was expected.");
        value = request.GetBool();
    });
}

void CWUIThread::GetParam(int paramId, int& value) {
    CHCallGuard("CWUIThread::GetParam", [&] {
        CWGetSetData request(paramId);
        Exchange(MsgGetParam, request);
        if (request.GetValueType() != CWGetSetData::ValueInt)
            throw CHError("Returned data type was not integer, which was expected.");
        value = request.GetInt();
    });
}

void CWUIThread::GetParam(int paramId, std::string& value) {
    CHCallGuard("CWUIThread::GetParam", [&] {
        CWGetSetData request(paramId);
        Exchange(MsgGetParam, request);
        if (request.GetValueType() != CWGetSetData::ValueString)
            throw CHError("Returned data type was not wide character, which was expected.");
        value = request.GetString();
    });
}

// ----- worker side -----

std::string CWUIThread::MethodName(const char* method) const {
    return std::string(GetClassName()) + "::" + method;
}

void CWUIThread::PostToMainWindow(int message) {
    m_mainWindow.PostMessage(message, *this);
}

void CWUIThread::ShowError(const CHError& error) {
    m_mainWindow.PostError(error, *this);
}

void CWUIThread::Run() {
    m_workerThreadId.store(std::this_thread::get_id());
    try {
        InitInstance();
    } catch (...) {
        ShowError(CHCurrentError(MethodName("InitInstance").c_str()));
        // A failed InitInstance skips the loop but still reaches ExitInstance, so the queue is
        // closed and any waiting requesters get an error.
        m_loopRunning = false;
    }
    while (m_loopRunning)
        OnIdle();
    ExitInstance();
    // This flag is set last, after the queue is closed, so the destructor sees an ended loop only
    // once no request can still be served.
    m_loopEnded.store(true);
}

void CWUIThread::OnIdle() {
    try {
        // The ready message is posted on the first pass only; if the post throws, the flag stays
        // false and the next pass tries again.
        if (!m_readyPosted) {
            PostToMainWindow(MsgThreadReady);
            m_readyPosted = true;
        }
        // A kept self-post leaves the queue non-empty, so the wait below returns at once.
        PutDeferredSelfPosts();
        m_queue.WaitForMessages();
        CWThreadMessage message;
        // message is destroyed at the end of this pass, which frees its payload, also when the
        // handler throws.
        if (m_queue.RetrieveMessage(&message)) DispatchMessage(message);
    } catch (...) {
        // Whatever a handler throws is shown and the worker goes on.
        ShowError(CHCurrentError(MethodName("OnIdle").c_str()));
    }
}

void CWUIThread::DispatchMessage(const CWThreadMessage& message) {
    const auto requestOf = [&](const char* wrapper) {
        CWGetSetData* request = message.DataAs<CWGetSetData>();
        // A null datum throws before any handler runs, and OnIdle shows the error.
        if (!request) throw CHError("Null pointer to GetSet object.", MethodName(wrapper).c_str());
        return request;
    };
    switch (message.kind) {
    case MsgQuit:
        OnMsgQuit();
        break;
    case MsgGetParam: {
        CWGetSetData& request = *requestOf("OnMsgGetParam");
        request.Handle(MethodName("OnMsgGetParam").c_str(), [&] { OnMsgGetParam(request); });
        break;
    }
    case MsgSetParam: {
        CWGetSetData& request = *requestOf("OnMsgSetParam");
        request.Handle(MethodName("OnMsgSetParam").c_str(), [&] { OnMsgSetParam(request); });
        break;
    }
    case MsgSetParamNoWait: {
        // The unique_ptr frees the no-wait request whether the handler returns or throws.
        const std::unique_ptr<CWGetSetData> request(requestOf("OnMsgSetParamNoWait"));
        OnMsgSetParamNoWait(*request);
        break;
    }
    case MsgSaveSettings:
        RunSettingsStep(message, true);
        break;
    case MsgRecallSettings:
        RunSettingsStep(message, false);
        break;
    default:
        OnPrivateMessage(message);
        break;
    }
}

void CWUIThread::RunSettingsStep(const CWThreadMessage& message, bool save) {
    // The main window waits for the done message to pass the settings on, so it is posted
    // whatever happens here.
    const int doneMessage = save ? MsgSaveStepDone : MsgRecallStepDone;
    try {
        CHAppSettings* settings = message.DataAs<CHAppSettings>();
        if (!settings) throw CHError(CHError::kNullInput);
        if (save)
            OnMsgSaveSettings(*settings);
        else
            OnMsgRecallSettings(*settings);
    } catch (CHError& e) {
        // The done message goes out on each path before the error is rethrown to OnIdle, which
        // shows it.
        PostToMainWindow(doneMessage);
        e.AppendToCallStack(MethodName(save ? "OnMsgSaveSettings" : "OnMsgRecallSettings").c_str());
        throw;
    } catch (...) {
        PostToMainWindow(doneMessage);
        throw;
    }
    PostToMainWindow(doneMessage);
}

void CWUIThread::PostToSelf(int kind) {
    // Only kinds already kept are deduplicated; a copy of the kind already waiting in the queue
    // does not stop another put.
    if (std::find(m_deferredSelfPosts.begin(), m_deferredSelfPosts.end(), kind) !=
        m_deferredSelfPosts.end())
        return;
    if (!m_queue.TryPutMessage(kind)) m_deferredSelfPosts.push_back(kind);
}

void CWUIThread::PutDeferredSelfPosts() {
    // Kept kinds are put oldest first, and the loop stops at the first refusal, so their order is
    // kept; each handled message frees a slot for the next pass.
    while (!m_deferredSelfPosts.empty() && m_queue.TryPutMessage(m_deferredSelfPosts.front()))
        m_deferredSelfPosts.erase(m_deferredSelfPosts.begin());
}

void CWUIThread::ExitInstance() {
    // Requests that arrived after the last message was handled must not be lost silently: a
    // waiting requester gets an error instead of waiting forever, and no-wait requests are freed;
    // payloads go with their messages.
    const CHError closed(CWThreadQueue::kClosedMessage, MethodName("ExitInstance").c_str());
    // The vector returned by Close lives until the loop ends, so the payloads of its messages are
    // freed only after every request has been abandoned.
    for (const CWThreadMessage& message : m_queue.Close())
        CWGetSetData::Abandon(message.kind, message.DataAs<CWGetSetData>(), closed);
}

// ----- default handlers -----

void CWUIThread::OnMsgQuit() {
    EndMessageLoop();
}

void CWUIThread::OnMsgGetParam(CWGetSetData& request) {
    // The request is completed here with an error, so the requester's Exchange throws "Unknown
    // parameter type.".
    request.CompleteWithError(CHError(kUnknownParameter, MethodName("OnMsgGetParam").c_str()));
}

void CWUIThread::OnMsgSetParam(CWGetSetData& request) {
    request.CompleteWithError(CHError(kUnknownParameter, MethodName("OnMsgSetParam").c_str()));
}

void CWUIThread::OnMsgSetParamNoWait(CWGetSetData&) {
    // This handler throws rather than completing, since no requester waits; DispatchMessage frees
    // the request and OnIdle shows the error.
    throw CHError(kUnknownParameter, MethodName("OnMsgSetParamNoWait").c_str());
}

void CWUIThread::OnMsgSaveSettings(CHAppSettings&) {}

void CWUIThread::OnMsgRecallSettings(CHAppSettings&) {}

void CWUIThread::OnPrivateMessage(const CWThreadMessage&) {
    // OnIdle's catch shows this error, and the worker goes on with its next message.
    throw CHError("Unhandled message in thread queue.");
}
