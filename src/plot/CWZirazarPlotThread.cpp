/*
 * Runs one plot window as a worker. It owns a CWZirazarPlotWndw that keeps the plot and its image,
 * forwards parameter, settings, queue and view messages to it, and mirrors the window's
 * CWPlotWindowState into the worker state. Alongside that state it builds the context menu and the
 * tool-bar check and enable lists. After each change PublishChanges compares frame numbers and
 * state to choose between a full redraw, a state-only publish and nothing. Commands that need a
 * dialog are posted as requests and remembered by request id until the view answers.
 */
#include "plot/CWZirazarPlotThread.h"

#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "plot/CHAxesLimits.h"
#include "plot/CWImageSaveRules.h"

#include <QPainter>
#include <QPicture>

namespace {

using Tool = CWPlot2DToolWndw;

// The context menu: id, text, checkable; 0 is a separator.
struct MenuEntry {
    // An id of 0 marks a separator; its text and checkable flag are not used.
    int id;
    const char* text;
    bool checkable;
};
// Gives the order of the context menu; UpdateMenuAndButtons adds a separator and the view items
// after these entries.
constexpr MenuEntry kMenu[] = {
    {Tool::CmdCopyImage, "Copy Image", false},
    {Tool::CmdSaveImage, "Save Image...", false},
    {Tool::CmdPrintImage, "Print Image...", false},
    {0, "", false},
    {Tool::CmdSaveFormattedData, "Save Formatted Data...", false},
    {0, "", false},
    {Tool::CmdScreenColorScheme, "Screen Color Scheme", true},
    {Tool::CmdPaperColorScheme, "Paper Color Scheme", true},
    {Tool::CmdShowHideToolbar, "Show/Hide Toolbar", false},
    {0, "", false},
    {Tool::CmdLinesOn, "Lines On", true},
    {Tool::CmdSymbolsOn, "Symbols On", true},
    {0, "", false},
    {Tool::CmdSaveToMemory1, "Save to Memory 1", false},
    {Tool::CmdMemory1On, "Memory 1 On", true},
    {Tool::CmdSaveToMemory2, "Save to Memory 2", false},
    {Tool::CmdMemory2On, "Memory 2 On", true},
};

// For the six toggles the check mark comes from the state. A view command is checked when it
// equals kFirstViewCommand + plotType, so plotType 2 checks the third view. With plotType -1 the
// sum falls below kFirstViewCommand, which the first test excludes, so no view is checked; any
// other id is unchecked.
bool IsChecked(int id, const CWPlotWindowState& s) {
    switch (id) {
    case Tool::CmdScreenColorScheme:
        return s.screenScheme;
    case Tool::CmdPaperColorScheme:
        return s.paperScheme;
    case Tool::CmdLinesOn:
        return s.linesOn;
    case Tool::CmdSymbolsOn:
        return s.symbolsOn;
    case Tool::CmdMemory1On:
        return s.memory1On;
    case Tool::CmdMemory2On:
        return s.memory2On;
    default:
        return id >= CWPlotCFDWndw::kFirstViewCommand &&
               id == CWPlotCFDWndw::kFirstViewCommand + s.plotType;
    }
}

// A 400 x 400 window whose top-left corner is at (150,150).
const CHRect kInitialRect{150, 150, 550, 550};

} // namespace

CWZirazarPlotThread::CWZirazarPlotThread(CWWindowHub& hub, const CWZirazarPlotWindowKind& kind)
    : CWWindowWorker(hub, kind.title, kInitialRect), m_kind(kind) {}

CWZirazarPlotThread::~CWZirazarPlotThread() {
    // Stop is called here, before m_window and the other members of this class are destroyed; the
    // base destructor would run only after them.
    Stop();
}

void CWZirazarPlotThread::OnCreateWindow() {
    m_window = std::make_unique<CWZirazarPlotWndw>(m_kind, *this);
    const QSize size = GetClientSize();
    // The window takes the client size of the base surface, which was set up from the initial
    // rectangle.
    m_window->SetClientSize(size.width(), size.height(), 0);
    UpdateMenuAndButtons();
}

void CWZirazarPlotThread::DrawClient(QImage& image) {
    QPainter painter(&image);
    // The surface is overwritten with the window's own image from the top-left corner.
    painter.drawImage(0, 0, m_window->GetImage());
}

void CWZirazarPlotThread::OnClientResized() {
    const QSize size = GetClientSize();
    // The tool bar lies outside the drawing area the view reports.
    m_window->SetClientSize(size.width(), size.height(), 0);
    UpdateMenuAndButtons();
    // Recording the current frame stops the next PublishChanges from redrawing again the frame
    // that the base draws after this call.
    m_publishedFrame = m_window->GetState().frameNumber; // the base redraws and publishes
}

void CWZirazarPlotThread::UpdateMenuAndButtons() {
    CWWindowState& state = State();
    // The plot state is copied, and the menu and button lists below are rebuilt from this copy.
    state.plot = m_window->GetState();
    const CWPlotWindowState& plot = state.plot;
    state.contextMenu.clear();
    const auto add = [&](int id, const char* text, bool checkable) {
        if (id == 0) {
            state.contextMenu.push_back(CWMenuItem::Separator());
            return;
        }
        CWMenuItem item;
        item.id = id;
        item.text = text;
        item.checkable = checkable;
        // Only checkable items can carry a check mark.
        item.checked = checkable && IsChecked(id, plot);
        state.contextMenu.push_back(item);
    };
    for (const MenuEntry& entry : kMenu)
        add(entry.id, entry.text, entry.checkable);
    // Separates the fixed entries from the view items.
    add(0, "", false);
    for (int view = 0; view < CWPlotCFDWndw::kViewCount; ++view) {
        const CWPlotCFDWndw::ViewInfo& info = CWPlotCFDWndw::GetViewInfo(view);
        add(info.commandId, info.menuText, true);
    }

    state.checkedCommands.clear();
    // The place-marker tool has a command of its own; every other tool maps to an offset from
    // CmdLocationTool, so tool 0 gives CmdLocationTool itself.
    state.checkedCommands.push_back(plot.currentTool == Tool::ToolPlaceMarker
                                        ? Tool::CmdPlaceMarker
                                        : Tool::CmdLocationTool + plot.currentTool);
    if (!plot.yAutoScale) state.checkedCommands.push_back(Tool::CmdLockVerticalScale);
    if (!plot.xAutoScale) state.checkedCommands.push_back(Tool::CmdLockHorizontalScale);
    if (plot.markerOn) state.checkedCommands.push_back(Tool::CmdMarkerOnOff);
    state.disabledCommands.clear();
    // The two marker commands are disabled together, and only while the window reports them as
    // unavailable.
    if (!plot.markerCommandsEnabled)
        state.disabledCommands = {Tool::CmdMarkerOnOff, Tool::CmdPlaceMarker};
}

void CWZirazarPlotThread::PublishChanges() {
    // A copy taken before the rebuild lets the state comparison below detect changes that bring no
    // new frame.
    const CWWindowState before = State();
    UpdateMenuAndButtons();
    const std::uint64_t frame = m_window->GetState().frameNumber;
    // A new frame number means the window drew again, so Redraw paints and publishes. Otherwise
    // only a changed state is published, and an unchanged one posts nothing.
    if (frame != m_publishedFrame) {
        m_publishedFrame = frame;
        Redraw();
    } else if (!(State() == before)) {
        Publish();
    }
}

void CWZirazarPlotThread::OnMsgGetParam(CWGetSetData& request) {
    // A get changes nothing, so nothing is published.
    m_window->GetParam(&request);
}

void CWZirazarPlotThread::OnMsgSetParam(CWGetSetData& request) {
    m_window->SetParam(&request);
    PublishChanges();
}

void CWZirazarPlotThread::OnMsgSetParamNoWait(CWGetSetData& request) {
    // Nothing is published after a no-wait set.
    m_window->SetParamNoWait(&request);
}

void CWZirazarPlotThread::OnMsgSaveSettings(CHAppSettings& settings) {
    m_window->SaveSettings(settings);
}

void CWZirazarPlotThread::OnMsgRecallSettings(CHAppSettings& settings) {
    m_window->RecallSettings(settings);
    PublishChanges();
}

void CWZirazarPlotThread::OnWorkerMessage(const CWThreadMessage& message) {
    switch (message.kind) {
    case MsgPlotShow:
        // The message datum is passed on unchanged; the window decides between showing and hiding.
        m_window->OnShowMessage(message.data);
        break;
    case MsgPlotRedraw:
        m_window->OnRedrawMessage();
        break;
    case MsgPlotClear:
        m_window->OnClearMessage();
        break;
    default:
        // An unknown kind throws before PublishChanges, so nothing is published for it.
        throw CHError("Unhandled message in thread queue.");
    }
    PublishChanges();
}

void CWZirazarPlotThread::OnViewMouse(int kind, const CWViewMouse& mouse) {
    const QPoint point(mouse.x, mouse.y);
    const bool left = mouse.button == Qt::LeftButton;
    switch (kind) {
    case MsgViewMousePress:
        if (left) m_window->OnLButtonDown(point);
        break;
    case MsgViewMouseMove:
        m_window->OnMouseMove(point);
        // A move publishes nothing.
        return; // the view draws the rubber band itself
    case MsgViewMouseRelease:
        if (left) m_window->OnLButtonUp(point);
        break;
    case MsgViewWheel:
        m_window->OnMouseWheel(point, mouse.wheelDelta);
        break;
    default:
        // Double-clicks and context-menu messages are ignored here and publish nothing.
        return;
    }
    PublishChanges();
}

void CWZirazarPlotThread::OnViewKey(const CWViewKey& key) {
    // Key releases are ignored; only presses reach the window.
    if (!key.press) return;
    m_window->OnKeyDown(key.key);
    PublishChanges();
}

void CWZirazarPlotThread::Ask(int command, CWDialogRequest request) {
    // The request id returned by RequestDialog is the key under which the command waits for its
    // answer.
    m_pendingDialogs[RequestDialog(std::move(request))] = command;
}

void CWZirazarPlotThread::OnViewCommand(int commandId) {
    switch (commandId) {
    case Tool::CmdCopyImage:
        // The clipboard gets a detached copy of the bitmap together with an SVG rendering of the
        // same plot.
        PutOnClipboard(CWClipboardPicture{m_window->GetImage().copy(), m_window->RenderSvg()});
        return;
    case Tool::CmdSaveImage:
        Ask(commandId, CWImageSaveRules::SaveImageRequest("Save Image", "Plot.png"));
        return;
    case Tool::CmdSaveFormattedData: {
        // Rather than a dialog that ends in no file and no word.
        if (!m_window->dataValid)
            throw CHError("No data to save: the plot is empty.",
                          "CWZirazarPlotThread::OnViewCommand");
        CWDialogRequest request;
        request.kind = CWDialogRequest::SaveFile;
        request.caption = "Save Formatted Data";
        request.defaultName = "data.txt";
        Ask(commandId, std::move(request));
        return;
    }
    case Tool::CmdPrintImage: {
        CWDialogRequest request;
        request.kind = DialogPrint;
        request.caption = kPrintDocumentName;
        // The recorded bytes hold zeros: copy them by size, not as a C string.
        const QPicture picture = m_window->RecordPrintPicture();
        // Using the size constructor keeps every recorded byte, including zeros.
        request.picture = QByteArray(picture.data(), static_cast<qsizetype>(picture.size()));
        Ask(commandId, std::move(request));
        return;
    }
    case Tool::CmdAxesLimits: {
        CWDialogRequest request;
        request.kind = DialogAxesLimits;
        // The dialog opens on the window's current limits, converted to numbers.
        request.values = CHAxesLimitsDialog::ToNumbers(m_window->GetState().limitsDialog);
        Ask(commandId, std::move(request));
        return;
    }
    default:
        // Every other command goes straight to the window and is published at once.
        m_window->OnCommand(commandId);
        PublishChanges();
        return;
    }
}

void CWZirazarPlotThread::OnViewDialogResult(const CWDialogResult& result) {
    const auto pending = m_pendingDialogs.find(result.requestId);
    // An unknown or already answered id is ignored. The entry is erased before the accepted test,
    // so a cancelled dialog also leaves no pending entry.
    if (pending == m_pendingDialogs.end()) return;
    const int command = pending->second;
    m_pendingDialogs.erase(pending);
    if (!result.accepted) return;
    switch (command) {
    case Tool::CmdSaveImage:
        // The chosen name is passed through WithFilterExtension with the filter index before the
        // image is saved.
        m_window->SaveImage(
            CWImageSaveRules::WithFilterExtension(result.fileName, result.filterIndex));
        break;
    case Tool::CmdSaveFormattedData:
        m_window->SaveFormattedData(result.fileName);
        break;
    case Tool::CmdAxesLimits:
        m_window->ApplyAxesLimits(CHAxesLimitsDialog::FromNumbers(result.values));
        // Only the limits change the plot; the two save commands only write files and publish
        // nothing.
        PublishChanges();
        break;
    default:
        break;
    }
}
