#include "core/CWUIThread.h"
#include "core/CHAppSettings.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "core/CWMainWindowLink.h"
#include "dsp/CHCArrayFD.h"
#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad937x/CHAD937XBBConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The main window as the workers see it: records what they post, in order.
class RecordingMainWindow : public CWMainWindowLink {
public:
    struct Event {
        int message = 0; // 0 for an error
        CWUIThread* thread = nullptr;
        std::string errorMessage;
        std::string callStack;
    };

    void PostMessage(int message, CWUIThread& thread) override {
        Record(Event{message, &thread, {}, {}});
    }
    void PostError(const CHError& error, CWUIThread& thread) override {
        Record(Event{0, &thread, error.GetMessage(), error.GetCallStack()});
    }

    // Waits (at most 10 s, so a fault fails instead of hanging) until count events arrived.
    std::vector<Event> WaitForEvents(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, 10s, [&] { return m_events.size() >= count; });
        return m_events;
    }
    std::vector<Event> Events() {
        std::lock_guard lock(m_lock);
        return m_events;
    }

private:
    void Record(Event event) {
        {
            std::lock_guard lock(m_lock);
            m_events.push_back(std::move(event));
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// Parameter ids of the test worker.
enum TestParam : int {
    ParamFlag = 1,         // bool get and set
    ParamCount = 2,        // int get and set; a set adds to the running total
    ParamName = 3,         // string get and set
    ParamConfig = 4,       // AD936x configuration set (copied)
    ParamWrongType = 5,    // get: answers with a bool whatever was asked
    ParamFailing = 6,      // set: fails inside the handler
    ParamPlace = 7,        // no-wait rectangle
    ParamSenderTotal = 8,  // int set: value = sender * 1'000'000 + sequence number
    ParamResponse = 9,     // frequency response set (copied)
    ParamOutOfRange = 10,  // set: a standard exception leaves the handler
    ParamThrowsEarly = 11, // set: fails before the handler answers with Serve
    ParamLeftOpen = 12,    // set: the handler returns without answering
};

enum TestKind : int {
    KindRecord = 7,             // private: records its datum
    KindHold = 8,               // private: blocks the worker until released
    KindHoldThenPostRecord = 9, // private: blocks until released, then posts KindRecord to itself
    KindThrowNumber = 10,       // private: throws something that is no exception at all
};

class TestWorker : public CWUIThread {
public:
    using CWUIThread::CWUIThread;
    ~TestWorker() override { Stop(); }

    std::function<void()> initInstance;
    std::function<void(CHAppSettings&)> saveSettings;

    // Worker-thread state, read by the test only after Stop().
    bool flag = false;
    long long total = 0;
    std::string name;
    CHAD936XBBConfig config;
    CHCArrayFD response;
    std::vector<CHRect> placements;
    std::vector<std::intptr_t> privateData;
    std::atomic<int> recorded{0}; // KindRecord messages handled so far
    std::vector<int> lastSequence = std::vector<int>(64, -1);
    bool outOfOrder = false;

    void Release() {
        {
            std::lock_guard lock(m_holdLock);
            m_released = true;
        }
        m_holdChanged.notify_all();
    }

protected:
    const char* GetClassName() const override { return "CWTestWorkerThread"; }

    void InitInstance() override {
        if (initInstance) initInstance();
    }

    void OnMsgGetParam(CWGetSetData& request) override {
        request.Serve("CWTestWindow::GetParam", [&] {
            switch (request.GetParamId()) {
            case ParamFlag:
                request.SetBool(flag);
                break;
            case ParamCount:
                request.SetInt(static_cast<int>(total));
                break;
            case ParamName:
                request.SetString(name);
                break;
            case ParamWrongType:
                request.SetBool(true);
                break;
            default:
                throw CHError("Unknown parameter type.");
            }
        });
    }

    void OnMsgSetParam(CWGetSetData& request) override {
        if (request.GetParamId() == ParamThrowsEarly)
            throw CHError("No window yet.", "CWTestWindow::Check");
        if (request.GetParamId() == ParamLeftOpen) return;
        request.Serve("CWTestWindow::SetParam", [&] {
            switch (request.GetParamId()) {
            case ParamFlag:
                flag = request.GetBool();
                break;
            case ParamCount:
                total += request.GetInt();
                break;
            case ParamName:
                name = request.GetString();
                break;
            case ParamConfig:
                config.CopyFrom(&request.GetObject<CHAD936XBBConfig>());
                break;
            case ParamResponse:
                response.Set(&request.GetObject<CHCArrayFD>());
                break;
            case ParamFailing:
                throw CHError("Value out of range.", "CWTestWindow::Apply");
            case ParamOutOfRange:
                static_cast<void>(
                    std::vector<int>().at(static_cast<std::size_t>(request.GetInt())));
                break;
            case ParamSenderTotal: {
                const int value = request.GetInt();
                int& last = lastSequence[value / 1'000'000];
                outOfOrder = outOfOrder || value % 1'000'000 != last + 1;
                last = value % 1'000'000;
                ++total;
                break;
            }
            default:
                throw CHError("Unknown parameter type.");
            }
        });
    }

    void OnMsgSetParamNoWait(CWGetSetData& request) override {
        if (request.GetParamId() != ParamPlace)
            throw CHError("Unknown parameter type.", "CWTestWindow::SetParamNoWait");
        placements.push_back(request.GetRect());
    }

    void OnMsgSaveSettings(CHAppSettings& settings) override {
        if (saveSettings) saveSettings(settings);
    }

    void OnPrivateMessage(const CWThreadMessage& message) override {
        switch (message.kind) {
        case KindRecord:
            privateData.push_back(message.data);
            ++recorded;
            break;
        case KindHold:
            WaitForRelease();
            break;
        case KindHoldThenPostRecord:
            WaitForRelease();
            PostToSelf(KindRecord);
            break;
        case KindThrowNumber:
            throw 7;
        default:
            CWUIThread::OnPrivateMessage(message);
        }
    }

private:
    void WaitForRelease() {
        std::unique_lock lock(m_holdLock);
        m_holdChanged.wait(lock, [&] { return m_released; });
    }

    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    bool m_released = false;
};

class CWUIThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(worker.Start()); }

    RecordingMainWindow mainWindow;
    TestWorker worker{mainWindow};
};

// Runs body, which must throw a CHError, and returns it.
template <class F> CHError Thrown(F&& body) {
    try {
        body();
    } catch (const CHError& e) {
        return e;
    }
    ADD_FAILURE() << "no error thrown";
    return CHError("none");
}

TEST_F(CWUIThreadTest, ValuesOfEveryTypeGoThereAndBack) {
    worker.SetParam(ParamFlag, true);
    worker.SetParam(ParamCount, 41);
    worker.SetParam(ParamCount, 1);
    worker.SetParam(ParamName, std::string("filter.ftr"));
    bool flag = false;
    int count = 0;
    std::string name;
    worker.GetParam(ParamFlag, flag);
    worker.GetParam(ParamCount, count);
    worker.GetParam(ParamName, name);
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(name, "filter.ftr");

    // The worker keeps its own copy of a configuration record.
    CHAD936XBBConfig config;
    config.BBPLLRate = 983040000;
    const std::int16_t taps[] = {1, -2, 3};
    config.SetTxFIRTaps(taps, 3);
    worker.SetParam(ParamConfig, config);
    config.BBPLLRate = 1;
    config.SetTxFIRTaps(nullptr, 0);

    // And of a frequency response.
    const CHComplex points[] = {{1.0, -1.0}, {0.5, 0.25}};
    CHCArrayFD response;
    response.Set(points, 2, 1e6, 2.5e3);
    worker.SetParam(ParamResponse, response);
    response.Clear();

    worker.SetParamNoWait(ParamPlace, CHRect{10, 20, 300, 400});
    worker.Stop();
    ASSERT_EQ(worker.response.GetNumPoints(), 2);
    EXPECT_EQ(worker.response.GetData()[1].re, 0.5f);
    EXPECT_EQ(worker.response.GetStartFreq(), 1e6);
    EXPECT_EQ(worker.response.GetFreqIncrement(), 2.5e3);
    EXPECT_EQ(worker.config.BBPLLRate, 983040000u);
    ASSERT_NE(worker.config.GetTxFIRTaps(), nullptr);
    EXPECT_EQ(worker.config.GetTxFIRTaps()[1], -2);
    ASSERT_EQ(worker.placements.size(), 1u);
    EXPECT_EQ(worker.placements[0], (CHRect{10, 20, 300, 400}));
}

TEST_F(CWUIThreadTest, AGetAnsweredWithAnotherTypeFailsInTheRequester) {
    bool flag = false;
    int count = 7;
    std::string name = "kept";
    worker.GetParam(ParamWrongType, flag); // the one answer that matches
    EXPECT_TRUE(flag);
    CHError e = Thrown([&] { worker.GetParam(ParamWrongType, count); });
    EXPECT_EQ(e.GetMessage(), "Returned data type was not integer, which was expected.");
    EXPECT_EQ(e.GetCallStack(), "CWUIThread::GetParam\n");
    EXPECT_EQ(count, 7);
    e = Thrown([&] { worker.GetParam(ParamWrongType, name); });
    EXPECT_EQ(e.GetMessage(), "Returned data type was not wide character, which was expected.");
    EXPECT_EQ(name, "kept");
    e = Thrown([&] { worker.GetParam(ParamCount, flag); });
    EXPECT_EQ(e.GetMessage(), "Returned data type was not boolean, which was expected.");
}

TEST_F(CWUIThreadTest, AHandlerErrorIsThrownInTheRequesterWithBothNames) {
    CHError e = Thrown([&] { worker.SetParam(ParamFailing, 5); });
    EXPECT_EQ(e.GetMessage(), "Value out of range.");
    EXPECT_EQ(e.GetCallStack(),
              "CWTestWindow::Apply\nCWTestWindow::SetParam\nCWUIThread::SetParam\n");
    int unused = 0;
    e = Thrown([&] { worker.GetParam(99, unused); });
    EXPECT_EQ(e.GetMessage(), "Unknown parameter type.");
    EXPECT_EQ(e.GetCallStack(), "CWTestWindow::GetParam\nCWUIThread::GetParam\n");
    // The object a handler takes out is checked: an AD937x record is not an AD936x one, and
    // an array is no record at all.
    CHAD937XBBConfig other;
    e = Thrown([&] { worker.SetParam(ParamConfig, other); });
    EXPECT_EQ(e.GetMessage(), "Null pointer to input data.");
    EXPECT_EQ(e.GetCallStack(),
              "CWGetSetData::GetObject\nCWTestWindow::SetParam\nCWUIThread::SetParam\n");
    const CHCArrayFD array;
    e = Thrown([&] { worker.SetParam(ParamConfig, array); });
    EXPECT_EQ(e.GetMessage(), "Null pointer to input data.");
    // No error reached the worker's error dialog.
    worker.Stop();
    for (const auto& event : mainWindow.Events())
        EXPECT_NE(event.message, 0);
}

// The loop completes a request its handler left open, so the requester never waits forever.
TEST_F(CWUIThreadTest, ARequestTheHandlerLeftOpenCompletesWithTheError) {
    const struct {
        int param;
        std::string message, callStack;
    } cases[] = {
        {ParamThrowsEarly, "No window yet.",
         "CWTestWindow::Check\nCWTestWorkerThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
        {ParamLeftOpen, CWGetSetData::kUnansweredMessage,
         "CWTestWorkerThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
    };
    for (const auto& c : cases) {
        const CHError e = Thrown([&] { worker.SetParam(c.param, 1); });
        EXPECT_EQ(e.GetMessage(), c.message);
        EXPECT_EQ(e.GetCallStack(), c.callStack);
    }
    worker.SetParam(ParamFlag, true); // the worker goes on
    worker.Stop();
    EXPECT_TRUE(worker.flag);
}

TEST_F(CWUIThreadTest, QueueErrorsGoToTheErrorDialogAndTheWorkerGoesOn) {
    worker.GetQueue().PutMessage(42, 5);       // unknown private kind
    worker.GetQueue().PutMessage(MsgSetParam); // null record
    worker.SetParamNoWait(77, CHRect{});       // unknown no-wait id
    worker.GetQueue().PutMessage(KindRecord, 3);
    int count = -1;
    worker.GetParam(ParamCount, count); // still serving
    EXPECT_EQ(count, 0);
    const auto events = mainWindow.WaitForEvents(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].message, MsgThreadReady);
    EXPECT_EQ(events[1].errorMessage, "Unhandled message in thread queue.");
    EXPECT_EQ(events[1].callStack, "CWTestWorkerThread::OnIdle\n");
    EXPECT_EQ(events[2].errorMessage, "Null pointer to GetSet object.");
    EXPECT_EQ(events[2].callStack,
              "CWTestWorkerThread::OnMsgSetParam\nCWTestWorkerThread::OnIdle\n");
    EXPECT_EQ(events[3].errorMessage, "Unknown parameter type.");
    EXPECT_EQ(events[3].callStack, "CWTestWindow::SetParamNoWait\nCWTestWorkerThread::OnIdle\n");
    worker.Stop();
    EXPECT_EQ(worker.privateData, std::vector<std::intptr_t>{3});
}

// Whatever a handler throws becomes a CHError: the waiting requester gets it, or the worker's
// error dialog shows it, and the worker goes on.
TEST_F(CWUIThreadTest, ExceptionsThatAreNoCHErrorReachTheRequesterOrTheErrorDialog) {
    const CHError e = Thrown([&] { worker.SetParam(ParamOutOfRange, 3); });
    EXPECT_FALSE(e.GetMessage().empty()); // the library's own text
    EXPECT_EQ(e.GetCallStack(), "CWTestWindow::SetParam\nCWUIThread::SetParam\n");
    worker.GetQueue().PutMessage(KindThrowNumber);
    bool flag = true;
    worker.GetParam(ParamFlag, flag); // still serving
    EXPECT_FALSE(flag);
    const auto events = mainWindow.WaitForEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].errorMessage, "Unknown error.");
    EXPECT_EQ(events[1].callStack, "CWTestWorkerThread::OnIdle\n");
}

TEST_F(CWUIThreadTest, ReadyIsPostedOnceAndEverySettingsStepIsReported) {
    CHAppSettings appSettings;
    CHAppSettings* const settings = &appSettings;
    int saves = 0;
    worker.saveSettings = [&](CHAppSettings&) {
        if (++saves == 2) throw CHError("Error opening settings file.", "CHAppSettings::SetValue");
    };
    worker.GetQueue().PutMessage(MsgSaveSettings, settings);
    worker.GetQueue().PutMessage(MsgSaveSettings, settings); // fails
    worker.GetQueue().PutMessage(MsgRecallSettings, settings);
    worker.GetQueue().PutMessage(MsgRecallSettings); // null settings object
    for (int i = 0; i < 5; ++i)
        worker.SetParam(ParamCount, i);
    worker.Stop();
    const auto events = mainWindow.Events();
    std::vector<int> messages;
    for (const auto& event : events) {
        EXPECT_EQ(event.thread, &worker);
        messages.push_back(event.message);
    }
    // The done message goes out before the failed step's error reaches the error dialog.
    EXPECT_EQ(messages, (std::vector<int>{MsgThreadReady, MsgSaveStepDone, MsgSaveStepDone, 0,
                                          MsgRecallStepDone, MsgRecallStepDone, 0}));
    EXPECT_EQ(events[3].callStack,
              "CHAppSettings::SetValue\nCWTestWorkerThread::OnMsgSaveSettings\n"
              "CWTestWorkerThread::OnIdle\n");
    EXPECT_EQ(events[6].errorMessage, "Null pointer to input data.");
}

TEST_F(CWUIThreadTest, RequestsLeftAfterQuitFailInsteadOfHanging) {
    worker.GetQueue().PutMessage(KindHold);
    worker.GetQueue().PutMessage(MsgQuit);
    std::atomic<bool> sawClosed{false};
    std::thread requester([&] {
        try {
            worker.SetParam(ParamCount, 1); // queued behind the quit
        } catch (const CHError& e) {
            sawClosed =
                e.GetMessage() == CWThreadQueue::kClosedMessage &&
                e.GetCallStack() == "CWTestWorkerThread::ExitInstance\nCWUIThread::SetParam\n";
        }
    });
    worker.SetParamNoWait(ParamPlace, CHRect{1, 2, 3, 4}); // freed unhandled
    while (!worker.GetQueue().IsMessageInQueue(MsgSetParam, false))
        std::this_thread::yield();
    worker.Release();
    requester.join();
    EXPECT_TRUE(sawClosed);
    worker.Join();
    const CHError e = Thrown([&] { worker.SetParam(ParamFlag, true); });
    EXPECT_EQ(e.GetMessage(), CWThreadQueue::kClosedMessage);
    EXPECT_EQ(e.GetCallStack(), "CWThreadQueue::PutMessage\nCWUIThread::SetParam\n");
    EXPECT_TRUE(worker.placements.empty());
}

TEST(CWUIThread, AFailedStartOfTheWorkerIsShownAndEndsTheThread) {
    RecordingMainWindow mainWindow;
    TestWorker worker(mainWindow);
    worker.initInstance = [] { throw CHError("Error creating window.", "CWTestWindow::Create"); };
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    worker.Join();
    const auto events = mainWindow.Events();
    ASSERT_EQ(events.size(), 1u); // never ready
    EXPECT_EQ(events[0].errorMessage, "Error creating window.");
    EXPECT_EQ(events[0].callStack, "CWTestWindow::Create\nCWTestWorkerThread::InitInstance\n");
    EXPECT_THROW(worker.SetParam(ParamFlag, true), CHError);
}

TEST(CWUIThread, RequestsBeforeStartFail) {
    RecordingMainWindow mainWindow;
    TestWorker worker(mainWindow);
    const CHError e = Thrown([&] { worker.SetParamNoWait(ParamPlace, CHRect{}); });
    EXPECT_EQ(e.GetMessage(), "Coding error: Initialize() must be called first.");
    EXPECT_EQ(e.GetCallStack(), "CWThreadQueue::PutMessage\nCWUIThread::SetParamNoWait\n");
}

// Many requesters against one worker whose queue is full: every request arrives once, in
// each sender's order, every requester gets its answer, and nobody deadlocks.
TEST_F(CWUIThreadTest, ManyRequestersAgainstAFullQueueLoseNothing) {
    constexpr int kSenders = 16;
    constexpr int kRequestsEach = 400;
    worker.GetQueue().PutMessage(KindHold); // the queue fills while the worker is held
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    const auto startSender = [&](int s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kRequestsEach; ++i) {
                if (s % 4 == 0) {
                    worker.SetParamNoWait(ParamPlace, CHRect{s, i, 0, 0});
                } else {
                    worker.SetParam(ParamSenderTotal, s * 1'000'000 + i);
                    int count = 0;
                    if (i % 50 == 0) worker.GetParam(ParamCount, count);
                }
                ++answered;
            }
        });
    };
    // Blocking senders first; the no-wait senders then fill the queue up.
    for (int s = 0; s < kSenders; ++s) {
        if (s % 4 != 0) startSender(s);
    }
    while (!worker.GetQueue().IsMessageInQueue(MsgSetParam, false))
        std::this_thread::yield();
    for (int s = 0; s < kSenders; s += 4)
        startSender(s);
    while (!worker.GetQueue().IsMessageInQueue(MsgSetParamNoWait, false))
        std::this_thread::yield();
    worker.Release();
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_EQ(answered, kSenders * kRequestsEach);
    worker.Stop();
    EXPECT_FALSE(worker.outOfOrder);
    EXPECT_EQ(worker.total, (kSenders - kSenders / 4) * kRequestsEach);
    EXPECT_EQ(worker.placements.size(), static_cast<std::size_t>(kSenders / 4 * kRequestsEach));
    for (int s = 0; s < kSenders; ++s) {
        if (s % 4 != 0) {
            EXPECT_EQ(worker.lastSequence[s], kRequestsEach - 1) << "sender " << s;
        }
    }
    const auto events = mainWindow.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, MsgThreadReady);
}

TEST_F(CWUIThreadTest, APostToItsOwnFullQueueWaitsForRoomInsteadOfHangingTheWorker) {
    worker.GetQueue().PutMessage(KindHoldThenPostRecord);
    // The last of these waits until the worker has taken the hold message: then the queue is
    // full while the worker posts to itself.
    for (int i = 1; i <= CWThreadQueue::kCapacity; ++i)
        worker.GetQueue().PutMessage(KindRecord, std::intptr_t{i});
    worker.Release();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (worker.recorded < CWThreadQueue::kCapacity + 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    worker.Stop();
    std::vector<std::intptr_t> expected;
    for (int i = 1; i <= CWThreadQueue::kCapacity; ++i)
        expected.push_back(i);
    expected.push_back(0); // the self-post, once there was room
    EXPECT_EQ(worker.privateData, expected);
    EXPECT_EQ(mainWindow.Events().size(), 1u); // ready only, no error
}

TEST(CWUIThread, ABlockingRequestToItselfFailsAtOnce) {
    RecordingMainWindow mainWindow;
    TestWorker worker(mainWindow);
    std::string message;
    std::string callStack;
    worker.initInstance = [&] {
        try {
            bool flag = false;
            worker.GetParam(ParamFlag, flag);
        } catch (const CHError& e) {
            message = e.GetMessage();
            callStack = e.GetCallStack();
        }
    };
    ASSERT_TRUE(worker.Start());
    worker.Stop();
    EXPECT_EQ(message, CWUIThread::kSelfRequestMessage);
    EXPECT_EQ(callStack, "CWUIThread::GetParam\n");
}

// A worker whose destructor forgets Stop(): its loop would run on a half-destroyed object. Every
// build stops there with a message.
class ForgetfulWorker : public CWUIThread {
public:
    using CWUIThread::CWUIThread;
};

TEST(CWUIThreadDeathTest, AWorkerDestroyedWithoutStopIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RecordingMainWindow mainWindow;
            ForgetfulWorker worker(mainWindow);
            worker.Start();
            // Answered (with an error) once the loop runs and waits for its next message.
            bool unused = false;
            EXPECT_THROW(worker.GetParam(1, unused), CHError);
        },
        "destroyed while its thread runs");
}

} // namespace
