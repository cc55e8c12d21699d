#pragma once

#include "app/CWZirazarAppControl.h"
#include "bridge/CWWindowHub.h"
#include "core/CHError.h"
#include "core/CHRect.h"

#include <QMainWindow>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CWUserPrompts;
class CWWorkerView;
class CWZirazarActivePlotsDlg;
class CWZirazarAD936XDesignSheet;
class CWZirazarWorkers;
class QMdiArea;
class QToolBar;

// The main window: menu, tool bar, the work area (a white QMdiArea) holding the views of the
// worker windows, the "Active Windows" dialog, the error dialogs of the main thread, arranging
// and imaging the windows, and the main-thread side of the settings relay. It reaches the
// workers only through their queues and parameter requests.
class CWZirazarMainWndw : public QMainWindow, public CWMainWindowReceiver {
public:
    enum CommandId : int {
        CmdClearPlots = 32701,
        CmdArrangeWindowsTool = 32703,
        CmdSaveSettings = 32707,
        CmdRecallSettings = 32708,
        CmdExit = 32709,
        CmdAbout = 32711,
        CmdSaveStartupSettings = 32712,
        CmdRecallStartupSettings = 32713,
        CmdActiveWindows = 32717,
        CmdArrangeWindows = 32718,
        CmdCopyWindowImage = 32719,
        CmdSaveWindowToFile = 32720,
        CmdAnalysis = 32721,
        CmdDesign = 32736,
        CmdLowpassFIR = 32737,
        CmdStandardFIR = 32738,
        CmdDeviceShowRunning = 32739,
    };

    // prompts: the message boxes and file dialogs of the tools on the Processing menu; control:
    // the owner of the application's state, asked before a relay and told of "Exit".
    CWZirazarMainWndw(CWWindowHub& hub, CWZirazarWorkers& workers, CWUserPrompts& prompts,
                      CWZirazarAppControl& control);
    ~CWZirazarMainWndw() override;

    // Commands and tools work only while the application is ready.
    void OnPhaseChanged(CWZirazarAppPhase phase);
    // The end of the shutdown: closes every modal dialog and shows no new one; errors still
    // arriving go to standard error.
    void CloseDialogs();

    // The action of a menu or tool-bar command, or null.
    QAction* Action(int commandId) const;
    CWWorkerView* View(int worker) const { return m_views[worker]; }
    CWZirazarActivePlotsDlg* ActiveWindowsDialog() const { return m_activeDialog; }
    CWZirazarAD936XDesignSheet& DesignSheet() const { return *m_designSheet; }
    bool WindowsReady() const { return m_windowsReady; }
    // The work area (client area below the tool bar) in its own coordinates.
    CHRect WorkRect() const;

    // Shows an error in the error dialog; errors arriving while one is shown wait their turn.
    void ShowError(const CHError& error);

    void ArrangeWindows();
    // 1033 of the "Active Windows" dialog: arrange 200 ms later.
    void OnMsgArrange();
    void OnMsgBeginSaveSettings();
    void OnMsgBeginRecallSettings();
    void DoSaveSettingsDialog();
    void DoRecallSettingsDialog();
    void DoMenuFileSaveStartupSettings();
    void DoMenuFileRecallStartupSettings();
    // The work area as it is on screen, worker windows included.
    QImage WorkAreaImage() const;
    // name with ".config" appended unless it ends in ".config" (case-sensitive).
    static std::string WithConfigExtension(const std::string& name);

    // CWMainWindowReceiver
    void OnWorkerMessage(int message, int workerId) override;
    void OnWorkerError(const CHError& error, int workerId) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenu(CWUserPrompts& prompts);
    void CreateToolBar();
    QAction* AddCommand(QMenu* menu, const char* text, int commandId,
                        std::function<void()> handler);
    void Run(const char* name, const std::function<void()>& body);
    // Runs body, which hands the settings to the first worker; when it does not (an error, a
    // file that cannot be read) the relay ends at once.
    void RunRelayStart(const char* name, const std::function<bool()>& body);
    void OnThreadReady(int worker);
    // Whether the startup settings file is there (it names it as the settings file).
    bool StartupSettingsExist();
    // A first start: the main window sized for the screen, the five windows shown and arranged.
    void LayOutFirstStart();
    // Moves and sizes the window so that its outer (frame) rectangle is outerRect.
    void PlaceFrame(const CHRect& outerRect);
    void RelayStep(int doneWorker, bool save);
    void ForwardClientArea();
    void ClearPlots();
    void CopyWindowImage();
    void SaveWindowToFile();
    void ShowAbout();

    CWWindowHub& m_hub;
    CWZirazarWorkers& m_workers;
    QMdiArea* m_area = nullptr;
    QToolBar* m_toolBar = nullptr;
    CWZirazarActivePlotsDlg* m_activeDialog = nullptr;
    CWZirazarAD936XDesignSheet* m_designSheet = nullptr;
    std::array<CWWorkerView*, 6> m_views{};
    std::array<bool, 6> m_ready{};
    bool m_windowsReady = false;
    CWZirazarAppControl& m_control;
    std::vector<QWidget*> m_tools; // the modeless tools of the Processing menu
    std::deque<CHError> m_pendingErrors;
    bool m_showingError = false;
    bool m_dialogsClosed = false;
};
