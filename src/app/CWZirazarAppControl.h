#pragma once

// The states of the application, in the order it passes through them (a relay returns to
// Ready).
enum class CWZirazarAppPhase {
    Starting,         // the main window is shown, the workers are being started
    Ready,            // every worker has reported ready: commands and tools work
    RelayingSettings, // a settings relay passes the settings from worker to worker
    ShuttingDown,     // the workers are told to quit, one after another
    Ended,            // the main window is closed and the event loop told to end
};

// The one owner of the application's state, as the main window sees it: it asks before it
// starts a relay and reports what it cannot know itself.
class CWZirazarAppControl {
public:
    virtual ~CWZirazarAppControl() = default;

    virtual CWZirazarAppPhase Phase() const = 0;
    // Every worker has reported ready: Starting becomes Ready.
    virtual void OnWorkersReady() = 0;
    // Ready becomes RelayingSettings and the result is true; in any other state (a relay running
    // already, starting, shutting down) nothing changes and the relay must not start.
    virtual bool BeginRelay() = 0;
    // The relay has ended (its last step, or a step that failed): back to Ready.
    virtual void EndRelay() = 0;
    // Starts the shutdown ("Exit", the close box); later calls change nothing.
    virtual void Shutdown() = 0;
};
