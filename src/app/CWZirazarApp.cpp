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

#include <QApplication>

CWZirazarApp::CWZirazarApp(Pauses pauses) : CWZirazarApp(pauses, CWUserPrompts::Standard()) {}

CWZirazarApp::CWZirazarApp(Pauses pauses, CWUserPrompts& prompts)
    : m_pauses(pauses), m_prompts(prompts), m_workers(std::make_unique<CWZirazarWorkers>(m_hub)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
}

CWZirazarApp::~CWZirazarApp() {
    m_timer.stop();
    // Here no event loop runs, so no dialog is on the stack any more.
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
    m_mainWindow = new CWZirazarMainWndw(m_hub, *m_workers, m_prompts, *this);
    // The outer rectangle 100, 10 to 800, 610.
    m_mainWindow->move(100, 10);
    m_mainWindow->resize(700, 600);
    m_mainWindow->show();
    const QRect frame = m_mainWindow->frameGeometry();
    if (frame.size() != QSize(700, 600))
        m_mainWindow->resize(700 - (frame.width() - m_mainWindow->width()),
                             600 - (frame.height() - m_mainWindow->height()));
    EnterPhase(CWZirazarAppPhase::Starting);
    m_timer.start(0);
    return true;
}

CWZirazarMainWndw* CWZirazarApp::MainWindow() const {
    return m_mainWindow;
}

void CWZirazarApp::EnterPhase(CWZirazarAppPhase phase) {
    m_phase = phase;
    if (m_mainWindow) m_mainWindow->OnPhaseChanged(phase);
}

void CWZirazarApp::OnWorkersReady() {
    if (m_phase == CWZirazarAppPhase::Starting) EnterPhase(CWZirazarAppPhase::Ready);
}

bool CWZirazarApp::BeginRelay() {
    if (m_phase != CWZirazarAppPhase::Ready) return false;
    EnterPhase(CWZirazarAppPhase::RelayingSettings);
    return true;
}

void CWZirazarApp::EndRelay() {
    if (m_phase == CWZirazarAppPhase::RelayingSettings) EnterPhase(CWZirazarAppPhase::Ready);
}

void CWZirazarApp::Shutdown() {
    if (m_phase == CWZirazarAppPhase::ShuttingDown || m_phase == CWZirazarAppPhase::Ended) return;
    // A relay still running stops where it is: the workers quit before their step comes.
    EnterPhase(CWZirazarAppPhase::ShuttingDown);
    m_nextWorker = 0;
    m_timer.start(0);
}

void CWZirazarApp::Step() {
    if (m_phase == CWZirazarAppPhase::Starting)
        StartNextWorker();
    else if (m_phase == CWZirazarAppPhase::ShuttingDown && m_nextWorker < kWorkerCount)
        QuitNextWorker();
    else if (m_phase == CWZirazarAppPhase::ShuttingDown)
        Close();
}

void CWZirazarApp::StartNextWorker() {
    if (m_nextWorker >= kWorkerCount) return;
    // A worker that cannot start is not retried; it never reports ready.
    m_workers->Thread(m_nextWorker++).Start();
    if (m_nextWorker < kWorkerCount) m_timer.start(m_pauses.betweenStarts);
}

void CWZirazarApp::QuitNextWorker() {
    try {
        m_workers->Thread(m_nextWorker).GetQueue().PutMessage(MsgQuit);
    } catch (const CHError&) {
        // A worker that never started or has already ended needs no quit.
    }
    ++m_nextWorker;
    m_timer.start(m_nextWorker == kWorkerCount ? m_pauses.afterLastQuit : m_pauses.afterQuit);
}

void CWZirazarApp::Close() {
    // Nothing from the workers opens a dialog any more, and the dialogs open now are closed.
    m_hub.SetMainWindow(nullptr);
    m_hub.UnregisterAllViews();
    if (m_mainWindow) m_mainWindow->CloseDialogs();
    if (QApplication::activeModalWidget()) {
        // A modal window that is no dialog, or one opened by the code a closed dialog returned
        // to: look again a moment later.
        m_timer.start(10);
        return;
    }
    // A dialog closed just now still has its own event loop on the stack, below this step;
    // deleteLater waits until that loop has returned, so no dialog is deleted under it.
    if (m_mainWindow) m_mainWindow->deleteLater();
    EnterPhase(CWZirazarAppPhase::Ended);
    QCoreApplication::quit();
}
