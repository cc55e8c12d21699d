/*
 * Base of the window workers, run as a CWUIThread. It keeps a window state and an off-screen
 * surface, lets the subclass paint the client area through DrawClient, and posts each frame with a
 * copy of the state to the hub. View messages reach OnPrivateMessage and are unpacked into virtual
 * hooks that do nothing by default. Other kinds go to OnWorkerMessage, which throws unless a
 * subclass overrides it.
 */
#include "plot/CWWindowWorker.h"

#include "core/CHError.h"
#include "plot/CHWindowPlacement.h"
#include "plot/CWWindowHub.h"

#include <algorithm>
#include <utility>

CWWindowWorker::CWWindowWorker(CWWindowHub& hub, std::string title, const CHRect& initialRect)
    : CWUIThread(hub), m_hub(hub) {
    m_state.title = std::move(title);
    m_state.windowRect = initialRect;
}

void CWWindowWorker::InitInstance() {
    // Until the view reports its drawing area the window's own size stands in for it.
    m_surface.Initialize(std::max(1, m_state.windowRect.right - m_state.windowRect.left),
                         std::max(1, m_state.windowRect.bottom - m_state.windowRect.top));
    // The subclass creates its window first, then placeSerial is raised so that the first frame
    // carries a new placement.
    OnCreateWindow();
    ++m_state.placeSerial;
    Redraw();
}

void CWWindowWorker::Redraw() {
    // Clear comes before DrawClient, so a subclass that paints only part of the image leaves no
    // remains of the previous frame.
    m_surface.Clear();
    DrawClient(m_surface.GetImage());
    Publish();
}

void CWWindowWorker::Publish() {
    // The serial is raised before the post, so the first frame carries 1; each frame holds the
    // image and a copy of m_state.
    m_hub.PostFrame(GetId(), CWWindowFrame{m_surface.GetImage(), ++m_serial, m_state});
}

void CWWindowWorker::ShowWindow(bool show) {
    // Asking for the current visibility posts nothing.
    if (show == m_state.visible) return;
    m_state.visible = show;
    ++m_state.placeSerial;
    // Showing draws a fresh image; hiding only publishes the changed state.
    if (show)
        Redraw();
    else
        Publish();
}

void CWWindowWorker::PlaceWindow(const CHRect& windowRect) {
    // Constrain receives the requested rectangle, the current one and the main client area, and
    // its result replaces the window rectangle.
    m_state.windowRect =
        CHWindowPlacement::Constrain(windowRect, m_state.windowRect, m_mainClientArea);
    ++m_state.placeSerial;
    Publish();
}

int CWWindowWorker::RequestDialog(CWDialogRequest request) {
    // Ids start at 1 and rise with each request; the caller keeps the returned id to match the
    // answer.
    request.requestId = ++m_lastRequestId;
    m_hub.PostDialogRequest(GetId(), std::move(request));
    return m_lastRequestId;
}

void CWWindowWorker::PutOnClipboard(CWClipboardPicture picture) {
    m_hub.PostClipboardPicture(GetId(), std::move(picture));
}

template <class T> const T& CWWindowWorker::PayloadOf(const CWThreadMessage& message) {
    const T* payload = message.PayloadAs<T>();
    // A message without a payload, or with a payload of another type, throws instead of returning
    // a null reference.
    if (!payload) throw CHError(CHError::kNullInput);
    return *payload;
}

void CWWindowWorker::OnGeometry(const CWThreadMessage& message) {
    const auto& geometry = PayloadOf<CWViewGeometry>(message);
    // Moves and resizes both record the new outer rectangle. Only a resize to a positive size that
    // differs from the surface's size resizes the surface, calls OnClientResized and redraws.
    m_state.windowRect = geometry.windowRect;
    if (message.kind != MsgViewResize || geometry.clientWidth <= 0 || geometry.clientHeight <= 0)
        return;
    if (QSize(geometry.clientWidth, geometry.clientHeight) == GetClientSize()) return;
    m_surface.SetSize(geometry.clientWidth, geometry.clientHeight);
    OnClientResized();
    Redraw();
}

void CWWindowWorker::OnPrivateMessage(const CWThreadMessage& message) {
    switch (message.kind) {
    case MsgViewResize:
    case MsgViewMove:
        OnGeometry(message);
        break;
    case MsgViewMousePress:
    case MsgViewMouseMove:
    case MsgViewMouseRelease:
    case MsgViewDoubleClick:
    case MsgViewContextMenu:
    case MsgViewWheel:
        OnViewMouse(message.kind, PayloadOf<CWViewMouse>(message));
        break;
    case MsgViewKey:
        OnViewKey(PayloadOf<CWViewKey>(message));
        break;
    case MsgViewCommand:
        OnViewCommand(PayloadOf<CWViewCommand>(message).commandId);
        break;
    case MsgViewClose:
        // The view has hidden itself already; the worker's state follows.
        m_state.visible = false;
        Publish();
        break;
    case MsgViewDialogResult:
        OnViewDialogResult(PayloadOf<CWDialogResult>(message));
        break;
    default:
        OnWorkerMessage(message);
        break;
    }
}

void CWWindowWorker::OnViewMouse(int, const CWViewMouse&) {}

void CWWindowWorker::OnViewKey(const CWViewKey&) {}

void CWWindowWorker::OnViewCommand(int) {}

void CWWindowWorker::OnViewDialogResult(const CWDialogResult&) {}

// Kinds that reach here without a subclass override are an error, not ignored.
void CWWindowWorker::OnWorkerMessage(const CWThreadMessage&) {
    throw CHError("Unhandled message in thread queue.");
}
