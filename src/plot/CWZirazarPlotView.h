#pragma once

#include "app/CWWorkerView.h"

#include <QPoint>

#include <map>

class QAction;
class QLabel;
class QToolBar;

// The main-thread view of a plot window: the worker's picture with the tool bar of the plot
// tools, the context menu, the tool cursors, the rubber band of a zoom drag (drawn here while
// the mouse moves, never waiting for the worker), the value read-out the worker computed, and
// the dialogs of the commands (axes limits, save, print). All state comes from the frames.
class CWZirazarPlotView : public CWWorkerView {
public:
    CWZirazarPlotView(CWWindowHub& hub, CWUIThread& worker, QMdiArea& area,
                      CWUserPrompts& prompts = CWUserPrompts::Standard());

    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* ToolAction(int commandId) const;
    QLabel* ValueWindow() const { return m_valueWindow; }
    // The rubber band being drawn, canvas pixels; empty when no drag runs.
    QRect RubberBand() const;

    void PaintOverlay(QPainter& painter) override;

    // Plays a print picture the worker recorded onto device, keeping its proportions, scaled
    // to fit a 5-inch square at the device's resolution and centred on a page of pageSize
    // pixels (the painter's origin at the page's top left). False when the picture is empty.
    static bool PaintPrintPicture(const QByteArray& recorded, QPaintDevice& device, QSize pageSize);

protected:
    void OnStateChanged(const CWWindowState& previous, const CWWindowState& state) override;
    void ShowDialog(const CWDialogRequest& request) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCanvasMouse(QEvent* event);
    void UpdateCursor(QPoint canvasPoint);
    void Print(const CWDialogRequest& request);
    // One tool bar column when all buttons fit the height, else two.
    void FitToolBarColumns(int height);

    QToolBar* m_toolBar = nullptr;
    QToolBar* m_toolBar2 = nullptr;
    int m_oneColumnHeight = 0; // all buttons in one column
    bool m_twoColumns = false;
    std::map<int, QAction*> m_actions;
    QLabel* m_valueWindow = nullptr;
    bool m_dragging = false;
    int m_dragTool = 0;
    QPoint m_dragStart, m_dragEnd;
};
