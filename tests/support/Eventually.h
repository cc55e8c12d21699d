#pragma once

// Waiting for another thread's work in a GUI test. QtTest's QTRY_ macros report to QtTest's own
// log and then return quietly, so under GoogleTest a condition that never came true would pass
// unseen; these wait the same way (processing the main thread's events) and fail the test.
#include <QApplication>

#include <chrono>
#include <functional>
#include <thread>

// Waits (processing the main thread's events) until done() or the timeout; returns done().
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fails (ASSERT_ ends the test) unless condition comes true within timeoutMs.
#define ASSERT_EVENTUALLY(condition, timeoutMs)                                                    \
    ASSERT_TRUE(WaitUntil([&] { return static_cast<bool>(condition); },                            \
                          std::chrono::milliseconds(timeoutMs)))                                   \
        << "still false after " << (timeoutMs) << " ms: " #condition
#define EXPECT_EVENTUALLY(condition, timeoutMs)                                                    \
    EXPECT_TRUE(WaitUntil([&] { return static_cast<bool>(condition); },                            \
                          std::chrono::milliseconds(timeoutMs)))                                   \
        << "still false after " << (timeoutMs) << " ms: " #condition
