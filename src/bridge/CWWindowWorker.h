#pragma once

#include "bridge/CWViewInput.h"
#include "bridge/CWWindowState.h"
#include "bridge/CWWorkerRequests.h"
#include "core/CHRect.h"
#include "core/CWUIThread.h"
#include "plot/CWOffScreenDC.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

class CWWindowHub;

// Base of a worker that owns a window: everything of the window but the on-screen widget lives
// here, in the worker thread. The worker draws its client area into an off-screen image and
// publishes it with a copy of its state (CWWindowFrame); its view on the main thread (CWWorkerView)
// shows the newest frame and sends the user's input back as CWViewMessageKind messages, which
// this class turns into the virtual calls below. Nothing here waits for the main thread.
class CWWindowWorker : public CWUIThread {
public:
    // The window starts hidden at initialRect (work-area coordinates). Its background is the
    // colour the hub took from the main thread's palette.
    CWWindowWorker(CWWindowHub& hub, std::string title, const CHRect& initialRect);

protected:
    // ----- what a subclass provides (all run in the worker thread) -----

    // Creates the window's own objects; runs in InitInstance after the surface exists, before
    // the first frame is published.
    virtual void OnCreateWindow() {}
    // Paints the whole client area into image (already at the client size and cleared).
    virtual void DrawClient(QImage& image);
    // The picture of the client area for the next frame: by default the worker's surface,
    // cleared and painted by DrawClient. A window that keeps a picture of its own returns that
    // one instead; it is handed on shared, never copied.
    virtual QImage RenderClient();
    // Input from the view; kind is one of the mouse kinds of CWViewMessageKind.
    virtual void OnViewMouse(int kind, const CWViewMouse& mouse);
    virtual void OnViewKey(const CWViewKey& key);
    // A context-menu item or tool-bar button was chosen.
    virtual void OnViewCommand(int commandId);
    // The answer to RequestDialog.
    virtual void OnViewDialogResult(const CWDialogResult& result);
    // The client size changed (the redraw follows).
    virtual void OnClientResized() {}
    // Private kinds of the worker (7 to 99); by default "Unhandled message in thread queue.".
    virtual void OnWorkerMessage(const CWThreadMessage& message);

    // ----- what a subclass calls (worker thread only) -----

    // Draws the client area and publishes it.
    void Redraw();
    // Publishes the state with the last picture, without drawing (a check mark changed).
    void Publish();
    // The state published with every frame; change it, then Publish or Redraw.
    CWWindowState& State() { return m_state; }
    const CWWindowState& State() const { return m_state; }
    bool IsWindowVisible() const { return m_state.visible; }
    // Shows or hides the window (nothing when it already is); showing redraws.
    void ShowWindow(bool show);
    // Moves and sizes the window (outer rectangle, work-area coordinates) within the main
    // client area's limits (CHWindowPlacement).
    void PlaceWindow(const CHRect& windowRect);
    const CHRect& GetWindowRect() const { return m_state.windowRect; }
    void SetMainClientArea(const CHRect& area) { m_mainClientArea = area; }
    const CHRect& GetMainClientArea() const { return m_mainClientArea; }
    QSize GetClientSize() const { return {m_surface.GetWidth(), m_surface.GetHeight()}; }
    // Asks the view for a dialog; the answer arrives later in OnViewDialogResult with the
    // returned requestId.
    int RequestDialog(CWDialogRequest request);
    // Has the view put the picture on the clipboard.
    void PutOnClipboard(CWClipboardPicture picture);

    // Runs OnCreateWindow and publishes the first (hidden) frame. A subclass that overrides it
    // calls this first.
    void InitInstance() override;

private:
    void OnPrivateMessage(const CWThreadMessage& message) final;
    void OnGeometry(const CWThreadMessage& message);
    // The worker itself has shown, hidden or placed the window: the view follows.
    void MarkPlaced();
    template <class T> static const T& PayloadOf(const CWThreadMessage& message);

    CWWindowHub& m_hub;
    CWWindowState m_state;
    CWOffScreenDC m_surface;
    QImage m_clientImage; // the picture of the last frame
    CHRect m_mainClientArea;
    std::uint64_t m_serial = 0;
    int m_lastRequestId = 0;
};
