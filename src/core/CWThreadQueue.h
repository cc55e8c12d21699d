#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Message kinds every worker knows; kinds 7 and above are private to one worker.
enum CWThreadMessageKind : int {
    MsgQuit = 1,
    MsgGetParam = 2,       // datum: CWGetSetData*, the requester waits
    MsgSetParam = 3,       // datum: CWGetSetData*, the requester waits
    MsgSetParamNoWait = 4, // datum: CWGetSetData*, owned by the worker from then on
    MsgSaveSettings = 5,   // datum: CHAppSettings*
    MsgRecallSettings = 6, // datum: CHAppSettings*
};

// Base of the objects an input message carries (a mouse position, a new size, a dialog's
// result). A payload belongs to the queue entry that holds it: whoever takes the message off
// the queue owns it and frees it with the message, and a queue that drops messages (removal,
// coalescing, Close) frees theirs.
class CWThreadPayload {
public:
    CWThreadPayload() = default;
    virtual ~CWThreadPayload() = default;

protected:
    // Payloads are values; only a whole derived payload is copied, never a slice of one.
    CWThreadPayload(const CWThreadPayload&) = default;
    CWThreadPayload& operator=(const CWThreadPayload&) = default;
};

// One queue entry: a kind and a pointer-sized datum (a pointer or a small number), or an owned
// payload. Messages move; they are not copied.
struct CWThreadMessage {
    int kind = 0;
    std::intptr_t data = 0;
    std::intptr_t reserved = 0; // always 0
    std::unique_ptr<CWThreadPayload> payload;

    template <class T> T* DataAs() const { return reinterpret_cast<T*>(data); }
    // The payload if it is a T, else null.
    template <class T> const T* PayloadAs() const { return dynamic_cast<const T*>(payload.get()); }
};

// The bounded request queue of one worker thread: any thread puts, only the owner retrieves.
// The lock is held only to move a message; waiting for room or for messages happens outside it.
class CWThreadQueue {
public:
    static constexpr int kCapacity = 30;
    // The error of a put into a closed queue.
    static constexpr const char* kClosedMessage =
        "The worker thread has ended; the message was not delivered.";

    CWThreadQueue() = default;
    CWThreadQueue(const CWThreadQueue&) = delete;
    CWThreadQueue& operator=(const CWThreadQueue&) = delete;

    // Empties the ring (discarding earlier messages) and opens it with kCapacity slots.
    void Initialize();

    // Appends a message; while the ring is full the caller waits until the owner takes one.
    // Fails before Initialize and once the owner has closed the queue.
    void PutMessage(int kind, std::intptr_t data = 0);
    template <class T> void PutMessage(int kind, T* object) {
        PutMessage(kind, reinterpret_cast<std::intptr_t>(object));
    }
    // Appends a message when the ring has room and returns true; returns false at once when it
    // is full. For a worker's posts to its own queue, which only it can drain: waiting for room
    // there would wait forever. Fails like PutMessage before Initialize and once closed.
    bool TryPutMessage(int kind, std::intptr_t data = 0);
    // Appends a message that owns payload; data usually names the sender. When the put fails
    // the payload is freed.
    void PutPayload(int kind, std::unique_ptr<CWThreadPayload> payload, std::intptr_t data = 0);
    // As PutPayload, but when the newest waiting message (the tail) is of the same kind and
    // data it takes the new payload in its place (the old one is freed): a stream of sizes or
    // mouse positions queues only its newest one, and never overtakes a message put after an
    // earlier one of the stream (a release after a move stays after it).
    void PutCoalesced(int kind, std::unique_ptr<CWThreadPayload> payload, std::intptr_t data = 0);
    // Puts message like PutPayload (coalesce: like PutCoalesced) without ever waiting: true once
    // it is in the queue (message is then moved from), false with message untouched when the
    // ring is full. Fails like PutMessage before Initialize and once closed.
    bool TryPut(CWThreadMessage& message, bool coalesce);

    // Owner only: takes the oldest message into *message; false at once when there is none.
    bool RetrieveMessage(CWThreadMessage* message);

    // Owner only: blocks until at least one message is in the ring.
    void WaitForMessages();

    // How many puts wait for room now (a stuck worker shows here).
    int PutsWaitingForRoom();

    // Whether a message of this kind is waiting; with remove, the first such message is taken
    // out and the others keep their order. A removed parameter request is not lost: a waiting
    // requester gets an error, a no-wait request is freed (CWGetSetData::Abandon).
    bool IsMessageInQueue(int kind, bool remove);

    // Owner only, when its loop has ended: refuses further puts (they fail, and puts waiting
    // for room wake up and fail) and hands back the messages still waiting, oldest first; their
    // payloads go with them.
    std::vector<CWThreadMessage> Close();

private:
    // Puts message; without wait a full ring returns false, leaving message untouched, instead
    // of waiting for room.
    bool Put(CWThreadMessage& message, bool coalesce, bool wait);
    // Puts a new message that nobody needs back when the put fails.
    void PutNew(CWThreadMessage message, bool coalesce) { Put(message, coalesce, true); }
    CWThreadMessage RemoveAt(int index); // caller holds the lock

    std::mutex m_lock;
    std::condition_variable m_messagesWaiting; // signalled while m_count > 0
    std::condition_variable m_slotFreed;
    std::vector<CWThreadMessage> m_slots;
    int m_head = 0;
    int m_tail = 0;
    int m_capacity = 0;
    int m_count = 0;
    int m_waitingForRoom = 0;
    bool m_closed = false;
};
