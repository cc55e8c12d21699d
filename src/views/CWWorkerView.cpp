/*
 * Base class for the main-thread views that each mirror one worker thread inside an MDI subwindow.
 * User input becomes messages that Send queues and SendUnsent pushes into the worker's queue in
 * order, retrying on a short timer and merging repeated moves. Frames from the worker (OnFrame)
 * set the title, cursor and placement, then hand the new state to the subclass through
 * OnStateChanged. The subwindow's close and geometry events are filtered: closing only hides it,
 * moves are constrained to the MDI viewport, and the results go to the worker. The view is
 * registered with the hub under the worker's id for its whole life.
 */
#include "views/CWWorkerView.h"

#include "core/CHError.h"
#include "core/CHWindowPlacement.h"
#include "core/CWUIThread.h"
#include "views/CWFrameCanvas.h"
#include "widgets/CWUserPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The reverse of ToQRect: QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}.
CHRect ToRect(const QRect& r) {
    return CHRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const CHRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CWWorkerView::CWWorkerView(CWWindowHub& hub, CWUIThread& worker, QMdiArea& area,
                           CWUserPrompts& prompts)
    : m_hub(hub), m_worker(worker), m_area(area), m_prompts(prompts), m_workerId(worker.GetId()) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_canvas = new CWFrameCanvas(*this);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The canvas sits in a horizontal row so SetToolBar can put vertical tool bars to its left.
    m_row->addWidget(m_canvas);
    m_layout->addLayout(m_row);
    m_contextMenu = new QMenu(this);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    // Single-shot and 5 ms: each refused put schedules one more attempt.
    m_retryTimer->setInterval(5);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { SendUnsent(); });

    m_subWindow =
        m_area.addSubWindow(this, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing hides the window; the widgets live as long as the main window.
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    // Stays hidden until the first frame's placement says otherwise.
    m_subWindow->hide();
    m_subWindow->installEventFilter(this);
    // The baseline that CHWindowPlacement::Constrain compares the first user move against.
    m_lastGeometry = m_subWindow->geometry();
    // Registered under the worker's id and removed again in the destructor.
    m_hub.RegisterView(m_workerId, this);
}

CWWorkerView::~CWWorkerView() {
    m_hub.UnregisterView(m_workerId);
}

void CWWorkerView::Send(int kind, std::unique_ptr<CWThreadPayload> payload, bool coalesce) {
    CWThreadMessage message{kind, m_workerId, 0, std::move(payload)};
    // When the newest unsent message is a coalescable one of the same kind, it is replaced. Three
    // mouse moves queued while the worker is busy leave only the last one.
    if (coalesce && !m_unsent.empty() && m_unsent.back().coalesce &&
        m_unsent.back().message.kind == kind)
        m_unsent.back().message = std::move(message);
    else if (m_unsent.size() < kUnsentLimit)
        m_unsent.push_back(UnsentInput{std::move(message), coalesce});
    // else the worker has taken no input for long: more is dropped, as a full keyboard buffer
    // drops keys, instead of growing without end.
    SendUnsent();
}

// Puts in queue order and stops at the first refusal, so input reaches the worker in the order it
// was sent.
void CWWorkerView::SendUnsent() {
    try {
        while (!m_unsent.empty() &&
               m_worker.GetQueue().TryPut(m_unsent.front().message, m_unsent.front().coalesce))
            m_unsent.pop_front();
    } catch (const CHError&) {
        // The worker has ended (shutdown) or never started: its input is dropped.
        m_unsent.clear();
    }
    // Whatever is left is tried again when the timer fires.
    if (!m_unsent.empty()) m_retryTimer->start();
}

void CWWorkerView::SendCommand(int commandId) {
    auto command = std::make_unique<CWViewCommand>();
    command->commandId = commandId;
    Send(MsgViewCommand, std::move(command));
}

void CWWorkerView::SendDialogResult(std::unique_ptr<CWDialogResult> result) {
    Send(MsgViewDialogResult, std::move(result));
}

void CWWorkerView::SetToolBar(QToolBar* toolBar, Qt::ToolBarArea area) {
    // A left tool bar turns vertical and goes in front of everything already in the row; any other
    // area puts it above the row.
    if (area == Qt::LeftToolBarArea) {
        toolBar->setOrientation(Qt::Vertical);
        m_row->insertWidget(0, toolBar);
        return;
    }
    m_layout->insertWidget(0, toolBar);
}

// ----- from the worker -----

void CWWorkerView::OnFrame(const CWWindowFrame& frame) {
    // Copied before m_frame is overwritten, because OnStateChanged needs both the old and the new
    // state.
    const CWWindowState previous = m_frame.state;
    // Serial 0 means no frame has arrived yet, which forces the title, cursor and placement to be
    // applied the first time.
    const bool first = m_frame.serial == 0;
    m_frame = frame;
    const CWWindowState& state = m_frame.state;
    if (first || state.title != previous.title) {
        m_subWindow->setWindowTitle(QString::fromStdString(state.title));
        m_canvas->setAccessibleName(QString::fromStdString(state.title));
    }
    if (first || state.cursorShape != previous.cursorShape)
        m_canvas->setCursor(static_cast<Qt::CursorShape>(state.cursorShape));
    // Placement is reapplied only when placeSerial changes, so ordinary frames do not undo the
    // user's own moves.
    if (first || state.placeSerial != previous.placeSerial) ApplyPlacement(state);
    OnStateChanged(previous, state);
    m_canvas->update();
}

void CWWorkerView::ApplyPlacement(const CWWindowState& state) {
    // While this flag is set, the event filter skips constraining the geometry the worker chose.
    m_applyingPlacement = true;
    m_subWindow->setGeometry(ToQRect(state.placedRect));
    m_lastGeometry = m_subWindow->geometry();
    if (state.visible && !m_subWindow->isVisible()) {
        m_subWindow->show();
        m_subWindow->raise();
    } else if (!state.visible && m_subWindow->isVisible()) {
        m_subWindow->hide();
    }
    m_applyingPlacement = false;
}

void CWWorkerView::OnDialogRequest(const CWDialogRequest& request) {
    ShowDialog(request);
}

void CWWorkerView::ShowDialog(const CWDialogRequest& request) {
    // The base class handles only the file dialogs; other kinds get no answer here.
    if (request.kind != CWDialogRequest::SaveFile && request.kind != CWDialogRequest::OpenFile)
        return;
    SendDialogResult(std::make_unique<CWDialogResult>(m_prompts.AskFile(this, request)));
}

void CWWorkerView::OnClipboardPicture(const CWClipboardPicture& picture) {
    auto* mimeData = new QMimeData;
    mimeData->setData("image/svg+xml", picture.svg);
    // The clipboard offers both the SVG and the bitmap; QClipboard takes ownership of the mime
    // data.
    mimeData->setImageData(picture.bitmap);
    QApplication::clipboard()->setMimeData(mimeData);
}

void CWWorkerView::OnStateChanged(const CWWindowState&, const CWWindowState&) {}

void CWWorkerView::PaintOverlay(QPainter&) {}

// ----- from the user -----

bool CWWorkerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_subWindow) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // Closing is refused: the subwindow is only hidden, and the worker is told.
        event->ignore();
        m_subWindow->hide();
        Send(MsgViewClose, nullptr);
        return true;
    case QEvent::Move:
    case QEvent::Resize: {
        const QRect geometry = m_subWindow->geometry();
        if (!m_applyingPlacement) {
            const CHRect area = ToRect(m_area.viewport()->rect());
            const QRect allowed = ToQRect(
                CHWindowPlacement::Constrain(ToRect(geometry), ToRect(m_lastGeometry), area));
            if (allowed != geometry) {
                m_subWindow->setGeometry(allowed);
                return false;
            }
        }
        m_lastGeometry = geometry;
        // A resize is reported by the canvas, which then knows its own new size.
        if (event->type() == QEvent::Move) SendGeometry(MsgViewMove);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CWWorkerView::SendGeometry(int kind) {
    auto geometry = std::make_unique<CWViewGeometry>();
    geometry->windowRect = ToRect(m_subWindow->geometry());
    geometry->clientWidth = m_canvas->width();
    geometry->clientHeight = m_canvas->height();
    // Geometry messages coalesce, so a quick drag sends only the latest rectangle.
    Send(kind, std::move(geometry), true);
}

void CWWorkerView::OnCanvasResized() {
    SendGeometry(MsgViewResize);
}

void CWWorkerView::ForwardMouse(int kind, const QMouseEvent& event) {
    auto mouse = std::make_unique<CWViewMouse>();
    const QPoint position = event.position().toPoint();
    mouse->x = position.x();
    mouse->y = position.y();
    mouse->button = static_cast<int>(event.button());
    mouse->buttons = static_cast<int>(event.buttons().toInt());
    mouse->modifiers = static_cast<int>(event.modifiers().toInt());
    // A right press goes out as a context menu message instead of a press, and the menu is then
    // shown from the last frame's state.
    const bool contextMenu = kind == MsgViewMousePress && event.button() == Qt::RightButton;
    // A press activates the subwindow, as clicking a native window would.
    if (kind == MsgViewMousePress) m_area.setActiveSubWindow(m_subWindow);
    Send(contextMenu ? MsgViewContextMenu : kind, std::move(mouse), kind == MsgViewMouseMove);
    if (contextMenu) ShowContextMenu(event.globalPosition().toPoint());
}

void CWWorkerView::ForwardWheel(const QWheelEvent& event) {
    auto mouse = std::make_unique<CWViewMouse>();
    const QPoint position = event.position().toPoint();
    mouse->x = position.x();
    mouse->y = position.y();
    mouse->buttons = static_cast<int>(event.buttons().toInt());
    mouse->modifiers = static_cast<int>(event.modifiers().toInt());
    // Only the vertical wheel delta is sent; in Qt one wheel notch usually gives 120.
    mouse->wheelDelta = event.angleDelta().y();
    Send(MsgViewWheel, std::move(mouse));
}

void CWWorkerView::ForwardKey(const QKeyEvent& event, bool press) {
    auto key = std::make_unique<CWViewKey>();
    key->key = event.key();
    key->modifiers = static_cast<int>(event.modifiers().toInt());
    key->press = press;
    key->text = event.text().toStdString();
    Send(MsgViewKey, std::move(key));
}

void CWWorkerView::ShowContextMenu(const QPoint& globalPosition) {
    // Rebuilt on every popup from the latest state; an empty menu is not shown.
    m_contextMenu->clear();
    BuildContextMenu(*m_contextMenu, m_frame.state);
    if (!m_contextMenu->isEmpty()) m_contextMenu->popup(globalPosition);
}

void CWWorkerView::BuildContextMenu(QMenu& menu, const CWWindowState& state) {
    for (const CWMenuItem& item : state.contextMenu) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        const int id = item.id;
        // A chosen item only sends its command id; its checked mark comes from the state the next
        // time the menu is built.
        connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    }
}
