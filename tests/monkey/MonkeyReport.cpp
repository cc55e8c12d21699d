/*
 * Keeps the seed, a count and a ring of the last 48 recorded actions in static memory, and prints
 * them once to standard error when the run fails. The report can come from a fatal signal, a Qt
 * fatal message, a sanitizer hook, an explicit Fail, or a detached watchdog thread that sees the
 * heartbeat stop for longer than the time given to Install. Install must run first; after that
 * Record fills the next ring slot and bumps the heartbeat, and Alive only bumps it. g_printed
 * makes sure that when several of these paths fire, only the first one prints.
 */
#include "MonkeyReport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define MONKEY_SANITIZED 1
#endif

namespace {

// Number of ring slots: action i (counted from 0) lives in slot i % 48, so a new action overwrites
// the one recorded 48 actions before it.
constexpr int kHistory = 48;
// Record truncates each line to 199 characters plus the terminator.
constexpr int kLineLength = 200;

char g_lines[kHistory][kLineLength];
// Total actions recorded so far, which is also the index of the next slot to fill.
std::atomic<long long> g_count{0};
std::atomic<std::uint64_t> g_seed{0};
// Bumped by Record and Alive; the watchdog only checks whether it has changed, never its value.
std::atomic<long long> g_heartbeat{0};
std::atomic<bool> g_printed{false};

// Uses raw write() so it can run inside a signal handler; short writes and errors are dropped.
void Write(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Async-signal-safe: only write() and fixed buffers.
void PrintReport(const char* reason) {
    // exchange returns the previous value, so only the first caller prints. For example, an abort
    // that comes after a Qt fatal message reaches OnSignal, finds true here and returns.
    if (g_printed.exchange(true)) return;
    char line[kLineLength + 64];
    std::snprintf(line, sizeof line, "\nmonkey: FAILED (%s) with seed %llu after %lld actions\n",
                  reason, static_cast<unsigned long long>(g_seed.load()), g_count.load());
    Write(line);
    Write("monkey: the last actions, oldest first:\n");
    const long long count = g_count.load();
    // The loop starts 48 back when more than 48 actions were recorded. With count 100 it prints
    // actions 52..99, which are slots 4..47 and then 0..3, oldest first; with count 10 it prints
    // 0..9.
    for (long long i = count > kHistory ? count - kHistory : 0; i < count; ++i) {
        Write("  ");
        Write(g_lines[i % kHistory]);
        Write("\n");
    }
    std::snprintf(line, sizeof line, "monkey: replay with: scripts/monkey 0 %llu\n",
                  static_cast<unsigned long long>(g_seed.load()));
    Write(line);
}

// After printing, the handler restores the default action and raises the signal again, so the
// process still dies with that signal's status.
void OnSignal(int signal) {
    PrintReport(strsignal(signal));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Qt's warnings of the headless platform ("does not support raise()") would bury the report.
void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Warnings and debug output are dropped entirely. Only critical and fatal messages are
    // printed, and only a fatal one also prints the report.
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    if (type == QtFatalMsg) PrintReport("Qt fatal error");
}

// ZIRAZAR_MONKEY_TRACE=1 prints every action as it is taken.
const bool g_trace = std::getenv("ZIRAZAR_MONKEY_TRACE") != nullptr;

} // namespace

#ifdef MONKEY_SANITIZED
// Called by the sanitizers as a report starts (AddressSanitizer) or is printed (the undefined
// behaviour checker, whose end of the process runs no death callback).
extern "C" void __asan_on_error() {
    PrintReport("AddressSanitizer report below");
}
extern "C" void __ubsan_on_report() {
    PrintReport("undefined behaviour report above");
}
#endif

namespace MonkeyReport {

// The SIGABRT handler is always installed. Under a sanitizer, faults are left to the sanitizer,
// which reports them itself and then calls the death callback.
void Install(std::chrono::seconds hangAfter) {
    std::signal(SIGABRT, OnSignal);
#ifdef MONKEY_SANITIZED
    // The sanitizer prints its own report of a fault, then calls this.
    __sanitizer_set_death_callback([] { PrintReport("sanitizer report above"); });
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, OnSignal);
#endif
    qInstallMessageHandler(OnQtMessage);
    // Checks once a second, so a hang is reported at the first check more than hangAfter after the
    // last change it noticed. With hangAfter of 60 s, that means roughly 60 to 61 s of silence.
    std::thread([hangAfter] {
        // Starts at -1, which the heartbeat never equals, so the first check always counts as
        // progress and starts the clock.
        long long seen = -1;
        auto still = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long long beat = g_heartbeat.load();
            const auto now = std::chrono::steady_clock::now();
            if (beat != seen) {
                seen = beat;
                still = now;
            } else if (now - still > hangAfter) {
                PrintReport("hang: no action for the watchdog's time");
                // Where every thread waits, when a debugger is at hand.
                const std::string stacks = "command -v gdb >/dev/null && gdb -p " +
                                           std::to_string(getpid()) +
                                           " -batch -ex 'thread apply all bt 30' 1>&2";
                // The exit status is ignored: without gdb the command prints nothing and the abort
                // still follows.
                static_cast<void>(std::system(stacks.c_str()));
                // The abort raises SIGABRT, and OnSignal then finds the report already printed.
                std::abort();
            }
        }
    }).detach();
}

void SetSeed(std::uint64_t seed) {
    g_seed = seed;
}

void Record(const std::string& action) {
    const long long n = g_count.load();
    // Lines are numbered from 1: the first action recorded becomes "#1 ...".
    std::snprintf(g_lines[n % kHistory], kLineLength, "#%lld %s", n + 1, action.c_str());
    // The count advances only after the slot is written, so a report never lists a slot that has
    // not been filled yet.
    g_count = n + 1;
    if (g_trace) std::printf("%s\n", g_lines[n % kHistory]);
    Alive();
}

void Alive() {
    ++g_heartbeat;
}

void Fail(const std::string& reason) {
    PrintReport(reason.c_str());
    // _Exit ends the process at once with status 1, without running atexit handlers or static
    // destructors.
    std::_Exit(1);
}

} // namespace MonkeyReport
