#include "dsp/CHSharedLoop.h"

#include <algorithm>
#include <system_error>

namespace {

// Checks before sleeping: a loop that follows closely finds the helper still awake.
constexpr int kSpinChecks = 2000;

void Relax() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

constexpr std::uint64_t kIndexMask = 0xffffffffu;

} // namespace

bool CHSharedLoop::Start() {
    if (IsRunning()) return true;
    if (std::thread::hardware_concurrency() < 2) return false;
    m_stop.store(false);
    try {
        // The helper starts from the current wake count, so that a loop begun before it runs
        // is still seen.
        const unsigned seen = m_wake.load();
        m_thread = std::thread([this, seen] { HelperLoop(seen); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CHSharedLoop::Stop() {
    if (!IsRunning()) return;
    m_stop.store(true);
    m_wake.fetch_add(1);
    m_wake.notify_one();
    m_thread.join();
}

void CHSharedLoop::Run(int count, int chunkSize, const std::function<void(int, int)>& body) {
    if (!IsRunning()) {
        body(0, count);
        return;
    }
    // A claimed chunk belongs to the loop whose number is in m_next; these change only while no
    // loop is open and the helper holds no chunk (all atomics sequentially consistent).
    m_body.store(&body);
    m_count.store(static_cast<unsigned>(count));
    m_chunkSize.store(static_cast<unsigned>(std::max(chunkSize, 1)));
    ++m_loop;
    m_next.store(static_cast<std::uint64_t>(m_loop) << 32);
    m_wake.fetch_add(1);
    m_wake.notify_one();
    RunChunks();
    for (int busy = m_helperBusy.load(); busy != 0; busy = m_helperBusy.load())
        m_helperBusy.wait(busy);
    m_next.store(kIndexMask);
}

void CHSharedLoop::RunChunks() {
    for (;;) {
        std::uint64_t next = m_next.load();
        const auto begin = static_cast<unsigned>(next & kIndexMask);
        const unsigned count = m_count.load();
        if (begin >= count) return;
        const unsigned end = std::min(begin + m_chunkSize.load(), count);
        if (!m_next.compare_exchange_weak(next, (next & ~kIndexMask) | end)) continue;
        (*m_body.load())(static_cast<int>(begin), static_cast<int>(end));
    }
}

void CHSharedLoop::HelperLoop(unsigned seenWake) {
    for (;;) {
        for (int i = 0; i < kSpinChecks && m_wake.load() == seenWake; ++i)
            Relax();
        m_wake.wait(seenWake);
        seenWake = m_wake.load();
        if (m_stop.load()) return;
        // Busy before the claim: the caller cannot finish the loop and reuse its fields while
        // a claimed chunk runs here.
        m_helperBusy.fetch_add(1);
        RunChunks();
        m_helperBusy.fetch_sub(1);
        m_helperBusy.notify_one();
    }
}
