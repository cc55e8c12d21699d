/*
 * Builds the main-thread view of a plot window on top of CWWorkerView. A fixed button table
 * becomes the tool bar, whose actions send command ids to the worker, and each published frame
 * then sets which buttons are checked or enabled and what the value read-out shows. An event
 * filter on the canvas does two jobs: on resize it splits the buttons into two columns when
 * needed, and it tracks zoom drags locally so the rubber band is painted without a round trip.
 * Axes-limits and print requests from the worker open dialogs here, and the answers go back tagged
 * with the request id.
 */
#include "plot/CWZirazarPlotView.h"

#include "app/CWFrameCanvas.h"
#include "plot/CWPlot2DLimitsDlg.h"
#include "plot/CWPlotToolIcons.h"
#include "plot/CWZirazarPlotThread.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>

namespace {

using Tool = CWPlot2DToolWndw;

// One tool bar entry; an id of 0 makes a separator, and its text and flag are not read.
struct Button {
    int id; // 0: separator
    const char* text;
    bool checkable;
};
// Tool bar 216 (tool sets 0 and 1) and 219 (sets 2 and 3).
constexpr Button kToolbar216[] = {
    {Tool::CmdLocationTool, "Location Tool", true},
    {0, "", false},
    {Tool::CmdVerticalZoomTool, "Vertical Axis Zoom Tool", true},
    {Tool::CmdHorizontalZoomTool, "Horizontal Axis Zoom Tool", true},
    {Tool::CmdBothZoomTool, "Both Axes Zoom Tool", true},
    {Tool::CmdAxesLimits, "Axes Limits...", false},
    {Tool::CmdLockVerticalScale, "Lock Vertical Axis Scale", true},
    {Tool::CmdLockHorizontalScale, "Lock Horizontal Axis Scale", true},
    {0, "", false},
    {Tool::CmdMarkerOnOff, "Marker On/Off", true},
    {Tool::CmdPlaceMarker, "Place Marker", true},
};

// Print size: the plot is scaled into a square of this many inches, centred on the page.
constexpr double kPrintInches = 5.0;

// Converts the worker's std::string texts for Qt widgets.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// CHRect stores right and bottom edges, while QRect wants a size: {10, 20, 110, 70} becomes
// QRect(10, 20, 100, 50).
QRect ToQRect(const CHRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// Every non-separator button gets one action, keyed by its command id; separators get no entry in
// m_actions.
CWZirazarPlotView::CWZirazarPlotView(CWWindowHub& hub, CWUIThread& worker, QMdiArea& area,
                                     CWUserPrompts& prompts)
    : CWWorkerView(hub, worker, area, prompts) {
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(24, 24));
    for (const Button& button : kToolbar216) {
        if (button.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(CWPlotToolIcons::ForCommand(button.id), button.text);
        action->setToolTip(button.text);
        action->setCheckable(button.checkable);
        const int id = button.id;
        // A checkable button's look follows the published state, not the click.
        connect(action, &QAction::triggered, this, [this, action, id] {
            // Qt has already toggled a checkable action before triggered fires, so this toggles it
            // back; the button changes only when the worker's next frame lists the command as
            // checked.
            action->setChecked(!action->isChecked());
            SendCommand(id);
        });
        // Later lookups (ToolAction, FitToolBarColumns, OnStateChanged) all go through this map.
        m_actions[id] = action;
    }
    // A second column takes the buttons from "Axes Limits..." on when one column would not fit
    // the window's height: no button ever hides behind the tool bar's overflow arrow.
    m_toolBar2 = new QToolBar(this);
    m_toolBar2->setIconSize(m_toolBar->iconSize());
    m_toolBar2->hide();
    // SetToolBar inserts each left tool bar at the front of the row, so the bar added last ends up
    // leftmost; swapping these two calls would swap the columns.
    SetToolBar(m_toolBar2, Qt::LeftToolBarArea);
    SetToolBar(m_toolBar, Qt::LeftToolBarArea); // left of the second
    // Measured while every button is still on the first bar; this is the height that
    // FitToolBarColumns compares against.
    m_oneColumnHeight = m_toolBar->sizeHint().height();

    // A child of the canvas, so the worker's valueWindowRect can be used directly as canvas
    // coordinates.
    m_valueWindow = new QLabel(Canvas());
    m_valueWindow->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_valueWindow->setAutoFillBackground(true);
    m_valueWindow->setFixedSize(Tool::kValueWindowWidth, Tool::kValueWindowHeight);
    m_valueWindow->setContentsMargins(8, 0, 0, 0);
    m_valueWindow->hide();
    // Without mouse tracking, moves would arrive only while a button is held, and the cursor would
    // not follow the plot area.
    Canvas()->setMouseTracking(true);
    Canvas()->installEventFilter(this);
}

// Returns null for separators and for any id that is not in the button table.
QAction* CWZirazarPlotView::ToolAction(int commandId) const {
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

// The band's shape comes from Tool::RubberBandRect and depends on the zoom tool that was active
// when the drag began.
QRect CWZirazarPlotView::RubberBand() const {
    if (!m_dragging) return {};
    return ToQRect(Tool::RubberBandRect(m_dragTool, m_dragStart, m_dragEnd));
}

// A command is checked only when it appears in checkedCommands and enabled unless it appears in
// disabledCommands; ids missing from both lists come out unchecked and enabled.
void CWZirazarPlotView::OnStateChanged(const CWWindowState&, const CWWindowState& state) {
    for (const auto& [id, action] : m_actions) {
        const auto& checked = state.checkedCommands;
        const auto& disabled = state.disabledCommands;
        action->setChecked(std::find(checked.begin(), checked.end(), id) != checked.end());
        action->setEnabled(std::find(disabled.begin(), disabled.end(), id) == disabled.end());
    }
    m_toolBar->setVisible(state.plot.toolbarVisible);
    // The second column is shown only when the tool bar is on and the buttons are currently split.
    m_toolBar2->setVisible(state.plot.toolbarVisible && m_twoColumns);
    const CWPlotWindowState& plot = state.plot;
    if (plot.valueWindowVisible) {
        m_valueWindow->setText(Text(plot.valueLine1) + "\n" + Text(plot.valueLine2));
        // The top-left corner of the worker's rectangle places the label; its size stays fixed
        // from the constructor.
        m_valueWindow->move(plot.valueWindowRect.left, plot.valueWindowRect.top);
        m_valueWindow->show();
        // Raised so the label stays above the canvas content it overlays.
        m_valueWindow->raise();
    } else {
        m_valueWindow->hide();
    }
}

void CWZirazarPlotView::FitToolBarColumns(int height) {
    // With m_oneColumnHeight 400, a canvas 350 high asks for two columns and one 450 high for one;
    // the early return means buttons move only when that threshold is crossed.
    const bool twoColumns = m_oneColumnHeight > height;
    if (twoColumns == m_twoColumns) return;
    m_twoColumns = twoColumns;
    QToolBar* from = twoColumns ? m_toolBar : m_toolBar2;
    QToolBar* to = twoColumns ? m_toolBar2 : m_toolBar;
    const QList<QAction*> actions = from->actions();
    // When splitting, everything from "Axes Limits..." to the end, separators included, moves to
    // the second bar. When joining, the whole second bar is appended back, which restores the
    // table order. If the action were absent, indexOf gives -1 and the loop's i >= 0 test moves
    // nothing.
    const qsizetype first = twoColumns ? actions.indexOf(m_actions.at(Tool::CmdAxesLimits)) : 0;
    for (qsizetype i = first; i >= 0 && i < actions.size(); ++i) {
        from->removeAction(actions[i]);
        to->addAction(actions[i]);
    }
    // Follows the first bar's visibility, so a hidden tool bar stays hidden after a split.
    m_toolBar2->setVisible(twoColumns && m_toolBar->isVisible());
}

bool CWZirazarPlotView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Canvas()) {
        switch (event->type()) {
        case QEvent::Resize:
            // The canvas height, not the window height, decides the split, because the tool bars
            // sit beside the canvas.
            FitToolBarColumns(static_cast<QResizeEvent*>(event)->size().height());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            OnCanvasMouse(event);
            break;
        default:
            break;
        }
        return false; // the canvas still forwards the event to the worker
    }
    return CWWorkerView::eventFilter(watched, event);
}

// A drag starts only on a left press inside the plot area while a zoom tool is active; the range
// test assumes the zoom tool ids run from vertical to both.
void CWZirazarPlotView::OnCanvasMouse(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    const CWPlotWindowState& plot = Frame().state.plot;
    const int tool = plot.currentTool;
    const bool zoomTool = tool >= Tool::ToolVerticalZoom && tool <= Tool::ToolBothZoom;
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && zoomTool && plot.IsInPlotArea(point)) {
            m_dragging = true;
            // The tool is stored so the band's shape stays fixed even if a new frame changes the
            // current tool mid-drag.
            m_dragTool = tool;
            m_dragStart = m_dragEnd = point;
        }
    } else if (event->type() == QEvent::MouseMove) {
        UpdateCursor(point);
        // Moves outside the plot area leave the end point where it last was inside, which keeps
        // the band within the plot.
        if (m_dragging && plot.IsInPlotArea(point)) m_dragEnd = point;
    } else if (mouse->button() == Qt::LeftButton) {
        m_dragging = false;
    }
    // Repaints after each mouse event so PaintOverlay draws the band at its new extent.
    Canvas()->update();
}

void CWZirazarPlotView::UpdateCursor(QPoint canvasPoint) {
    const CWPlotWindowState& plot = Frame().state.plot;
    // With the place-marker tool inside the plot area, no branch applies and whatever cursor was
    // set before stays.
    if (!plot.IsInPlotArea(canvasPoint)) {
        Canvas()->setCursor(Qt::ArrowCursor);
    } else if (plot.currentTool == Tool::ToolLocation) {
        Canvas()->setCursor(CWPlotToolIcons::LocationCursor());
    } else if (plot.currentTool != Tool::ToolPlaceMarker) {
        Canvas()->setCursor(CWPlotToolIcons::ZoomCursor());
    }
}

void CWZirazarPlotView::PaintOverlay(QPainter& painter) {
    if (!m_dragging) return;
    painter.setPen(QPen(QColor(128, 128, 128), 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2-pixel pen stays inside the band's rectangle.
    painter.drawRect(RubberBand().adjusted(1, 1, -1, -1));
}

void CWZirazarPlotView::ShowDialog(const CWDialogRequest& request) {
    const int requestId = request.requestId;
    if (request.kind == CWZirazarPlotThread::DialogAxesLimits) {
        const CWPlotWindowState& plot = Frame().state.plot;
        // Starts from the limits the worker sent and labels the fields with the axis titles of the
        // current frame.
        auto* dialog = new CWPlot2DLimitsDlg(CHAxesLimitsDialog::FromNumbers(request.values),
                                             plot.xTitle, plot.yTitle, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog's values are sent even when it was rejected; the accepted flag tells the
        // worker whether to use them, and requestId lets it match the answer to the command that
        // asked.
        connect(dialog, &QDialog::finished, this, [this, dialog, requestId](int code) {
            auto result = std::make_unique<CWDialogResult>();
            result->requestId = requestId;
            result->accepted = code == QDialog::Accepted;
            result->values = CHAxesLimitsDialog::ToNumbers(dialog->Values());
            SendDialogResult(std::move(result));
        });
        // open() is window-modal and returns at once, so the answer arrives only through finished.
        dialog->open();
        return;
    }
    if (request.kind == CWZirazarPlotThread::DialogPrint) {
        Print(request);
        return;
    }
    // Other kinds, such as the file dialogs, are left to the base class.
    CWWorkerView::ShowDialog(request);
}

void CWZirazarPlotView::Print(const CWDialogRequest& request) {
    // Without an installed printer, the user sees a message and nothing is printed.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        Prompts().ShowMessage(this, QStringLiteral("No printer is installed."),
                              QStringLiteral("Print Image"), CWUserPrompts::Icon::Information);
        return;
    }
    QPrinter printer;
    if (!Prompts().AskPrinter(this, printer)) return;
    printer.setDocName(Text(request.caption));
    // The page size is the printable area in device pixels at the printer's resolution.
    PaintPrintPicture(request.picture, printer,
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
}

bool CWZirazarPlotView::PaintPrintPicture(const QByteArray& recorded, QPaintDevice& device,
                                          QSize pageSize) {
    QPicture picture;
    // The bytes are a QPicture the worker recorded; its bounding rectangle gives the image's
    // extent.
    picture.setData(recorded.constData(), static_cast<uint>(recorded.size()));
    const QRect image = picture.boundingRect();
    // Returns before any painter is opened on the device.
    if (image.isEmpty()) return false;
    QPainter painter(&device);
    // Takes the smaller ratio so the longer side fills the square. At 600 dpi with a 400×300
    // image: min(3000/400, 3000/300) = 7.5, which prints 3000×2250 pixels.
    const double scale = std::min(kPrintInches * device.logicalDpiX() / image.width(),
                                  kPrintInches * device.logicalDpiY() / image.height());
    // Centres the scaled image. On a page 4800 pixels wide, a 3000-pixel image starts (4800 −
    // 3000) / 2 = 900 pixels from the left.
    painter.translate((pageSize.width() - image.width() * scale) / 2.0,
                      (pageSize.height() - image.height() * scale) / 2.0);
    // Playing scales the picture from the resolution it was recorded at to the device's; the
    // square's scale already holds the device's, so that step is taken back.
    painter.scale(scale * picture.logicalDpiX() / device.logicalDpiX(),
                  scale * picture.logicalDpiY() / device.logicalDpiY());
    // Applied last, so it acts first on each point: the image's top-left moves to the origin
    // before scaling and centring.
    painter.translate(-image.topLeft());
    picture.play(&painter);
    return true;
}
