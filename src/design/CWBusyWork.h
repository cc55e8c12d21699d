#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Runs a step of a tool that may take a while (a FIR design) on a thread of its own while the
// main thread shows that it is busy: a busy cursor at once and, once the step has taken half a
// second, a modal progress dialog whose Cancel sets cancel, which the step polls. Until the
// dialog shows, the user's input is held back, so no other step starts meanwhile.
namespace CWBusyWork {

// How long a step runs before it can be cancelled (ms).
inline constexpr int kProgressDelayMs = 500;

// Runs step and returns true when it finished; false when it was cancelled and stopped (its
// error is then dropped: the user asked for it). An error of a step that was not cancelled is
// rethrown here. cancel is cleared before the step starts.
bool Run(QWidget* parent, const QString& label, std::atomic<bool>& cancel,
         const std::function<void()>& step);

} // namespace CWBusyWork
