#pragma once

#include "bridge/CWWindowWorker.h"
#include "config_window/CWTextScrollBar.h"
#include "config_window/CWZirazarConfigWndw.h"

#include <memory>

// The worker of the "Baseband Configuration" window: owns the window object, serves its queue
// (common kinds, 33 show/hide, 34 clear, 35 redraw) and hands its parameter requests to it.
class CWZirazarConfigWndwThread : public CWWindowWorker {
public:
    using enum CWZirazarConfigWndw::Message;

    explicit CWZirazarConfigWndwThread(CWWindowHub& hub);
    ~CWZirazarConfigWndwThread() override;

protected:
    const char* GetClassName() const override { return "CWZirazarConfigWndwThread"; }
    void OnCreateWindow() override;
    void DrawClient(QImage& image) override;
    void OnMsgGetParam(CWGetSetData& request) override;
    void OnMsgSetParam(CWGetSetData& request) override;
    void OnMsgSetParamNoWait(CWGetSetData& request) override;
    void OnMsgSaveSettings(CHAppSettings& settings) override;
    void OnMsgRecallSettings(CHAppSettings& settings) override;
    void OnWorkerMessage(const CWThreadMessage& message) override;
    void OnViewCommand(int commandId) override;
    void OnViewDialogResult(const CWDialogResult& result) override;
    // Text that does not fit the window scrolls with the wheel, the drawn scroll bar (drag its
    // thumb, press above or below it to page) and the keys (arrows, Page Up/Down, Home, End).
    void OnViewMouse(int kind, const CWViewMouse& mouse) override;
    void OnViewKey(const CWViewKey& key) override;

private:
    // The window acts on its own frame through the worker's protected operations.
    friend class CWZirazarConfigWndw;

    CWZirazarConfigWndw& Window();

    // Gives the scroll bar the text's and the window's heights as they are now.
    void UpdateScrollExtent();

    std::unique_ptr<CWZirazarConfigWndw> m_window;
    CWTextScrollBar m_scroll;
};
