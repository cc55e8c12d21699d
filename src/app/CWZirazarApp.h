#pragma once

#include "bridge/CWWindowHub.h"

#include <functional>
#include <memory>
#include <vector>

class CWUserPrompts;
class CWZirazarMainWndw;
class CWZirazarWorkers;
class QTimer;

// The application: prepares the process-wide services, shows the main window, starts the six
// workers one after another and, when the main window asks, quits them in order and closes.
// Every pause is a timer, so the main window keeps painting and answering meanwhile. Needs a
// QApplication; destroying it joins every worker thread.
class CWZirazarApp {
public:
    // The pauses of start-up and shutdown, in milliseconds.
    struct Pauses {
        int betweenStarts = 250;
        int afterQuit = 100;
        int afterLastQuit = 500;
    };

    CWZirazarApp() : CWZirazarApp(Pauses{}) {}
    explicit CWZirazarApp(Pauses pauses);
    // prompts: the message boxes and file dialogs of the tools (tests answer them themselves).
    CWZirazarApp(Pauses pauses, CWUserPrompts& prompts);
    ~CWZirazarApp();
    CWZirazarApp(const CWZirazarApp&) = delete;
    CWZirazarApp& operator=(const CWZirazarApp&) = delete;

    // Services, main window, then the workers' timed start. False (after showing the error) when
    // the services cannot be set up.
    bool InitInstance();
    // Quits the workers in order, destroys the main window and ends the event loop; runs once.
    void Shutdown();

    CWZirazarMainWndw* MainWindow() const { return m_mainWindow; }
    CWZirazarWorkers& Workers() { return *m_workers; }
    // True once the shutdown has destroyed the main window.
    bool HasEnded() const { return m_ended; }

private:
    // Runs the steps one after another, each followed by its pause.
    void RunSteps(std::vector<std::pair<std::function<void()>, int>> steps);

    Pauses m_pauses;
    CWUserPrompts& m_prompts;
    CWWindowHub m_hub; // first created, last destroyed: every worker posts to it
    std::unique_ptr<CWZirazarWorkers> m_workers;
    CWZirazarMainWndw* m_mainWindow = nullptr;
    bool m_shuttingDown = false;
    bool m_ended = false;
};
