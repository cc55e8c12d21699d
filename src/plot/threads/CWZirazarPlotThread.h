#pragma once

#include "bridge/CWWindowWorker.h"
#include "plot/CWZirazarPlotWndw.h"

#include <map>
#include <memory>

// The worker thread of one response window: it owns the window (its plot, image and data),
// serves the window's parameters and private messages, turns the view's input into the
// window's mouse, key and command calls, asks the view for the dialogs of the commands and
// publishes the image with the window's state after every change.
class CWZirazarPlotThread : public CWWindowWorker, public CWPlotWindowHost {
public:
    // The window starts hidden at (150, 150)-(550, 550).
    CWZirazarPlotThread(CWWindowHub& hub, const CWZirazarPlotWindowKind& kind);
    ~CWZirazarPlotThread() override;

    // Dialog kinds this worker asks its view for.
    enum DialogKind : int {
        DialogAxesLimits = CWDialogRequest::Custom, // values: CHAxesLimitsDialog::ToNumbers
        DialogPrint = CWDialogRequest::Custom + 1,  // picture: the plot for the printer
    };
    // Document name of a printed plot.
    static constexpr const char* kPrintDocumentName = "Redizer Avez";

    // CWPlotWindowHost (worker thread).
    bool IsWindowVisible() const override { return CWWindowWorker::IsWindowVisible(); }
    void ShowWindow(bool show) override { CWWindowWorker::ShowWindow(show); }
    void PlaceWindow(const CHRect& rect) override { CWWindowWorker::PlaceWindow(rect); }
    CHRect GetWindowRect() const override { return CWWindowWorker::GetWindowRect(); }
    void SetMainClientArea(const CHRect& area) override { CWWindowWorker::SetMainClientArea(area); }

protected:
    const char* GetClassName() const override { return m_kind.threadClass; }
    void OnCreateWindow() override;
    QImage RenderClient() override;
    void OnClientResized() override;
    void OnMsgGetParam(CWGetSetData& request) override;
    void OnMsgSetParam(CWGetSetData& request) override;
    void OnMsgSetParamNoWait(CWGetSetData& request) override;
    void OnMsgSaveSettings(CHAppSettings& settings) override;
    void OnMsgRecallSettings(CHAppSettings& settings) override;
    void OnWorkerMessage(const CWThreadMessage& message) override;
    void OnViewMouse(int kind, const CWViewMouse& mouse) override;
    void OnViewKey(const CWViewKey& key) override;
    void OnViewCommand(int commandId) override;
    void OnViewDialogResult(const CWDialogResult& result) override;

private:
    // Copies the window's state into the published state and publishes a new frame when the
    // picture or the state changed.
    void PublishChanges();
    void UpdateMenuAndButtons();
    void Ask(int command, CWDialogRequest request);

    const CWZirazarPlotWindowKind& m_kind;
    std::unique_ptr<CWZirazarPlotWndw> m_window;
    std::uint64_t m_publishedFrame = 0;
    std::map<int, int> m_pendingDialogs; // request id -> the command that asked
};

// The four threads.
class CWZirazarPlotAnalogThread : public CWZirazarPlotThread {
public:
    explicit CWZirazarPlotAnalogThread(CWWindowHub& hub)
        : CWZirazarPlotThread(hub, CWZirazarPlots::kAnalog) {}
};

class CWZirazarPlotDigitalThread : public CWZirazarPlotThread {
public:
    explicit CWZirazarPlotDigitalThread(CWWindowHub& hub)
        : CWZirazarPlotThread(hub, CWZirazarPlots::kDigital) {}
};

class CWZirazarPlotTotalThread : public CWZirazarPlotThread {
public:
    explicit CWZirazarPlotTotalThread(CWWindowHub& hub)
        : CWZirazarPlotThread(hub, CWZirazarPlots::kTotal) {}
};

class CWZirazarPlotFIRThread : public CWZirazarPlotThread {
public:
    explicit CWZirazarPlotFIRThread(CWWindowHub& hub)
        : CWZirazarPlotThread(hub, CWZirazarPlots::kFIR) {}
};
