#include "app/CWZirazarApp.h"

#include "app/CWZirazarMainWndw.h"
#include "app/CWZirazarWorkers.h"
#include "core/CHAppType.h"
#include "core/CHError.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "widgets/CWErrorDlg.h"
#include "widgets/CWUserPrompts.h"

#include <QCoreApplication>
#include <QTimer>

CWZirazarApp::CWZirazarApp(Pauses pauses) : CWZirazarApp(pauses, CWUserPrompts::Standard()) {}

CWZirazarApp::CWZirazarApp(Pauses pauses, CWUserPrompts& prompts)
    : m_pauses(pauses), m_prompts(prompts), m_workers(std::make_unique<CWZirazarWorkers>(m_hub)) {}

CWZirazarApp::~CWZirazarApp() {
    delete m_mainWindow;
    // Stops (if still running) and joins the threads in start order before the hub goes.
    m_workers.reset();
}

bool CWZirazarApp::InitInstance() {
    try {
        CHAppType::Initialize();
        CWAppDirectories::Initialize();
        CWAppSettings::Initialize();
    } catch (CHError& e) {
        e.AppendToCallStack("CWZirazarApp::InitInstance");
        CWErrorDlg(e, nullptr).exec();
        return false;
    }
    m_mainWindow = new CWZirazarMainWndw(m_hub, *m_workers, m_prompts);
    m_mainWindow->SetShutdownHandler([this] { Shutdown(); });
    // The outer rectangle 100, 10 to 800, 610.
    m_mainWindow->move(100, 10);
    m_mainWindow->resize(700, 600);
    m_mainWindow->show();
    const QRect frame = m_mainWindow->frameGeometry();
    if (frame.size() != QSize(700, 600))
        m_mainWindow->resize(700 - (frame.width() - m_mainWindow->width()),
                             600 - (frame.height() - m_mainWindow->height()));

    std::vector<std::pair<std::function<void()>, int>> steps;
    for (int worker = 0; worker < kWorkerCount; ++worker)
        // A worker that cannot start is not retried; it never reports ready.
        steps.emplace_back([this, worker] { m_workers->Thread(worker).Start(); },
                           m_pauses.betweenStarts);
    RunSteps(std::move(steps));
    return true;
}

void CWZirazarApp::Shutdown() {
    if (m_shuttingDown) return;
    m_shuttingDown = true;
    std::vector<std::pair<std::function<void()>, int>> steps;
    for (int worker = 0; worker < kWorkerCount; ++worker) {
        const int pause = worker + 1 == kWorkerCount ? m_pauses.afterLastQuit : m_pauses.afterQuit;
        steps.emplace_back(
            [this, worker] {
                try {
                    m_workers->Thread(worker).GetQueue().PutMessage(MsgQuit);
                } catch (const CHError&) {
                    // A worker that never started or has already ended needs no quit.
                }
            },
            pause);
    }
    steps.emplace_back(
        [this] {
            m_mainWindow->AllowClose();
            delete m_mainWindow;
            m_mainWindow = nullptr;
            m_ended = true;
            QCoreApplication::quit();
        },
        0);
    RunSteps(std::move(steps));
}

void CWZirazarApp::RunSteps(std::vector<std::pair<std::function<void()>, int>> steps) {
    // Each step schedules the next; the hub is the timers' context, so pending steps vanish
    // with the application.
    struct Chain {
        std::vector<std::pair<std::function<void()>, int>> steps;
        std::size_t next = 0;
    };
    auto chain = std::make_shared<Chain>(Chain{std::move(steps), 0});
    QObject* context = &m_hub;
    auto runNext = std::make_shared<std::function<void()>>();
    *runNext = [chain, context, weakRun = std::weak_ptr(runNext)] {
        if (chain->next >= chain->steps.size()) return;
        auto& [step, pause] = chain->steps[chain->next++];
        const int pauseMs = pause;
        const auto self = weakRun.lock(); // alive: the timer that runs us holds it
        step();
        if (self) QTimer::singleShot(pauseMs, context, [self] { (*self)(); });
    };
    QTimer::singleShot(0, context, [runNext] { (*runNext)(); });
}
