#pragma once

#include "analysis/CWZirazarAnalysisSession.h"
#include "core/CWUIThread.h"
#include "design/CWResponseTargets.h"

#include <memory>

// The worker that owns the analysis session: answers get and set requests for its parameters
// and drives its steps with MsgSessionStart and MsgSessionContinue, answering requests that
// arrive during a run between two steps.
class CWZirazarAnalysisSessionThread : public CWUIThread {
public:
    CWZirazarAnalysisSessionThread(CWMainWindowLink& mainWindow, const CWResponseTargets& targets);
    ~CWZirazarAnalysisSessionThread() override;

protected:
    const char* GetClassName() const override { return "CWZirazarAnalysisSessionThread"; }
    void InitInstance() override;
    void OnMsgGetParam(CWGetSetData& request) override;
    void OnMsgSetParam(CWGetSetData& request) override;
    void OnMsgSaveSettings(CHAppSettings& settings) override;
    void OnMsgRecallSettings(CHAppSettings& settings) override;
    void OnPrivateMessage(const CWThreadMessage& message) override;

private:
    void OnMsgSessionStart();
    void OnMsgSessionContinue();
    // Takes every waiting message of this kind out of the queue.
    void RemovePending(int kind);

    CWResponseTargets m_targets;
    std::unique_ptr<CWZirazarAnalysisSession> m_session; // worker thread only
};
