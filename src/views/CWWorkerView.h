#pragma once

#include "bridge/CWViewInput.h"
#include "bridge/CWWindowHub.h"
#include "bridge/CWWindowState.h"
#include "widgets/CWUserPrompts.h"

#include <QWidget>

#include <cstddef>
#include <deque>
#include <memory>

class CWFrameCanvas;
class CWUIThread;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class QPainter;
class QTimer;
class QToolBar;
class QHBoxLayout;
class QVBoxLayout;

// The main-thread side of one worker window (CWWindowWorker): a widget inside a QMdiSubWindow
// (caption, sizing border, maximise box; closing hides it) that shows the newest frame the
// worker published and turns the user's input into messages on the worker's queue, without
// waiting. It keeps nothing of its own beyond the last frame and its state.
//
// A subclass adds a tool bar (SetToolBar), follows the state in OnStateChanged, builds its own
// context menu, shows its own dialogs and paints local overlays such as a rubber band.
class CWWorkerView : public QWidget, public CWViewReceiver {
public:
    // Registers with the hub under the worker's id; the sub-window starts hidden. The view's
    // dialogs and messages go through prompts.
    CWWorkerView(CWWindowHub& hub, CWUIThread& worker, QMdiArea& area,
                 CWUserPrompts& prompts = CWUserPrompts::Standard());
    ~CWWorkerView() override;

    // At most this much input waits in the view for room in the worker's queue.
    static constexpr std::size_t kUnsentLimit = 256;

    QMdiSubWindow* SubWindow() const { return m_subWindow; }
    CWFrameCanvas* Canvas() const { return m_canvas; }
    const CWWindowFrame& Frame() const { return m_frame; }
    int WorkerId() const { return m_workerId; }

    // Sends a command (a tool-bar button or menu item) to the worker.
    void SendCommand(int commandId);
    // Sends the answer to a dialog request.
    void SendDialogResult(std::unique_ptr<CWDialogResult> result);

    // CWViewReceiver
    void OnFrame(const CWWindowFrame& frame) override;
    void OnDialogRequest(const CWDialogRequest& request) override;
    void OnClipboardPicture(const CWClipboardPicture& picture) override;

    // Input from the canvas (canvas pixels).
    void ForwardMouse(int kind, const QMouseEvent& event);
    void ForwardKey(const QKeyEvent& event, bool press);
    void ForwardWheel(const QWheelEvent& event);
    void OnCanvasResized();
    // Painted by the canvas after the frame.
    virtual void PaintOverlay(QPainter& painter);

protected:
    // Docks a tool bar above the drawing area or, with Qt::LeftToolBarArea, upright at its left
    // edge; the drawing area shrinks by the tool bar's height or width.
    void SetToolBar(QToolBar* toolBar, Qt::ToolBarArea area = Qt::TopToolBarArea);
    // Called after a newer frame was taken, with the state it replaced.
    virtual void OnStateChanged(const CWWindowState& previous, const CWWindowState& state);
    // Fills the context menu; by default from state.contextMenu.
    virtual void BuildContextMenu(QMenu& menu, const CWWindowState& state);
    // Shows a dialog a worker asked for and sends its result. The base shows the file dialogs;
    // a subclass handles its own kinds (CWDialogRequest::Custom and up) and calls the base for
    // the rest.
    virtual void ShowDialog(const CWDialogRequest& request);
    CWUserPrompts& Prompts() const { return m_prompts; }
    // Puts a message on the worker's queue without ever waiting: while the queue is full the
    // input waits here, in order (of a stream of coalesced input only the newest), and is put
    // from the event loop as room comes. Input for a worker that has ended is dropped, and so is
    // input beyond kUnsentLimit.
    void Send(int kind, std::unique_ptr<CWThreadPayload> payload, bool coalesce = false);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct UnsentInput {
        CWThreadMessage message;
        bool coalesce = false;
    };

    // Puts the waiting input, oldest first, as far as the queue has room.
    void SendUnsent();
    void ApplyPlacement(const CWWindowState& state);
    void SendGeometry(int kind);
    void ShowContextMenu(const QPoint& globalPosition);

    CWWindowHub& m_hub;
    CWUIThread& m_worker;
    QMdiArea& m_area;
    CWUserPrompts& m_prompts;
    const int m_workerId;
    QMdiSubWindow* m_subWindow = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_row = nullptr; // a left tool bar and the canvas
    CWFrameCanvas* m_canvas = nullptr;
    QMenu* m_contextMenu = nullptr;
    CWWindowFrame m_frame;
    std::deque<UnsentInput> m_unsent;
    QTimer* m_retryTimer = nullptr;
    QRect m_lastGeometry;
    bool m_applyingPlacement = false;
};
