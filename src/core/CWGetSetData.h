#pragma once

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHRect.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

// One parameter request to a worker thread: a parameter number, a typed value, a completion
// signal and room for the worker's error. The done signal is the only synchronisation between
// requester and worker: the worker writes the value or the error before signalling, the
// requester reads them only after its wait has ended, and the worker never touches the record
// after signalling (a waiting requester frees it at once).
class CWGetSetData {
public:
    enum ValueType : int {
        ValueNone = 0,
        ValueBool = 1,
        ValueInt = 2,
        ValueString = 7,
        ValueConfig = 8, // a baseband configuration record
        ValueRect = 9,
        ValueArray = 12, // a sample array
    };

    explicit CWGetSetData(int paramId) : m_paramId(paramId) {}
    CWGetSetData(const CWGetSetData&) = delete;
    CWGetSetData& operator=(const CWGetSetData&) = delete;

    int GetParamId() const { return m_paramId; }
    int GetValueType() const { return m_valueType; }

    // Each setter also sets the value type. Values not set read as zero or empty.
    void SetBool(bool value);
    bool GetBool() const { return m_boolValue; }
    void SetInt(int value);
    int GetInt() const { return m_intValue; }
    // The record keeps its own copy, so a returned string does not depend on the worker's state.
    void SetString(std::string value);
    const std::string& GetString() const { return m_stringValue; }
    void SetRect(const CHRect& value);
    const CHRect& GetRect() const { return m_rectValue; }

    // An object (ValueConfig or ValueArray) stays the requester's; the worker copies what it
    // keeps before it completes the request.
    template <class T> void SetObject(ValueType type, const T& object) {
        m_valueType = type;
        m_objectValue = &object;
        m_objectTag = &kObjectTag<T>;
    }
    // Fails with "Null pointer to input data." unless the record carries an object of type T.
    template <class T> const T& GetObject() const {
        if (!m_objectValue || m_objectTag != &kObjectTag<T>)
            throw CHError(CHError::kNullInput, "CWGetSetData::GetObject");
        return *static_cast<const T*>(m_objectValue);
    }

    // Worker side of a get or set: runs handle(), then completes the request. Whatever handle()
    // throws goes back to the requester instead, as a CHError with handlerName ("Class::Method")
    // appended (CHCurrentError). After Serve the record may be gone.
    template <class F> void Serve(const char* handlerName, F&& handle) {
        try {
            handle();
        } catch (...) {
            CompleteWithError(CHCurrentError(handlerName));
            return;
        }
        SignalDone();
    }

    // Worker loop side: runs the handler of a get or set (which answers with Serve). A request
    // the handler leaves open is completed here all the same, so its requester never waits
    // forever: with what the handler threw (handlerName appended), or with kUnansweredMessage
    // when it returned without answering. What a handler throws after answering is rethrown.
    template <class F> void Handle(const char* handlerName, F&& handler) {
        bool completed = false;
        m_completed = &completed;
        try {
            handler();
        } catch (...) {
            if (completed) throw;
            CompleteWithError(CHCurrentError(handlerName));
            return;
        }
        if (!completed) CompleteWithError(CHError(kUnansweredMessage, handlerName));
    }
    static constexpr const char* kUnansweredMessage = "The request was left unanswered.";

    // Worker side: completes the request (after this the record may be gone).
    void SignalDone();
    // Worker side: stores the error (replacing an earlier one) and completes the request.
    void CompleteWithError(const CHError& error);

    // For a request that will never be served (taken out of a queue, or left in a closed one):
    // a get or set (kinds MsgGetParam, MsgSetParam) is completed with error so that its
    // requester stops waiting, a no-wait request (MsgSetParamNoWait) is freed. Other kinds and a
    // null request are left alone.
    static void Abandon(int kind, CWGetSetData* request, const CHError& error);

    // Requester side: blocks until the worker has completed the request.
    void WaitForDone();
    // The worker's error, or null; read only after WaitForDone.
    const CHError* GetError() const { return m_error ? &*m_error : nullptr; }

private:
    int m_valueType = ValueNone;
    int m_paramId = 0;
    bool m_boolValue = false;
    int m_intValue = 0;
    // One address per object type tells which type m_objectValue points to (two kinds of
    // configuration record share ValueConfig).
    template <class T> static constexpr char kObjectTag = 0;

    const void* m_objectValue = nullptr;
    const char* m_objectTag = nullptr;
    std::string m_stringValue;
    CHRect m_rectValue;
    std::optional<CHError> m_error;

    bool* m_completed = nullptr; // set while Handle runs, on the worker's stack

    std::mutex m_doneLock;
    std::condition_variable m_doneSignal;
    bool m_done = false;
};
