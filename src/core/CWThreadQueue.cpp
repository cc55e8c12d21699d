/*
 * Keeps one worker's messages in a fixed ring of kCapacity slots guarded by one mutex: m_head is
 * the oldest entry, m_tail the next free slot and m_count the number waiting, all wrapping modulo
 * m_capacity. Every put goes through Put, which can coalesce into the tail, refuse, or wait on
 * m_slotFreed. The owner's RetrieveMessage, and the removal paths IsMessageInQueue and Close, free
 * slots and signal m_slotFreed, while each put signals m_messagesWaiting for WaitForMessages.
 * Initialize must run before any put, and Close hands the slots back.
 */
#include "core/CWThreadQueue.h"

#include "core/CHError.h"
#include "core/CWGetSetData.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

const char* const kRemovedMessage = "The request was removed from the queue before it was handled.";

} // namespace

// The slots are allocated before the lock is taken, and the old ring ends up in slots, so its
// payloads are freed only after the lock_guard, declared later and destroyed first, has released
// the mutex.
void CWThreadQueue::Initialize() {
    std::vector<CWThreadMessage> slots;
    try {
        slots.resize(kCapacity);
    } catch (const std::bad_alloc&) {
        throw CHError("Error creating message queue.", "CWThreadQueue::Initialize");
    }
    std::lock_guard lock(m_lock);
    m_slots.swap(slots);
    m_head = 0;
    m_tail = 0;
    m_count = 0;
    m_capacity = kCapacity;
    m_closed = false;
}

void CWThreadQueue::PutMessage(int kind, std::intptr_t data) {
    PutNew(CWThreadMessage{kind, data, 0, nullptr}, false);
}

bool CWThreadQueue::TryPutMessage(int kind, std::intptr_t data) {
    CWThreadMessage message{kind, data, 0, nullptr};
    return Put(message, false, false);
}

void CWThreadQueue::PutPayload(int kind, std::unique_ptr<CWThreadPayload> payload,
                               std::intptr_t data) {
    PutNew(CWThreadMessage{kind, data, 0, std::move(payload)}, false);
}

void CWThreadQueue::PutCoalesced(int kind, std::unique_ptr<CWThreadPayload> payload,
                                 std::intptr_t data) {
    PutNew(CWThreadMessage{kind, data, 0, std::move(payload)}, true);
}

bool CWThreadQueue::TryPut(CWThreadMessage& message, bool coalesce) {
    return Put(message, coalesce, false);
}

bool CWThreadQueue::Put(CWThreadMessage& message, bool coalesce, bool wait) {
    std::unique_ptr<CWThreadPayload> replaced; // freed after the unlock
    {
        std::unique_lock lock(m_lock);
        if (m_capacity == 0)
            throw CHError("Coding error: Initialize() must be called first.",
                          "CWThreadQueue::PutMessage");
        if (coalesce && !m_closed && m_count > 0) {
            // Only the tail: replacing an older one would move the new input ahead of
            // whatever was put after that one.
            CWThreadMessage& newest = m_slots[(m_tail + m_capacity - 1) % m_capacity];
            if (newest.kind == message.kind && newest.data == message.data) {
                replaced = std::exchange(newest.payload, std::move(message.payload));
                message = CWThreadMessage{};
                return true;
            }
        }
        const auto roomOrClosed = [this] { return m_count < m_capacity || m_closed; };
        // When the ring has room, or the queue is closed, the wait below returns at once without
        // blocking.
        if (!wait && !roomOrClosed()) return false;
        // Waiting releases the lock, so the owner can take messages meanwhile.
        ++m_waitingForRoom;
        m_slotFreed.wait(lock, roomOrClosed);
        --m_waitingForRoom;
        // A closed queue wins over room: a putter woken by Close's notify_all, or one that found
        // the queue already closed, throws here and still holds its message.
        if (m_closed) throw CHError(kClosedMessage, "CWThreadQueue::PutMessage");
        m_slots[m_tail] = std::move(message);
        message = CWThreadMessage{};
        m_tail = (m_tail + 1) % m_capacity;
        ++m_count;
    }
    m_messagesWaiting.notify_one();
    return true;
}

bool CWThreadQueue::RetrieveMessage(CWThreadMessage* message) {
    if (!message)
        throw CHError("Null pointer to input parameter.", "CWThreadQueue::RetrieveMessage");
    {
        std::lock_guard lock(m_lock);
        if (m_count == 0) return false;
        *message = std::move(m_slots[m_head]);
        m_head = (m_head + 1) % m_capacity;
        --m_count;
    }
    // One taken message frees one slot, so one waiting putter is woken.
    m_slotFreed.notify_one();
    return true;
}

int CWThreadQueue::PutsWaitingForRoom() {
    std::lock_guard lock(m_lock);
    return m_waitingForRoom;
}

void CWThreadQueue::WaitForMessages() {
    std::unique_lock lock(m_lock);
    m_messagesWaiting.wait(lock, [this] { return m_count > 0; });
}

bool CWThreadQueue::IsMessageInQueue(int kind, bool remove) {
    CWThreadMessage removed;
    {
        std::lock_guard lock(m_lock);
        int found = -1;
        // The search starts at the oldest entry, so the first match is the oldest message of that
        // kind.
        for (int i = 0; i < m_count && found < 0; ++i)
            if (m_slots[(m_head + i) % m_capacity].kind == kind) found = i;
        if (found < 0) return false;
        if (!remove) return true;
        removed = RemoveAt(found);
    }
    m_slotFreed.notify_one();
    // Completing a request wakes its requester, so it happens outside the lock.
    CWGetSetData::Abandon(removed.kind, removed.DataAs<CWGetSetData>(),
                          CHError(kRemovedMessage, "CWThreadQueue::IsMessageInQueue"));
    return true;
}

CWThreadMessage CWThreadQueue::RemoveAt(int index) {
    // Every later entry moves one slot toward the head, keeping its order, and m_tail is pulled
    // back one. With capacity 30, head 28 and count 4 (slots 28, 29, 0, 1), removing index 1 moves
    // slot 0 into 29 and slot 1 into 0, leaving count 3 and tail 1.
    CWThreadMessage removed = std::move(m_slots[(m_head + index) % m_capacity]);
    for (int i = index; i + 1 < m_count; ++i)
        m_slots[(m_head + i) % m_capacity] = std::move(m_slots[(m_head + i + 1) % m_capacity]);
    --m_count;
    m_tail = (m_tail + m_capacity - 1) % m_capacity;
    return removed;
}

std::vector<CWThreadMessage> CWThreadQueue::Close() {
    // The slots themselves are handed back, so closing never allocates.
    std::vector<CWThreadMessage> left;
    int head = 0;
    int count = 0;
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        left.swap(m_slots);
        head = m_head;
        count = m_count;
        m_head = m_tail = m_count = 0;
    }
    m_slotFreed.notify_all();
    // The rotation puts the oldest entry first, and the resize drops the empty slots: with head 28
    // and count 4, the entries from slots 28, 29, 0 and 1 become elements 0 to 3 and the vector is
    // cut to 4.
    std::rotate(left.begin(), left.begin() + head, left.end());
    left.resize(count);
    return left;
}
