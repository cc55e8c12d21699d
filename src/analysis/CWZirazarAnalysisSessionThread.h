#pragma once

#include "analysis/CWZirazarAnalysisSession.h"
#include "core/CWUIThread.h"
#include "design/CWResponseTargets.h"

#include <atomic>
#include <memory>

// The worker that owns the analysis session: answers get and set requests for its parameters
// and drives its steps with MsgSessionStart and MsgSessionContinue, answering requests that
// arrive during a run between two steps.
class CWZirazarAnalysisSessionThread : public CWUIThread {
public:
    CWZirazarAnalysisSessionThread(CWMainWindowLink& mainWindow, const CWResponseTargets& targets);
    ~CWZirazarAnalysisSessionThread() override;

    // True from the start of a run until it ended (done, failed or cancelled); any thread.
    bool IsBusy() const { return m_busy.load(); }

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
    void OnMsgSessionCancel();
    // Takes every waiting message of this kind out of the queue.
    void RemovePending(int kind);

    CWResponseTargets m_targets;
    std::unique_ptr<CWZirazarAnalysisSession> m_session; // worker thread only
    std::atomic<bool> m_busy{false};
};
