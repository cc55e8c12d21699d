/*
 * Runs the analysis session on the worker thread and advances a run one Execute per
 * MsgSessionContinue that the thread posts to itself. Get and set requests reach the session under
 * a call guard. Before each step, waiting requests are answered first and a waiting cancel ends
 * the run. m_busy follows the run so that other threads can read it through IsBusy.
 */
#include "analysis/CWZirazarAnalysisSessionThread.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"

CWZirazarAnalysisSessionThread::CWZirazarAnalysisSessionThread(CWMainWindowLink& mainWindow,
                                                               const CWResponseTargets& targets)
    : CWUIThread(mainWindow), m_targets(targets) {}

// Stopping here, in the destructor body, ends the thread while m_session and m_targets still
// exist, because members are destroyed only after the body.
CWZirazarAnalysisSessionThread::~CWZirazarAnalysisSessionThread() {
    Stop();
}

void CWZirazarAnalysisSessionThread::InitInstance() {
    m_session = std::make_unique<CWZirazarAnalysisSession>(m_targets);
}

void CWZirazarAnalysisSessionThread::OnMsgGetParam(CWGetSetData& request) {
    CHCallGuard("CWZirazarAnalysisSessionThread::OnMsgGetParam",
                [&] { m_session->GetParam(&request); });
}

void CWZirazarAnalysisSessionThread::OnMsgSetParam(CWGetSetData& request) {
    CHCallGuard("CWZirazarAnalysisSessionThread::OnMsgSetParam",
                [&] { m_session->SetParam(&request); });
}

void CWZirazarAnalysisSessionThread::OnMsgSaveSettings(CHAppSettings& settings) {
    m_session->SaveSettings(settings);
}

void CWZirazarAnalysisSessionThread::OnMsgRecallSettings(CHAppSettings& settings) {
    m_session->RecallSettings(settings);
}

void CWZirazarAnalysisSessionThread::OnPrivateMessage(const CWThreadMessage& message) {
    switch (message.kind) {
    case MsgSessionStart:
        OnMsgSessionStart();
        break;
    // Accepted and dropped, so it never reaches the base class.
    case MsgSessionIgnored:
        break;
    case MsgSessionContinue:
        OnMsgSessionContinue();
        break;
    case MsgSessionCancel:
        OnMsgSessionCancel();
        break;
    // Every kind other than the four session messages goes to the base handling.
    default:
        CWUIThread::OnPrivateMessage(message);
        break;
    }
}

void CWZirazarAnalysisSessionThread::RemovePending(int kind) {
    // Each check with true takes a matching message out, so the loop ends only when none of that
    // kind is left.
    while (GetQueue().IsMessageInQueue(kind, true)) {
    }
}

void CWZirazarAnalysisSessionThread::OnMsgSessionStart() {
    CHCallGuard("CWZirazarAnalysisSessionThread::OnMsgSessionStart", [&] {
        // Clearing the old Start, Continue and Cancel messages leaves exactly one chain of
        // Continue messages, so two chains cannot step the same run twice.
        RemovePending(MsgSessionStart);
        RemovePending(MsgSessionContinue);
        RemovePending(MsgSessionCancel); // meant for a run before this one
        m_busy = true;
        m_session->SetStatus(CWZirazarAnalysisSession::StatusStart);
        PostToSelf(MsgSessionContinue);
    });
}

void CWZirazarAnalysisSessionThread::OnMsgSessionCancel() {
    // Dropping the queued step ends the chain, and the run is left idle and not busy.
    RemovePending(MsgSessionContinue);
    m_session->SetStatus(CWZirazarAnalysisSession::StatusIdle);
    m_busy = false;
}

void CWZirazarAnalysisSessionThread::OnMsgSessionContinue() {
    CHCallGuard("CWZirazarAnalysisSessionThread::OnMsgSessionContinue", [&] {
        // Other Continue messages are dropped, so this one is the only step in flight.
        RemovePending(MsgSessionContinue);
        // Requests waiting now are answered before the next step.
        if (GetQueue().IsMessageInQueue(MsgGetParam, false) ||
            GetQueue().IsMessageInQueue(MsgSetParam, false)) {
            // Posting again puts the step behind the waiting requests, so they are served before
            // it.
            PostToSelf(MsgSessionContinue);
            return;
        }
        // A cancel waiting behind this step stops the run before the step.
        if (GetQueue().IsMessageInQueue(MsgSessionCancel, true)) {
            OnMsgSessionCancel();
            return;
        }
        try {
            // The IsIdle check also stops the chain when Execute ended in an error, because an
            // error sets the session idle.
            if (m_session->Execute() && !m_session->IsIdle()) {
                PostToSelf(MsgSessionContinue);
                return;
            }
        } catch (...) {
            // Cleared before rethrowing, so IsBusy does not stay true after a failed step.
            m_busy = false;
            throw;
        }
        // When no further step follows, busy is taken from whether the session is idle.
        m_busy = !m_session->IsIdle();
    });
}
