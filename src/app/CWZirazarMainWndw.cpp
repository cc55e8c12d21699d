/*
 * Builds the main window's menu, tool bar and the work area that holds one view per window worker,
 * and turns commands into messages and parameter requests on the workers' queues. OnPhaseChanged
 * enables commands and tools only in the Ready phase. Once every worker has reported ready, the
 * window sends them the work area and then either recalls the startup settings or lays out a first
 * start. A settings relay is begun through the control, handed to the session worker, and passed
 * by each worker's done message to the worker with the next index, until the last ends it. Errors
 * wait in a queue behind a single error dialog until CloseDialogs prints the rest to standard
 * error.
 */
#include "app/CWZirazarMainWndw.h"

#include "analysis/CWZirazarAD936XAnalysisDlg.h"
#include "app/CWZirazarAboutDlg.h"
#include "app/CWZirazarActivePlotsDlg.h"
#include "app/CWZirazarWorkers.h"
#include "bridge/CWImageSaveRules.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "core/CHAppSettings.h"
#include "core/CHScreenFit.h"
#include "core/CHWindowGrid.h"
#include "core/CWAppSettings.h"
#include "core/CWMainWindowLink.h"
#include "core/CWUIThread.h"
#include "design/CWResponseTargets.h"
#include "design/CWZirazarAD936XDesignSheet.h"
#include "device/dialogs/CWDeviceDlg.h"
#include "dsp/dialogs/CWZirazarFIRDlg.h"
#include "dsp/dialogs/CWZirazarStdFIRDlg.h"
#include "plot/CWSvgPicture.h"
#include "views/CWWorkerView.h"
#include "widgets/CWAccessibleNames.h"
#include "widgets/CWErrorDlg.h"
#include "widgets/CWFileDialogs.h"
#include "widgets/CWNestedLoopGuard.h"
#include "widgets/CWUserPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace {

// CHRect's right and bottom lie one past the last pixel; for example, left 10 and right 110 give a
// width of 100.
QRect ToQRect(const CHRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Right is left() + width() rather than QRect::right(), which is one less, so ToQRect(ToRect(r))
// gives r back.
CHRect ToRect(const QRect& r) {
    return CHRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The order in which the main window tells the windows about the client area, and Apply
// and Arrange ask them.
constexpr int kWindowOrder[] = {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerConfig, WorkerFIR};

// The available areas (without panels) of the screens there are now.
std::vector<CHRect> AvailableScreens() {
    // One entry per screen, in Qt's order; the list is empty when there is no screen.
    std::vector<CHRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(ToRect(screen->availableGeometry()));
    return screens;
}

// Used by both Save Settings and Recall Settings; only the kind and the caption differ between
// them.
CWDialogRequest SettingsFileRequest(CWDialogRequest::Kind kind, const char* caption) {
    CWDialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.defaultName = "Zirazar Settings.config";
    request.filters = {{"Settings Files (*.config)", "*.config"}, {"All Files (*.*)", "*.*"}};
    return request;
}

} // namespace

CWZirazarMainWndw::CWZirazarMainWndw(CWWindowHub& hub, CWZirazarWorkers& workers,
                                     CWUserPrompts& prompts, CWZirazarAppControl& control)
    : m_hub(hub), m_workers(workers), m_control(control) {
    setWindowTitle("Zirazar");
    setWindowIcon(QIcon(":/zirazar/zirazar.svg"));
    m_area = new QMdiArea(this);
    m_area->setBackground(Qt::white);
    m_area->setAccessibleName("Zirazar work area");
    // The viewport's resizes reach eventFilter, which forwards the new work area to the workers.
    m_area->viewport()->installEventFilter(this);
    setCentralWidget(m_area);
    CreateMenu(prompts);
    CreateToolBar();
    // Only the workers in kWindowOrder get a view, so the session worker's slot in m_views stays
    // null.
    for (int worker : kWindowOrder)
        m_views[worker] = m_workers.MakeView(worker, *m_area);
    m_activeDialog = new CWZirazarActivePlotsDlg(*this, m_workers);
    setMinimumSize(CHScreenFit::kMinWidth, CHScreenFit::kMinHeight);
    // The hub learns of the window only after its menus, tools and views exist; the destructor
    // takes it off again.
    m_hub.SetMainWindow(this);
    CWAccessibleNames::NameByText(*this);
    // Applies the current phase at once, so the commands stay disabled until the workers are
    // ready.
    OnPhaseChanged(m_control.Phase());
}

CWZirazarMainWndw::~CWZirazarMainWndw() {
    m_hub.SetMainWindow(nullptr);
}

// ----- menu and tool bar -----

QAction* CWZirazarMainWndw::AddCommand(QMenu* menu, const char* text, int commandId,
                                       std::function<void()> handler) {
    // The data holds the id that OnPhaseChanged uses to spare Exit and About. The name
    // "command<id>" is what Action() looks up and what OnPhaseChanged filters on.
    QAction* action = menu->addAction(text);
    action->setData(commandId);
    action->setObjectName(QString("command%1").arg(commandId));
    // Connecting with this as the context means the handler is dropped together with the window.
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void CWZirazarMainWndw::CreateMenu(CWUserPrompts& prompts) {
    QMenu* file = menuBar()->addMenu("File");
    AddCommand(file, "Save Settings...", CmdSaveSettings, [this] { DoSaveSettingsDialog(); });
    AddCommand(file, "Save Startup Settings", CmdSaveStartupSettings,
               [this] { DoMenuFileSaveStartupSettings(); });
    file->addSeparator();
    AddCommand(file, "Recall Settings...", CmdRecallSettings, [this] { DoRecallSettingsDialog(); });
    AddCommand(file, "Recall StartupSettings...", CmdRecallStartupSettings,
               [this] { DoMenuFileRecallStartupSettings(); });
    file->addSeparator();
    AddCommand(file, "Exit", CmdExit, [this] { m_control.Shutdown(); });

    // The tools are made once, hidden, and keep their state until the program ends.
    const CWResponseTargets targets{&m_workers.Thread(WorkerAnalog),
                                    &m_workers.Thread(WorkerDigital),
                                    &m_workers.Thread(WorkerTotal), &m_workers.Thread(WorkerFIR),
                                    &m_workers.Thread(WorkerConfig)};
    // Each tool goes into m_tools, so that OnPhaseChanged can enable or disable it. The lambda
    // returned is the menu handler that brings the tool to the front.
    const auto showTool = [this](QDialog* tool) {
        m_tools.push_back(tool);
        return [tool] {
            tool->show();
            tool->raise();
            tool->activateWindow();
        };
    };
    QMenu* processing = menuBar()->addMenu("Processing");
    AddCommand(
        processing, "AD936x Analysis...", CmdAnalysis,
        showTool(new CWZirazarAD936XAnalysisDlg(this, &m_workers.Thread(WorkerSession), prompts)));
    // Kept in m_designSheet because the settings relay's first step saves and recalls the design
    // sheet too.
    m_designSheet = new CWZirazarAD936XDesignSheet(this, targets, prompts);
    AddCommand(processing, "AD936x Design...", CmdDesign, showTool(m_designSheet));
    processing->addSeparator();
    AddCommand(processing, "Lowpass FIR Design...", CmdLowpassFIR,
               showTool(new CWZirazarFIRDlg(this, targets.fir, prompts)));
    AddCommand(processing, "Standard FIR Response...", CmdStandardFIR,
               showTool(new CWZirazarStdFIRDlg(this, targets.fir, prompts)));

    // What a running device does, into the configuration window.
    auto* device = new CWDeviceDlg(this, prompts);
    QMenu* deviceMenu = menuBar()->addMenu("Device");
    AddCommand(
        deviceMenu, "Show Running Configuration...", CmdDeviceShowRunning,
        [device, config = targets.config, show = showTool(device)] {
            show();
            // When the dialog reports a running device, its state and URI become the configuration
            // window's parameters, and that window is made visible.
            device->ShowRunning([config](const CHAD936XDeviceState& state, const std::string& uri) {
                config->SetParam(CWZirazarConfigWndw::ParamFileName, uri);
                config->SetParam(CWZirazarConfigWndw::ParamChipFamily, 1);
                config->SetParam(CWZirazarConfigWndw::ParamAD936XConfig, state.ToConfig());
                config->SetParam(CWZirazarConfigWndw::ParamVisible, true);
            });
        });

    QMenu* windows = menuBar()->addMenu("Windows");
    AddCommand(windows, "Active windows...", CmdActiveWindows, [this] {
        m_activeDialog->show();
        m_activeDialog->raise();
        m_activeDialog->activateWindow();
    });
    AddCommand(windows, "Arrange windows", CmdArrangeWindows, [this] { ArrangeWindows(); });
    windows->addSeparator();
    // The 300 ms delay lets the menu close before the work area is grabbed.
    AddCommand(windows, "Copy window image", CmdCopyWindowImage, [this] {
        // Later, so the menu has gone from the picture.
        QTimer::singleShot(300, this, [this] { CopyWindowImage(); });
    });
    AddCommand(windows, "Save window to file...", CmdSaveWindowToFile,
               [this] { SaveWindowToFile(); });

    QMenu* help = menuBar()->addMenu("Help");
    AddCommand(help, "About Zirazar...", CmdAbout, [this] { ShowAbout(); });
}

void CWZirazarMainWndw::CreateToolBar() {
    m_toolBar = new QToolBar("Tool bar", this);
    m_toolBar->setObjectName("toolbar103");
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    m_toolBar->setAllowedAreas(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    QAction* clear = m_toolBar->addAction(QIcon(":/zirazar/clear_plots.svg"), "Clear plots");
    // The tool-bar actions follow the same data and naming scheme as the menu commands, so
    // Action() and OnPhaseChanged treat them alike. The arrange button has its own id, separate
    // from the menu item's.
    clear->setData(CmdClearPlots);
    clear->setObjectName(QString("command%1").arg(CmdClearPlots));
    clear->setToolTip("Clear plots");
    connect(clear, &QAction::triggered, this, [this] { ClearPlots(); });
    QAction* arrange =
        m_toolBar->addAction(QIcon(":/zirazar/arrange_windows.svg"), "Arrange windows");
    arrange->setData(CmdArrangeWindowsTool);
    arrange->setObjectName(QString("command%1").arg(CmdArrangeWindowsTool));
    arrange->setToolTip("Arrange windows");
    connect(arrange, &QAction::triggered, this, [this] { ArrangeWindows(); });
}

QAction* CWZirazarMainWndw::Action(int commandId) const {
    // Returns null when no action carries that id.
    return findChild<QAction*>(QString("command%1").arg(commandId));
}

// ----- errors -----

void CWZirazarMainWndw::Run(const char* name, const std::function<void()>& body) {
    // Only CHError and std::bad_alloc are caught and shown; any other exception passes on to the
    // caller.
    try {
        body();
    } catch (CHError& e) {
        e.AppendToCallStack(name);
        ShowError(e);
    } catch (const std::bad_alloc&) {
        ShowError(CHError(CHError::kAllocation, name));
    }
}

void CWZirazarMainWndw::OnPhaseChanged(CWZirazarAppPhase phase) {
    // Before the workers exist, during a relay and once the shutdown has begun, the commands and
    // tools that reach the workers would fail or overlap: only "Exit" and the about box stay.
    const bool ready = phase == CWZirazarAppPhase::Ready;
    // Matching on the "command" prefix leaves Qt's own actions, such as the menus' actions,
    // untouched.
    for (QAction* action : findChildren<QAction*>()) {
        const int id = action->data().toInt();
        if (action->objectName().startsWith("command") && id != CmdExit && id != CmdAbout)
            action->setEnabled(ready);
    }
    // The tools are disabled too, so an open tool cannot send to the workers during a relay or a
    // shutdown.
    for (QWidget* tool : m_tools)
        tool->setEnabled(ready);
    m_activeDialog->setEnabled(ready);
}

void CWZirazarMainWndw::CloseDialogs() {
    // The flag is set first: the loop in ShowError stops, and any error arriving later goes
    // straight to standard error.
    m_dialogsClosed = true;
    for (const CHError& error : m_pendingErrors)
        CWWindowHub::PrintError(error);
    m_pendingErrors.clear();
    // This also rejects an error dialog that ShowError is running; its Exec returns, and
    // ShowError's loop then ends on m_dialogsClosed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            dialog->reject();
    }
}

void CWZirazarMainWndw::ShowError(const CHError& error) {
    if (m_dialogsClosed) {
        CWWindowHub::PrintError(error);
        return;
    }
    m_pendingErrors.push_back(error);
    // An error that arrives while a dialog is open is shown after it, by the loop below.
    if (m_showingError) return;
    // The nested Exec can deliver another error while a dialog is open. That call only queues the
    // error, and this loop shows it next, so only one error dialog is ever open.
    m_showingError = true;
    while (!m_pendingErrors.empty() && !m_dialogsClosed) {
        // The error is copied out before pop_front, so the dialog does not refer to a destroyed
        // element.
        const CHError next = m_pendingErrors.front();
        m_pendingErrors.pop_front();
        CWErrorDlg dialog(next, this);
        dialog.move(frameGeometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
        CWNestedLoopGuard::Exec(dialog);
    }
    m_showingError = false;
}

void CWZirazarMainWndw::OnWorkerError(const CHError& error, int) {
    ShowError(error);
}

// ----- workers' messages -----

void CWZirazarMainWndw::OnWorkerMessage(int message, int workerId) {
    // A thread that no worker owns gives -1. A ready message from it is ignored, and a relay step
    // from it ends the relay.
    const int worker = m_workers.IndexOfThreadId(workerId);
    switch (message) {
    case MsgThreadReady:
        if (worker >= 0) OnThreadReady(worker);
        break;
    case MsgSaveStepDone:
        RelayStep(worker, true);
        break;
    case MsgRecallStepDone:
        RelayStep(worker, false);
        break;
    default:
        break;
    }
}

void CWZirazarMainWndw::OnThreadReady(int worker) {
    // All six entries must be true, the session's included. Ready messages after the first full
    // set only set the flag.
    m_ready[worker] = true;
    if (m_windowsReady) return;
    for (bool ready : m_ready)
        if (!ready) return;
    m_windowsReady = true;
    // The windows learn the work area before anything asks them to show or arrange. OnWorkersReady
    // must come before the recall, because BeginRelay succeeds only in the Ready phase.
    ForwardClientArea();
    m_control.OnWorkersReady();
    if (StartupSettingsExist())
        DoMenuFileRecallStartupSettings();
    else
        LayOutFirstStart();
}

bool CWZirazarMainWndw::StartupSettingsExist() {
    bool exist = false;
    // This also makes the startup file the settings file. An error is shown and the result stays
    // false.
    Run("CWZirazarMainWndw::StartupSettingsExist", [&] {
        CWAppSettings::SetFileNameToStartupSettings();
        exist =
            QFile::exists(QString::fromStdString(CWAppSettings::GetAppSettings().GetFileName()));
    });
    return exist;
}

void CWZirazarMainWndw::LayOutFirstStart() {
    // Without startup settings nothing says where the windows go: a new user sees all five,
    // arranged in a main window large enough to read them.
    const QScreen* current = screen();
    // With no screen, the frame keeps its size, but the windows are still shown and arranged.
    if (current) PlaceFrame(CHScreenFit::FirstStart(ToRect(current->availableGeometry())));
    Run("CWZirazarMainWndw::LayOutFirstStart", [&] {
        for (int worker : kWindowOrder)
            m_workers.Thread(worker).GetQueue().PutMessage(
                CWZirazarWorkers::WindowIds(worker).showKind, 1);
    });
    // At once rather than on a timer: the workers take the show messages before the arrange's
    // requests, and no timer is left to fire into a shutdown.
    ArrangeWindows();
}

void CWZirazarMainWndw::PlaceFrame(const CHRect& outerRect) {
    // The rectangle is the outer one; the frame's share is taken off the size.
    const QRect frame = frameGeometry();
    const QRect outer = ToQRect(outerRect);
    move(outer.topLeft());
    // The frame's share is the outer size minus the client size. For example, an outer width of
    // 1000, a frame width of 1010 and a width of 1000 give 1000 - 10 = 990. The std::max keeps the
    // size at least 1.
    resize(std::max(1, outer.width() - (frame.width() - width())),
           std::max(1, outer.height() - (frame.height() - height())));
}

void CWZirazarMainWndw::RelayStep(int doneWorker, bool save) {
    // A relay stopped by the shutdown goes no further.
    if (m_control.Phase() != CWZirazarAppPhase::RelayingSettings) return;
    // After the configuration window, or from a thread nobody knows, the relay ends.
    if (doneWorker < 0 || doneWorker + 1 >= kWorkerCount) {
        m_control.EndRelay();
        return;
    }
    // If the PutMessage throws, the error is shown and RunRelayStart ends the relay.
    RunRelayStart(save ? "CWZirazarMainWndw::OnMsgSaveStepDone"
                       : "CWZirazarMainWndw::OnMsgRecallStepDone",
                  [&] {
                      m_workers.Thread(doneWorker + 1)
                          .GetQueue()
                          .PutMessage(save ? MsgSaveSettings : MsgRecallSettings,
                                      &CWAppSettings::GetAppSettings());
                      return true;
                  });
}

// ----- work area -----

CHRect CWZirazarMainWndw::WorkRect() const {
    // The viewport's own rectangle, so its top-left corner is always 0,0.
    return ToRect(m_area->viewport()->rect());
}

bool CWZirazarMainWndw::eventFilter(QObject* watched, QEvent* event) {
    // Resizes before every worker is ready are not forwarded; OnThreadReady forwards the area once
    // they all are.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize && m_windowsReady)
        ForwardClientArea();
    return QMainWindow::eventFilter(watched, event);
}

void CWZirazarMainWndw::ForwardClientArea() {
    // Every window worker gets the same rectangle, without waiting for an answer.
    Run("CWZirazarMainWndw::OnWindowPosChanged", [&] {
        const CHRect work = WorkRect();
        for (int worker : kWindowOrder)
            m_workers.Thread(worker).SetParamNoWait(
                CWZirazarWorkers::WindowIds(worker).clientAreaId, work);
    });
    m_area->viewport()->update();
}

void CWZirazarMainWndw::ArrangeWindows() {
    Run("CWZirazarMainWndw::ArrangeWindows", [&] {
        // Visibility is asked in kWindowOrder, but cells are handed out below in a different
        // order, with the digital window first.
        std::vector<int> visible;
        for (int worker : kWindowOrder) {
            bool isVisible = false;
            m_workers.Thread(worker).GetParam(CWZirazarWorkers::WindowIds(worker).visibilityId,
                                              isVisible);
            if (isVisible) visible.push_back(worker);
        }
        const std::vector<CHRect> cells =
            CHWindowGrid::Cells(static_cast<int>(visible.size()), WorkRect());
        int cell = 0;
        for (int worker : {WorkerDigital, WorkerAnalog, WorkerTotal, WorkerConfig, WorkerFIR}) {
            if (std::find(visible.begin(), visible.end(), worker) == visible.end()) continue;
            const CWZirazarWindowIds& ids = CWZirazarWorkers::WindowIds(worker);
            CWUIThread& thread = m_workers.Thread(worker);
            // The show message goes out before the placement, in the same order on that worker's
            // queue.
            thread.GetQueue().PutMessage(ids.showKind, 1);
            thread.SetParamNoWait(ids.placeId, cells[cell++]);
        }
    });
}

void CWZirazarMainWndw::OnMsgArrange() {
    // Each call starts its own timer, so two calls within 200 ms arrange twice.
    QTimer::singleShot(200, this, [this] { ArrangeWindows(); });
}

void CWZirazarMainWndw::ClearPlots() {
    Run("CWZirazarMainWndw::OnClearPlots", [&] {
        for (int worker : {WorkerAnalog, WorkerDigital, WorkerTotal, WorkerFIR, WorkerConfig})
            m_workers.Thread(worker).GetQueue().PutMessage(
                CWZirazarWorkers::WindowIds(worker).clearKind);
    });
}

QImage CWZirazarMainWndw::WorkAreaImage() const {
    // The white fill shows wherever the grab leaves no pixels.
    QImage image(m_area->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, m_area->viewport()->grab());
    return image;
}

void CWZirazarMainWndw::CopyWindowImage() {
    const QImage image = WorkAreaImage();
    // setMimeData hands ownership of the data to the clipboard. Pasting offers an SVG that wraps
    // the image, and the raster image itself.
    auto* mimeData = new QMimeData;
    mimeData->setData("image/svg+xml",
                      CWSvgPicture::Render(image.size(), QString(), [&](QPainter& painter) {
                          painter.drawImage(0, 0, image);
                      }));
    mimeData->setImageData(image);
    QApplication::clipboard()->setMimeData(mimeData);
}

void CWZirazarMainWndw::SaveWindowToFile() {
    const CWDialogResult result = CWFileDialogs::Run(
        this, CWImageSaveRules::SaveImageRequest("Save window to file", "Zirazar.png"));
    // A cancelled dialog writes nothing.
    if (!result.accepted) return;
    // The image is written in the format its name's extension names; a name whose extension
    // has no encoder writes nothing.
    CWImageSaveRules::Save(WorkAreaImage(), CWImageSaveRules::WithFilterExtension(
                                                result.fileName, result.filterIndex));
}

void CWZirazarMainWndw::ShowAbout() {
    CWZirazarAboutDlg dialog(this);
    // Centred on the main window's frame, like the error dialog.
    dialog.move(frameGeometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    CWNestedLoopGuard::Exec(dialog);
}

// ----- settings -----

void CWZirazarMainWndw::RunRelayStart(const char* name, const std::function<bool()>& body) {
    bool handedOn = false;
    // handedOn stays false when the body throws, so a shown error ends the relay too.
    Run(name, [&] { handedOn = body(); });
    if (!handedOn) m_control.EndRelay();
}

// Each command begins the relay before it touches the settings object, which the workers of a
// running relay are using: a second relay is refused until the first has ended.
void CWZirazarMainWndw::DoSaveSettingsDialog() {
    // In any phase but Ready nothing happens, not even the file dialog.
    if (!m_control.BeginRelay()) return;
    RunRelayStart("CWZirazarMainWndw::DoSaveSettingsDialog", [&] {
        const CWDialogResult result = CWFileDialogs::Run(
            this, SettingsFileRequest(CWDialogRequest::SaveFile, "Save Settings"));
        // Cancelling the dialog ends the relay that was just begun.
        if (!result.accepted) return false;
        // ".config" is added only when saving; a recalled name is used as it was chosen.
        CWAppSettings::SetFileName(WithConfigExtension(result.fileName));
        CWAppSettings::ResetContents();
        // The first step runs from the event loop after the dialog has gone. Its phase check drops
        // it if a shutdown began in the meantime.
        QTimer::singleShot(0, this, [this] { OnMsgBeginSaveSettings(); });
        return true;
    });
}

void CWZirazarMainWndw::DoRecallSettingsDialog() {
    if (!m_control.BeginRelay()) return;
    RunRelayStart("CWZirazarMainWndw::DoRecallSettingsDialog", [&] {
        const CWDialogResult result = CWFileDialogs::Run(
            this, SettingsFileRequest(CWDialogRequest::OpenFile, "Recall Settings"));
        if (!result.accepted) return false;
        CWAppSettings::SetFileName(result.fileName);
        QTimer::singleShot(0, this, [this] { OnMsgBeginRecallSettings(); });
        return true;
    });
}

void CWZirazarMainWndw::DoMenuFileSaveStartupSettings() {
    if (!m_control.BeginRelay()) return;
    RunRelayStart("CWZirazarMainWndw::DoMenuFileSaveStartupSettings", [&] {
        CWAppSettings::SetFileNameToStartupSettings();
        CWAppSettings::ResetContents();
        return true;
    });
    // This is called directly. If the body failed, the relay has already ended, and the phase
    // check in OnMsgBeginSaveSettings makes it return.
    OnMsgBeginSaveSettings();
}

void CWZirazarMainWndw::DoMenuFileRecallStartupSettings() {
    if (!m_control.BeginRelay()) return;
    RunRelayStart("CWZirazarMainWndw::DoMenuFileRecallStartupSettings", [&] {
        CWAppSettings::SetFileNameToStartupSettings();
        try {
            CWAppSettings::GetAppSettings().OpenFileForReading();
        } catch (const CHError&) {
            // The relay ends here, and OnMsgBeginRecallSettings below then returns on its phase
            // check.
            return false; // no startup settings saved yet
        }
        return true;
    });
    OnMsgBeginRecallSettings();
}

void CWZirazarMainWndw::OnMsgBeginSaveSettings() {
    // The relay's first step; it has ended already when the command failed.
    if (m_control.Phase() != CWZirazarAppPhase::RelayingSettings) return;
    RunRelayStart("CWZirazarMainWndw::OnMsgBeginSaveSettings", [&] {
        CHAppSettings& settings = CWAppSettings::GetAppSettings();
        // The main window's rectangle and the design sheet are written on the main thread before
        // the session worker receives the settings object.
        settings.SetValue("MainWindow:Rect", ToRect(frameGeometry()));
        m_designSheet->SaveSettings(settings);
        m_workers.Thread(WorkerSession).GetQueue().PutMessage(MsgSaveSettings, &settings);
        return true;
    });
}

void CWZirazarMainWndw::OnMsgBeginRecallSettings() {
    if (m_control.Phase() != CWZirazarAppPhase::RelayingSettings) return;
    RunRelayStart("CWZirazarMainWndw::OnMsgBeginRecallSettings", [&] {
        CHAppSettings& settings = CWAppSettings::GetAppSettings();
        try {
            // The file is opened again here, also after the open done by
            // DoMenuFileRecallStartupSettings.
            settings.OpenFileForReading();
        } catch (const CHError&) {
            return false; // a file that cannot be read stops the recall without a message
        }
        CHRect rect;
        // A rectangle from other screens or a damaged file comes back visible and of a sane
        // size on the screens there are now.
        if (settings.GetValue("MainWindow:Rect", rect))
            PlaceFrame(CHScreenFit::Fit(rect, AvailableScreens()));
        m_designSheet->RecallSettings(settings);
        // The session worker's done message goes through OnWorkerMessage to RelayStep, which hands
        // the settings on to the next worker.
        m_workers.Thread(WorkerSession).GetQueue().PutMessage(MsgRecallSettings, &settings);
        return true;
    });
}

std::string CWZirazarMainWndw::WithConfigExtension(const std::string& name) {
    const std::string extension = ".config";
    // "a.config" comes back unchanged; "a.CONFIG" becomes "a.CONFIG.config", and "" becomes
    // ".config".
    const bool hasIt =
        name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    return hasIt ? name : name + extension;
}

void CWZirazarMainWndw::closeEvent(QCloseEvent* event) {
    // The application's shutdown quits the workers first and then closes the window.
    if (m_control.Phase() == CWZirazarAppPhase::Ended) return;
    event->ignore();
    m_control.Shutdown();
}
