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
    if (!m_window) throw CHError(CHError::kNullInput);
    return *m_window;
}

void CWZirazarConfigWndwThread::OnCreateWindow() {
    m_window = std::make_unique<CWZirazarConfigWndw>(*this);
}

void CWZirazarConfigWndwThread::DrawClient(QImage& image) {
    if (!m_window) return;
    image.fill(Qt::white);
    QPainter painter(&image);
    m_window->DrawText(painter);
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
