#pragma once

#include <QDialog>

#include <array>

class CWZirazarMainWndw;
class CWZirazarWorkers;
class QCheckBox;

// "Active Windows": one box per worker window, filled from the workers' visibility each time the
// dialog is shown; Apply sets the visibility of each and, with "Automatically arrange windows",
// has the main window arrange them 300 ms later.
class CWZirazarActivePlotsDlg : public QDialog {
public:
    enum ControlId : int {
        IdAnalog = 1033,
        IdDigital = 1034,
        IdTotal = 1035,
        IdConfig = 1036,
        IdFIR = 1037,
        IdAutoArrange = 1038,
        IdApply = 1031,
        IdClose = 1032,
    };

    CWZirazarActivePlotsDlg(CWZirazarMainWndw& mainWindow, CWZirazarWorkers& workers);

    QCheckBox* Box(int controlId) const;
    void OnApplyButton();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HideToMainWindow();

    CWZirazarMainWndw& m_mainWindow;
    CWZirazarWorkers& m_workers;
    // Boxes 1033 to 1037 with their worker, in the Apply order: analog, digital, total,
    // configuration, FIR.
    std::array<QCheckBox*, 5> m_boxes{};
    QCheckBox* m_autoArrange = nullptr;
};
