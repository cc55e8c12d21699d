/*
 * These tests check a fixed-size ring of thread messages. They cover order across the wrap,
 * removal of the first message of a kind, and blocking and non-blocking puts on a full queue. They
 * also cover Close, coalescing of payload messages at the tail, and freeing of payloads and
 * requests the owner never takes. Each queue test must call Initialize() before any put.
 * AdvanceRing then moves the head so later puts wrap. CountedPayload's static count lets a test
 * prove that no payload outlives the queue.
 */
#include "core/CWThreadQueue.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Retrieves until RetrieveMessage reports false, so the result is everything that was waiting,
// oldest first, and the queue is left empty.
std::vector<int> DrainKinds(CWThreadQueue& queue) {
    std::vector<int> kinds;
    CWThreadMessage message;
    while (queue.RetrieveMessage(&message))
        kinds.push_back(message.kind);
    return kinds;
}

// Moves head and tail to slot 'start' so the next messages wrap past the end of the ring.
void AdvanceRing(CWThreadQueue& queue, int start) {
    CWThreadMessage message;
    // Each put is taken straight back, so the queue stays empty while head and tail step forward
    // together. A failing ASSERT_TRUE here returns only from this helper.
    for (int i = 0; i < start; ++i) {
        queue.PutMessage(99);
        ASSERT_TRUE(queue.RetrieveMessage(&message));
    }
}

// Before Initialize(), puts throw, while retrieval and search only report false.
TEST(CWThreadQueue, UseBeforeInitializeAndNullOutputFail) {
    CWThreadQueue queue;
    try {
        queue.PutMessage(MsgQuit);
        FAIL() << "put on an uninitialised queue";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Coding error: Initialize() must be called first.");
        EXPECT_EQ(e.GetCallStack(), "CWThreadQueue::PutMessage\n");
    }
    CWThreadMessage message;
    EXPECT_FALSE(queue.RetrieveMessage(&message));
    EXPECT_FALSE(queue.IsMessageInQueue(MsgQuit, true));
    try {
        // This throws although the same call with a real pointer just returned false, so the null
        // check comes first.
        queue.RetrieveMessage(nullptr);
        FAIL() << "null output";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Null pointer to input parameter.");
        EXPECT_EQ(e.GetCallStack(), "CWThreadQueue::RetrieveMessage\n");
    }
}

TEST(CWThreadQueue, MessagesComeOutInOrderAcrossTheWrapWithTheirData) {
    CWThreadQueue queue;
    queue.Initialize();
    // With the head at slot 27, the seven puts fill slots 27, 28 and 29, then wrap to slots 0 to
    // 3.
    AdvanceRing(queue, 27);
    int object = 0;
    queue.PutMessage(7, 1);
    queue.PutMessage(MsgSetParam, &object);
    for (int i = 0; i < 5; ++i)
        queue.PutMessage(10 + i, i);
    CWThreadMessage message;
    ASSERT_TRUE(queue.RetrieveMessage(&message));
    EXPECT_EQ(message.kind, 7);
    EXPECT_EQ(message.data, 1);
    ASSERT_TRUE(queue.RetrieveMessage(&message));
    EXPECT_EQ(message.DataAs<int>(), &object);
    EXPECT_EQ(message.reserved, 0);
    EXPECT_EQ(DrainKinds(queue), (std::vector<int>{10, 11, 12, 13, 14}));

    // Initialize again starts from an empty ring.
    queue.PutMessage(1);
    // Discards the message put on the line above.
    queue.Initialize();
    EXPECT_TRUE(DrainKinds(queue).empty());
}

TEST(CWThreadQueue, RemovingFromAWrappedRingTakesOnlyTheFirstOfTheKind) {
    // Each case puts kinds starting from ring slot 'start', removes one message of removeKind, and
    // expects 'left' in order.
    struct Case {
        int start;              // slot where the ring's head stands
        std::vector<int> kinds; // put in this order
        int removeKind;
        std::vector<int> left;
    };
    const Case cases[] = {
        // The first 9 sits in the last slot; the later messages wrap to the front.
        {26, {7, 8, 8, 9, 8, 9, 7}, 9, {7, 8, 8, 8, 9, 7}},
        // The first 9 sits after the wrap; messages before it stay untouched.
        {26, {7, 8, 7, 8, 9, 7, 9}, 9, {7, 8, 7, 8, 7, 9}},
        {28, {9, 7, 9}, 9, {7, 9}},
        {25, {7, 8, 7, 8, 7, 8, 9}, 9, {7, 8, 7, 8, 7, 8}},
    };
    for (const Case& c : cases) {
        CWThreadQueue queue;
        queue.Initialize();
        AdvanceRing(queue, c.start);
        for (int kind : c.kinds)
            queue.PutMessage(kind);
        // An absent kind reports false and leaves every message in place.
        EXPECT_FALSE(queue.IsMessageInQueue(42, true));
        // With false the search only looks, so the next call still finds and removes the same
        // message.
        EXPECT_TRUE(queue.IsMessageInQueue(c.removeKind, false));
        // Only the oldest match goes; the later ones shift toward the head. In case three, the 9
        // at slot 28 goes, 7 and the 9 at slot 0 move up, and 50 lands right after them.
        EXPECT_TRUE(queue.IsMessageInQueue(c.removeKind, true));
        // The tail moved back: a later put follows the kept messages directly.
        queue.PutMessage(50);
        std::vector<int> expected = c.left;
        expected.push_back(50);
        EXPECT_EQ(DrainKinds(queue), expected) << "head at " << c.start;
    }
}

// After the only message is removed, search and retrieval both find nothing, just as on a fresh
// queue.
TEST(CWThreadQueue, RemovingTheOnlyMessageEmptiesTheQueue) {
    CWThreadQueue queue;
    queue.Initialize();
    queue.PutMessage(30);
    EXPECT_TRUE(queue.IsMessageInQueue(30, true));
    EXPECT_FALSE(queue.IsMessageInQueue(30, false));
    CWThreadMessage message;
    EXPECT_FALSE(queue.RetrieveMessage(&message));
}

// Waits (up to ten seconds) until done() holds; returns done().
template <class F> bool Eventually(F done) {
    // Polls with yield instead of sleeping. The final call to done() counts a condition reached
    // right at the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done();
}

TEST(CWThreadQueue, AThirtyFirstPutWaitsUntilTheOwnerTakesOne) {
    CWThreadQueue queue;
    queue.Initialize();
    // kCapacity puts fit without blocking; the 30 messages drained below show that kCapacity is
    // 30.
    for (int i = 0; i < CWThreadQueue::kCapacity; ++i)
        queue.PutMessage(100 + i);
    std::atomic<bool> returned{false};
    std::thread producer([&] {
        queue.PutMessage(200);
        returned = true;
    });
    // Waiting until one put is counted as blocked means 'returned' can only be false because the
    // producer is stuck, not because it has not started yet.
    ASSERT_TRUE(Eventually([&] { return queue.PutsWaitingForRoom() == 1; })); // it blocked
    EXPECT_FALSE(returned);
    CWThreadMessage message;
    // Freeing one slot must wake the blocked producer, otherwise join() below never returns.
    ASSERT_TRUE(queue.RetrieveMessage(&message));
    EXPECT_EQ(message.kind, 100);
    producer.join();
    EXPECT_TRUE(returned);
    const std::vector<int> kinds = DrainKinds(queue);
    // 29 of the original messages (101 to 129) are left, plus the 200 from the producer.
    ASSERT_EQ(kinds.size(), 30u);
    EXPECT_EQ(kinds.front(), 101);
    EXPECT_EQ(kinds.back(), 200);
}

TEST(CWThreadQueue, ATryPutIntoAFullQueueReturnsAtOnceAndFailsLikeAPut) {
    CWThreadQueue queue;
    EXPECT_THROW(queue.TryPutMessage(1), CHError);
    queue.Initialize();
    // The head starts at slot 7, so the full ring wraps.
    AdvanceRing(queue, 7);
    for (int i = 0; i < CWThreadQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.TryPutMessage(100 + i, i));
    // TryPutMessage returns false at once on a full queue. It throws, just like a put, when the
    // queue is uninitialised or closed.
    EXPECT_FALSE(queue.TryPutMessage(200)); // full: no wait, nothing put
    CWThreadMessage message;
    ASSERT_TRUE(queue.RetrieveMessage(&message));
    EXPECT_TRUE(queue.TryPutMessage(200, 9));
    const std::vector<int> kinds = DrainKinds(queue);
    ASSERT_EQ(kinds.size(), 30u);
    EXPECT_EQ(kinds.front(), 101);
    EXPECT_EQ(kinds.back(), 200);
    queue.Close();
    EXPECT_THROW(queue.TryPutMessage(1), CHError);
}

TEST(CWThreadQueue, CloseHandsBackWaitingMessagesAndRefusesPuts) {
    CWThreadQueue queue;
    queue.Initialize();
    AdvanceRing(queue, 20);
    for (int i = 0; i < CWThreadQueue::kCapacity; ++i)
        queue.PutMessage(100 + i);
    // A producer blocked on the full ring is released by the close and fails.
    std::atomic<bool> failed{false};
    std::thread producer([&] {
        try {
            queue.PutMessage(200);
        } catch (const CHError& e) {
            failed = e.GetMessage() == CWThreadQueue::kClosedMessage;
        }
    });
    ASSERT_TRUE(Eventually([&] { return queue.PutsWaitingForRoom() == 1; }));
    // Close wakes the blocked producer, which then throws kClosedMessage. It returns the waiting
    // messages from the head onward, in put order, even across the wrap from slot 20.
    const std::vector<CWThreadMessage> left = queue.Close();
    producer.join();
    EXPECT_TRUE(failed);
    ASSERT_EQ(left.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(left[i].kind, 100 + i);
    EXPECT_THROW(queue.PutMessage(1), CHError);
    CWThreadMessage message;
    EXPECT_FALSE(queue.RetrieveMessage(&message));
}

// A payload that counts the live ones, so a test sees every one freed.
struct CountedPayload : CWThreadPayload {
    // 'live' is shared by every instance in every test, so each test must end with it back at
    // zero.
    explicit CountedPayload(int v) : value(v) { ++live; }
    ~CountedPayload() override { --live; }
    int value;
    static inline int live = 0;
};

std::unique_ptr<CWThreadPayload> Counted(int value) {
    return std::make_unique<CountedPayload>(value);
}

// Kinds and senders of the coalescing cases: a view's mouse moves, releases and sizes.
constexpr int kMove = 103;
constexpr int kRelease = 104;
constexpr int kResize = 100;

struct Put {
    int kind;
    int sender;
    int value;
    bool coalesce;
};

struct CoalescingCase {
    const char* name;
    std::vector<Put> puts;
    std::vector<std::pair<int, int>> taken; // kind, value, in the order the owner takes them
};

// Only the newest waiting message (the tail) of the same kind and sender is replaced, so a
// coalesced message never overtakes one put after an earlier one of its stream.
TEST(CWThreadQueue, ACoalescedPutReplacesOnlyTheTailOfItsKindAndSender) {
    // In the last case the tail is the resize with value 2 when resize 3 arrives, so 3 replaces
    // it. The final move finds a resize at the tail and is appended.
    const std::vector<CoalescingCase> cases = {
        {"a release between two moves stays between them",
         {{kMove, 7, 10, true}, {kRelease, 7, 900, false}, {kMove, 7, 950, true}},
         {{kMove, 10}, {kRelease, 900}, {kMove, 950}}},
        {"moves in a row leave only the newest",
         {{kMove, 7, 1, true}, {kMove, 7, 2, true}, {kMove, 7, 3, true}},
         {{kMove, 3}}},
        {"another sender's move is a tail of its own",
         {{kMove, 7, 1, true}, {kMove, 8, 2, true}, {kMove, 7, 3, true}},
         {{kMove, 1}, {kMove, 2}, {kMove, 3}}},
        {"another kind at the tail",
         {{kMove, 7, 1, true}, {kResize, 7, 2, true}, {kResize, 7, 3, true}, {kMove, 7, 4, true}},
         {{kMove, 1}, {kResize, 3}, {kMove, 4}}},
    };
    for (const CoalescingCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CWThreadQueue queue;
            queue.Initialize();
            for (const Put& put : c.puts) {
                if (put.coalesce)
                    queue.PutCoalesced(put.kind, Counted(put.value), put.sender);
                else
                    queue.PutPayload(put.kind, Counted(put.value), put.sender);
            }
            // A replaced payload is freed at once, so the live count equals the number of queued
            // messages, e.g. one for three moves in a row.
            EXPECT_EQ(CountedPayload::live, static_cast<int>(c.taken.size()));
            std::vector<std::pair<int, int>> taken;
            CWThreadMessage message;
            while (queue.RetrieveMessage(&message))
                taken.emplace_back(message.kind, message.PayloadAs<CountedPayload>()->value);
            EXPECT_EQ(taken, c.taken);
        }
        // Messages retrieved in the inner scope own their payloads, and all of them are gone once
        // that scope ends.
        EXPECT_EQ(CountedPayload::live, 0);
    }
}

TEST(CWThreadQueue, ATryPutIntoAFullQueueKeepsTheMessageButStillCoalescesAtTheTail) {
    {
        CWThreadQueue queue;
        queue.Initialize();
        for (int i = 0; i + 1 < CWThreadQueue::kCapacity; ++i)
            queue.PutMessage(99);
        // 29 plain messages plus this one fill the ring.
        queue.PutCoalesced(kMove, Counted(1), 7); // the last free slot
        CWThreadMessage press{102, 7, 0, Counted(2)};
        // A failed TryPut leaves the message, payload included, with the caller.
        EXPECT_FALSE(queue.TryPut(press, false)); // full: nothing waits, the caller keeps it
        ASSERT_NE(press.PayloadAs<CountedPayload>(), nullptr);
        EXPECT_EQ(press.PayloadAs<CountedPayload>()->value, 2);
        CWThreadMessage move{kMove, 7, 0, Counted(3)};
        // Coalescing with the tail needs no free slot. It takes the new payload and frees the old
        // tail's payload, so only the payloads with values 2 and 3 remain live.
        EXPECT_TRUE(queue.TryPut(move, true)); // replaces the tail, needs no room
        EXPECT_EQ(move.payload, nullptr);
        EXPECT_EQ(CountedPayload::live, 2);
        CWThreadMessage taken;
        ASSERT_TRUE(queue.RetrieveMessage(&taken));
        // After one retrieval there is room, and the put takes the payload out of 'press'.
        EXPECT_TRUE(queue.TryPut(press, false));
        EXPECT_EQ(press.payload, nullptr);
    }
    EXPECT_EQ(CountedPayload::live, 0);
}

TEST(CWThreadQueue, PayloadsLeftInTheQueueAreFreedByRemovalCloseAndAFailedPut) {
    {
        CWThreadQueue queue;
        // This put throws before the queue holds anything. The count of 2 below (three puts, one
        // removed) shows that this payload did not survive.
        EXPECT_THROW(queue.PutPayload(100, Counted(1)), CHError); // not initialised
        queue.Initialize();
        queue.PutPayload(100, Counted(2));
        queue.PutPayload(101, Counted(3));
        queue.PutPayload(102, Counted(4));
        EXPECT_TRUE(queue.IsMessageInQueue(101, true));
        EXPECT_EQ(CountedPayload::live, 2);
        // The vector Close returns is discarded here, and afterwards no payload is live.
        queue.Close();
        EXPECT_EQ(CountedPayload::live, 0);
        EXPECT_THROW(queue.PutCoalesced(100, Counted(5)), CHError); // closed
    }
    EXPECT_EQ(CountedPayload::live, 0);
}

TEST(CWThreadQueue, ARemovedRequestIsCompletedWithAnErrorOrFreed) {
    CWThreadQueue queue;
    queue.Initialize();
    CWGetSetData waiting(1);
    queue.PutMessage(MsgGetParam, &waiting);
    // A no-wait request is heap-allocated and owned by the queue, so removing it must delete it.
    queue.PutMessage(MsgSetParamNoWait, new CWGetSetData(2)); // freed by the removal (ASan)
    EXPECT_TRUE(queue.IsMessageInQueue(MsgSetParamNoWait, true));
    EXPECT_TRUE(queue.IsMessageInQueue(MsgGetParam, true));
    // This would block forever if removing the MsgGetParam request had not completed it.
    waiting.WaitForDone(); // returns: the removal completed it
    ASSERT_NE(waiting.GetError(), nullptr);
    EXPECT_EQ(waiting.GetError()->GetMessage(),
              "The request was removed from the queue before it was handled.");
    // The error names IsMessageInQueue, the method that removed the request.
    EXPECT_EQ(waiting.GetError()->GetCallStack(), "CWThreadQueue::IsMessageInQueue\n");
}

} // namespace
