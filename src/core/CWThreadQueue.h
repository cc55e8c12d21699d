#pragma once

#include <condition_variable>
#include <cstdint>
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

// One queue entry: a kind and a pointer-sized datum (a pointer or a small number).
struct CWThreadMessage {
    int kind = 0;
    std::intptr_t data = 0;
    std::intptr_t reserved = 0; // always 0

    template <class T> T* DataAs() const { return reinterpret_cast<T*>(data); }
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

    // Owner only: takes the oldest message into *message; false at once when there is none.
    bool RetrieveMessage(CWThreadMessage* message);

    // Owner only: blocks until at least one message is in the ring.
    void WaitForMessages();

    // Whether a message of this kind is waiting; with remove, the first such message is taken
    // out and the others keep their order.
    bool IsMessageInQueue(int kind, bool remove);

    // Owner only, when its loop has ended: refuses further puts (they fail, and puts waiting
    // for room wake up and fail) and hands back the messages still waiting, oldest first.
    std::vector<CWThreadMessage> Close();

private:
    void RemoveAt(int index); // caller holds the lock

    std::mutex m_lock;
    std::condition_variable m_messagesWaiting; // signalled while m_count > 0
    std::condition_variable m_slotFreed;
    std::vector<CWThreadMessage> m_slots;
    int m_head = 0;
    int m_tail = 0;
    int m_capacity = 0;
    int m_count = 0;
    bool m_closed = false;
};
