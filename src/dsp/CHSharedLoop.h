#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Shares the chunks of one loop between the calling thread and a helper thread. Chunks are
// claimed one at a time, so the caller never waits for a helper that the system has not
// scheduled: it then simply does all the chunks itself. The helper lives from Start to Stop
// (or destruction) and sleeps between loops.
class CHSharedLoop {
public:
    CHSharedLoop() = default;
    CHSharedLoop(const CHSharedLoop&) = delete;
    CHSharedLoop& operator=(const CHSharedLoop&) = delete;
    ~CHSharedLoop() { Stop(); }

    // Starts the helper; false when there is no second processor or no thread to be had.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // body(begin, end) over [0, count) in chunks of chunkSize, on both threads; returns when all
    // are done. body must not throw. Without a running helper the caller does them all.
    void Run(int count, int chunkSize, const std::function<void(int, int)>& body);

private:
    void HelperLoop(unsigned seenWake);
    // Claims and runs chunks of the current loop until none is left.
    void RunChunks();

    std::thread m_thread;
    // Loop number (high 32 bits) and next unclaimed index (low 32 bits).
    std::atomic<std::uint64_t> m_next{0xffffffffu};
    // Chunks being run by the helper.
    std::atomic<int> m_helperBusy{0};
    std::atomic<unsigned> m_wake{0};
    std::atomic<bool> m_stop{false};
    unsigned m_loop = 0;
    // Set while no loop is open (the index part all ones); read by the helper at any time.
    std::atomic<unsigned> m_count{0};
    std::atomic<unsigned> m_chunkSize{1};
    std::atomic<const std::function<void(int, int)>*> m_body{nullptr};
};
