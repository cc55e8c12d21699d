#include "core/CWGetSetData.h"

#include "core/CWThreadQueue.h"

#include <new>

void CWGetSetData::SetBool(bool value) {
    m_valueType = ValueBool;
    m_boolValue = value;
}

void CWGetSetData::SetInt(int value) {
    m_valueType = ValueInt;
    m_intValue = value;
}

void CWGetSetData::SetString(std::string value) {
    m_valueType = ValueString;
    m_stringValue = std::move(value);
}

void CWGetSetData::SetRect(const CHRect& value) {
    m_valueType = ValueRect;
    m_rectValue = value;
}

void CWGetSetData::SignalDone() {
    // Notifying under the lock keeps the record alive until the notification is over: the
    // requester cannot leave its wait, and free the record, before the lock is released.
    if (m_completed) *m_completed = true; // before the record may be gone
    std::lock_guard lock(m_doneLock);
    m_done = true;
    m_doneSignal.notify_all();
}

void CWGetSetData::CompleteWithError(const CHError& error) {
    // The requester must be released whatever happens here, or it would wait forever.
    try {
        m_error = error;
    } catch (const std::bad_alloc&) {
        try {
            m_error.emplace(CHError::kAllocation);
        } catch (const std::bad_alloc&) {
        }
    }
    SignalDone();
}

void CWGetSetData::WaitForDone() {
    std::unique_lock lock(m_doneLock);
    m_doneSignal.wait(lock, [this] { return m_done; });
}

void CWGetSetData::Abandon(int kind, CWGetSetData* request, const CHError& error) {
    if (!request) return;
    if (kind == MsgGetParam || kind == MsgSetParam)
        request->CompleteWithError(error);
    else if (kind == MsgSetParamNoWait)
        delete request;
}
