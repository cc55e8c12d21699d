/*
 * Runs the worker side of the Baseband Configuration window. It creates the CWZirazarConfigWndw
 * object when the frame is created, paints its text under a drawn scroll bar, and turns wheel,
 * mouse and key events into scroll moves. Parameter requests, settings and menu commands are
 * passed on through Window(), which throws while no window object exists; drawing and input
 * handlers return quietly in that case instead. Before each draw and each input event the scroll
 * bar is given the current text height, client height and font size, so it always works against
 * the text as it is now.
 */
#include "config_window/CWZirazarConfigWndwThread.h"

#include "config_window/CWZirazarConfigWndw.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"

#include <QPainter>

CWZirazarConfigWndwThread::CWZirazarConfigWndwThread(CWWindowHub& hub)
    : CWWindowWorker(hub, "Baseband Configuration", CHRect{100, 100, 500, 500}) {}

CWZirazarConfigWndwThread::~CWZirazarConfigWndwThread() {
    Stop();
}

CWZirazarConfigWndw& CWZirazarConfigWndwThread::Window() {
    // Any message that reaches the window before OnCreateWindow ran fails here with the null-input
    // error instead of dereferencing an empty pointer.
    if (!m_window) throw CHError(CHError::kNullInput);
    return *m_window;
}

void CWZirazarConfigWndwThread::OnCreateWindow() {
    m_window = std::make_unique<CWZirazarConfigWndw>(*this);
}

void CWZirazarConfigWndwThread::DrawClient(QImage& image) {
    if (!m_window) return;
    image.fill(Qt::white);
    // Done before reading Position, because the font size or the configuration may have changed
    // the text height since the last draw.
    UpdateScrollExtent();
    QPainter painter(&image);
    m_window->DrawText(painter, m_scroll.Position());
    m_scroll.Draw(painter, image.width());
}

void CWZirazarConfigWndwThread::UpdateScrollExtent() {
    // The font size serves as the height of one text line, the step for arrow keys and wheel
    // notches; 1 stands in when there is no window object.
    m_scroll.SetExtent(m_window ? m_window->ContentHeight() : 0, GetClientSize().height(),
                       m_window ? m_window->GetFontSize() : 1);
}

void CWZirazarConfigWndwThread::OnViewMouse(int kind, const CWViewMouse& mouse) {
    if (!m_window) return;
    UpdateScrollExtent();
    // Kept from before the event so that a press or release that only starts or ends a drag,
    // without moving, is still noticed below.
    const bool dragging = m_scroll.Dragging();
    bool moved = false;
    switch (kind) {
    case MsgViewWheel:
        // A notch (120) scrolls three lines.
        moved = m_scroll.ScrollBy(-mouse.wheelDelta * 3 * m_window->GetFontSize() / 120);
        break;
    case MsgViewMousePress:
        // Only the left button acts on the scroll bar; other presses are ignored.
        if (mouse.button == Qt::LeftButton)
            moved = m_scroll.Press(mouse.x, mouse.y, GetClientSize().width());
        break;
    case MsgViewMouseMove:
        moved = m_scroll.Drag(mouse.y);
        break;
    case MsgViewMouseRelease:
        // A release moves nothing, but it can end a drag, which the comparison below catches.
        m_scroll.Release();
        break;
    default:
        break;
    }
    // The thumb is drawn darker while it is held.
    if (moved || dragging != m_scroll.Dragging()) Redraw();
}

void CWZirazarConfigWndwThread::OnViewKey(const CWViewKey& key) {
    // Key releases are ignored, so each press scrolls once.
    if (!m_window || !key.press) return;
    UpdateScrollExtent();
    bool moved = false;
    switch (key.key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moved = m_scroll.ScrollLines(key.key == Qt::Key_Up ? -1 : 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moved = m_scroll.ScrollPages(key.key == Qt::Key_PageUp ? -1 : 1);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // The whole content height is as far as any position can be from either end.
        moved = m_scroll.ScrollBy(key.key == Qt::Key_Home ? -m_window->ContentHeight()
                                                          : m_window->ContentHeight());
        break;
    default:
        break;
    }
    if (moved) Redraw();
}

void CWZirazarConfigWndwThread::OnMsgGetParam(CWGetSetData& request) {
    // Any error from GetParam is handled by Serve under this name.
    request.Serve("CWZirazarConfigWndw::GetParam", [&] { Window().GetParam(request); });
}

void CWZirazarConfigWndwThread::OnMsgSetParam(CWGetSetData& request) {
    bool redraw = false;
    request.Serve("CWZirazarConfigWndw::SetParam", [&] { redraw = Window().SetParam(request); });
    // After the requester was released: it need not wait for the drawing.
    if (redraw) Redraw();
}

void CWZirazarConfigWndwThread::OnMsgSetParamNoWait(CWGetSetData& request) {
    // A no-wait request has no requester to report to; CHCallGuard only adds this name to a
    // CHError, which then propagates.
    CHCallGuard("CWZirazarConfigWndwThread::OnMsgSetParamNoWait",
                [&] { Window().SetParamNoWait(request); });
}

void CWZirazarConfigWndwThread::OnMsgSaveSettings(CHAppSettings& settings) {
    Window().SaveSettings(settings);
}

void CWZirazarConfigWndwThread::OnMsgRecallSettings(CHAppSettings& settings) {
    Window().RecallSettings(settings);
}

void CWZirazarConfigWndwThread::OnWorkerMessage(const CWThreadMessage& message) {
    switch (message.kind) {
    case MsgShow:
        ShowWindow(message.data == 1);
        break;
    case MsgClear:
        // Clear only resets the data, so the window is redrawn here to show it empty.
        Window().Clear();
        Redraw();
        break;
    case MsgRedraw:
        Redraw();
        break;
    default:
        // Kinds other than 33, 34 and 35 go to the common worker handling.
        CWWindowWorker::OnWorkerMessage(message);
    }
}

void CWZirazarConfigWndwThread::OnViewCommand(int commandId) {
    Window().OnCommand(commandId);
    Publish(); // check marks
}

void CWZirazarConfigWndwThread::OnViewDialogResult(const CWDialogResult& result) {
    Window().OnSaveImageDialog(result);
}
