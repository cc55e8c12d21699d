#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// What a monkey run tells when it fails: the seed and the last actions. Kept in fixed memory so
// that a signal handler or a sanitizer's death callback can print it.
namespace MonkeyReport {

// Installs the handlers that print the report when the process dies (abort, an uncaught
// exception, a fault, a sanitizer report) and starts the watchdog: with no action for hangAfter
// the report is printed and the process aborted.
void Install(std::chrono::seconds hangAfter);

// The seed the actions now come from.
void SetSeed(std::uint64_t seed);
// Records an action (kept: the last 48) and feeds the watchdog.
void Record(const std::string& action);
// Feeds the watchdog without recording (a long step that is still progressing).
void Alive();

// Prints the report with reason and ends the process with status 1.
[[noreturn]] void Fail(const std::string& reason);

} // namespace MonkeyReport
