/*
 * Paints the owning view's latest frame with the view's overlay on top. It passes mouse, wheel and
 * key input to the view, which holds the frame and forwards the input.
 */
#include "app/CWFrameCanvas.h"

#include "app/CWWorkerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

CWFrameCanvas::CWFrameCanvas(CWWorkerView& view) : QWidget(&view), m_view(view) {
    // Strong focus lets the canvas receive key events. Mouse tracking sends move events without a
    // pressed button, so MsgViewMouseMove also goes out while the pointer only hovers.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The frame covers the whole area; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWFrameCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& image = m_view.Frame().image;
    // Until the worker has drawn at a new size the last frame stays, the rest white.
    painter.fillRect(rect(), Qt::white);
    if (!image.isNull()) painter.drawImage(0, 0, image);
    // The overlay is painted last, so it lies over the frame.
    m_view.PaintOverlay(painter);
}

void CWFrameCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handling runs first, then the view learns about the new size.
    m_view.OnCanvasResized();
}

void CWFrameCanvas::mousePressEvent(QMouseEvent* event) {
    m_view.ForwardMouse(MsgViewMousePress, *event);
}

void CWFrameCanvas::mouseMoveEvent(QMouseEvent* event) {
    m_view.ForwardMouse(MsgViewMouseMove, *event);
}

void CWFrameCanvas::mouseReleaseEvent(QMouseEvent* event) {
    m_view.ForwardMouse(MsgViewMouseRelease, *event);
}

void CWFrameCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    m_view.ForwardMouse(MsgViewDoubleClick, *event);
}

void CWFrameCanvas::wheelEvent(QWheelEvent* event) {
    m_view.ForwardWheel(*event);
}

void CWFrameCanvas::keyPressEvent(QKeyEvent* event) {
    // true marks a press and false a release.
    m_view.ForwardKey(*event, true);
}

void CWFrameCanvas::keyReleaseEvent(QKeyEvent* event) {
    m_view.ForwardKey(*event, false);
}
