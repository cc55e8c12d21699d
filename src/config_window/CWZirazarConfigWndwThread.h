#pragma once

#include "plot/CWWindowWorker.h"

#include <memory>

class CWZirazarConfigWndw;

// The worker of the "Baseband Configuration" window: owns the window object, serves its queue
// (common kinds, 33 show/hide, 34 clear, 35 redraw) and hands its parameter requests to it.
class CWZirazarConfigWndwThread : public CWWindowWorker {
public:
    enum Kind : int {
        MsgShow = 33,   // datum 1 shows, anything else hides
        MsgClear = 34,  // reset both configurations and redraw
        MsgRedraw = 35, // redraw
    };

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
    // The wheel scrolls text that does not fit the window.
    void OnViewMouse(int kind, const CWViewMouse& mouse) override;

private:
    // The window acts on its own frame through the worker's protected operations.
    friend class CWZirazarConfigWndw;

    CWZirazarConfigWndw& Window();

    // The scroll position limited to the text that lies below the window's bottom edge.
    int ClampedScroll(int scrollY);

    std::unique_ptr<CWZirazarConfigWndw> m_window;
    int m_scrollY = 0; // pixels of text scrolled out at the top
};
