#pragma once

#include <QWidget>

class CWWorkerView;

// The drawing area of a worker window's view: paints the newest frame and hands the user's
// mouse and key input to the view, which sends it to the worker.
class CWFrameCanvas : public QWidget {
public:
    explicit CWFrameCanvas(CWWorkerView& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CWWorkerView& m_view;
};
