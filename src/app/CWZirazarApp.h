#pragma once

#include "app/CWZirazarAppControl.h"
#include "bridge/CWWindowHub.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class CWUserPrompts;
class CWZirazarMainWndw;
class CWZirazarWorkers;

// The application: prepares the process-wide services, shows the main window, starts the six
// workers one after another and, when asked, quits them in order and closes. It owns the
// application's state (CWZirazarAppPhase); every pause of start-up and shutdown is a step of its
// one timer, so the main window keeps painting and answering meanwhile. Needs a QApplication;
// destroying it joins every worker thread.
class CWZirazarApp : public CWZirazarAppControl {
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
    ~CWZirazarApp() override;
    CWZirazarApp(const CWZirazarApp&) = delete;
    CWZirazarApp& operator=(const CWZirazarApp&) = delete;

    // Services, main window, then the workers' timed start. False (after showing the error) when
    // the services cannot be set up.
    bool InitInstance();

    CWZirazarMainWndw* MainWindow() const;
    CWZirazarWorkers& Workers() { return *m_workers; }
    // True once the shutdown has closed the main window.
    bool HasEnded() const { return m_phase == CWZirazarAppPhase::Ended; }

    // CWZirazarAppControl
    CWZirazarAppPhase Phase() const override { return m_phase; }
    void OnWorkersReady() override;
    bool BeginRelay() override;
    void EndRelay() override;
    void Shutdown() override;

private:
    void EnterPhase(CWZirazarAppPhase phase);
    // One step of start-up or shutdown, run by the timer.
    void Step();
    void StartNextWorker();
    void QuitNextWorker();
    // Closes the modal dialogs, then (once none is left) the main window, and ends the loop.
    void Close();

    Pauses m_pauses;
    CWUserPrompts& m_prompts;
    CWWindowHub m_hub; // first created, last destroyed: every worker posts to it
    std::unique_ptr<CWZirazarWorkers> m_workers;
    QPointer<CWZirazarMainWndw> m_mainWindow;
    CWZirazarAppPhase m_phase = CWZirazarAppPhase::Starting;
    QTimer m_timer;       // the steps of start-up and shutdown, one at a time
    int m_nextWorker = 0; // the next worker to start or to quit
};
