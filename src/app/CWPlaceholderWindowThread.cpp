/*
 * Plays an empty window worker. It paints white and answers get and set only for its visibility
 * id. No-wait sets only place the window or set the client area. It saves and recalls visibility
 * and the rectangle under its section. It handles its show and clear messages. Every id and name
 * comes from the Ids it was given.
 */
#include "app/CWPlaceholderWindowThread.h"

#include "core/CHAppSettings.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"

#include <QImage>

CWPlaceholderWindowThread::CWPlaceholderWindowThread(CWWindowHub& hub, const Ids& ids,
                                                     const CHRect& initialRect)
    : CWWindowWorker(hub, ids.title, initialRect), m_ids(ids) {}

CWPlaceholderWindowThread::~CWPlaceholderWindowThread() {
    Stop();
}

void CWPlaceholderWindowThread::DrawClient(QImage& image) {
    image.fill(Qt::white);
}

void CWPlaceholderWindowThread::OnMsgGetParam(CWGetSetData& request) {
    request.Serve("CWPlaceholderWindow::GetParam", [&] {
        // Any id other than visibilityId throws inside the served lambda.
        if (request.GetParamId() != m_ids.visibilityId) throw CHError("Unknown parameter type.");
        request.SetBool(IsWindowVisible());
    });
}

void CWPlaceholderWindowThread::OnMsgSetParam(CWGetSetData& request) {
    request.Serve("CWPlaceholderWindow::SetParam", [&] {
        if (request.GetParamId() != m_ids.visibilityId) throw CHError("Unknown parameter type.");
        ShowWindow(request.GetBool());
    });
}

// This handler is not wrapped in Serve, so an unknown id throws straight to the caller, with the
// method name as the error's second argument.
void CWPlaceholderWindowThread::OnMsgSetParamNoWait(CWGetSetData& request) {
    if (request.GetParamId() == m_ids.placeId)
        PlaceWindow(request.GetRect());
    else if (request.GetParamId() == m_ids.clientAreaId)
        SetMainClientArea(request.GetRect());
    else
        throw CHError("Unknown parameter type.", "CWPlaceholderWindow::SetParamNoWait");
}

void CWPlaceholderWindowThread::OnMsgSaveSettings(CHAppSettings& settings) {
    // Keys are the section followed by the name, so the section "PlotAnalog:" gives
    // "PlotAnalog:Visible".
    settings.SetValue(Key("Visible"), IsWindowVisible());
    settings.SetValue(Key("Window rect"), GetWindowRect());
}

void CWPlaceholderWindowThread::OnMsgRecallSettings(CHAppSettings& settings) {
    const CHAppSettings::SectionScope section(settings, m_ids.section);
    bool visible = false;
    // Without a stored "Visible", the window keeps both its place and its visibility.
    if (!settings.GetValue(Key("Visible"), visible)) return;
    CHRect rect;
    // The rectangle is applied only to a window that will be shown, so a hidden window keeps its
    // current place.
    if (visible && settings.GetValue(Key("Window rect"), rect)) PlaceWindow(rect);
    ShowWindow(visible);
}

void CWPlaceholderWindowThread::OnWorkerMessage(const CWThreadMessage& message) {
    // On showKind, data 1 shows the window and any other value hides it. On clearKind, the window
    // is redrawn white.
    if (message.kind == m_ids.showKind)
        ShowWindow(message.data == 1);
    else if (message.kind == m_ids.clearKind)
        Redraw();
    else
        CWWindowWorker::OnWorkerMessage(message);
}
