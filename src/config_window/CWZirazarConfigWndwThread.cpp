#include "config_window/CWZirazarConfigWndwThread.h"

#include "config_window/CWZirazarConfigWndw.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"

#include <QPainter>

#include <algorithm>

CWZirazarConfigWndwThread::CWZirazarConfigWndwThread(CWWindowHub& hub)
    : CWWindowWorker(hub, "Baseband Configuration", CHRect{100, 100, 500, 500}) {}

CWZirazarConfigWndwThread::~CWZirazarConfigWndwThread() {
    Stop();
}

CWZirazarConfigWndw& CWZirazarConfigWndwThread::Window() {
    if (!m_window) throw CHError(CHError::kNullInput);
    return *m_window;
}

void CWZirazarConfigWndwThread::OnCreateWindow() {
    m_window = std::make_unique<CWZirazarConfigWndw>(*this);
}

void CWZirazarConfigWndwThread::DrawClient(QImage& image) {
    if (!m_window) return;
    image.fill(Qt::white);
    m_scrollY = ClampedScroll(m_scrollY);
    QPainter painter(&image);
    m_window->DrawText(painter, m_scrollY);
}

int CWZirazarConfigWndwThread::ClampedScroll(int scrollY) {
    const int hidden = m_window ? m_window->ContentHeight() - GetClientSize().height() : 0;
    return std::clamp(scrollY, 0, std::max(hidden, 0));
}

void CWZirazarConfigWndwThread::OnViewMouse(int kind, const CWViewMouse& mouse) {
    if (kind != MsgViewWheel || !m_window) return;
    // A notch (120) scrolls three rows of text.
    const int scrollY =
        ClampedScroll(m_scrollY - mouse.wheelDelta * 3 * m_window->GetFontSize() / 120);
    if (scrollY == m_scrollY) return;
    m_scrollY = scrollY;
    Redraw();
}

void CWZirazarConfigWndwThread::OnMsgGetParam(CWGetSetData& request) {
    request.Serve("CWZirazarConfigWndw::GetParam", [&] { Window().GetParam(request); });
}

void CWZirazarConfigWndwThread::OnMsgSetParam(CWGetSetData& request) {
    bool redraw = false;
    request.Serve("CWZirazarConfigWndw::SetParam", [&] { redraw = Window().SetParam(request); });
    // After the requester was released: it need not wait for the drawing.
    if (redraw) Redraw();
}

void CWZirazarConfigWndwThread::OnMsgSetParamNoWait(CWGetSetData& request) {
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
        Window().Clear();
        Redraw();
        break;
    case MsgRedraw:
        Redraw();
        break;
    default:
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
