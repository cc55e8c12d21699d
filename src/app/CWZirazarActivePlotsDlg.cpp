/*
 * Drives the Active Windows dialog from the kBoxes table, which ties each control id and label to
 * a worker index. Showing the dialog reads each worker's visibility with GetParam. Apply writes
 * them with SetParam, hides the dialog, and may schedule an arrange. A CHError gets this dialog's
 * method name appended and goes to the main window's ShowError. Closing only hides the dialog, so
 * the same object and its box states are reused.
 */
#include "app/CWZirazarActivePlotsDlg.h"

#include "app/CWZirazarMainWndw.h"
#include "app/CWZirazarWorkers.h"
#include "core/CHError.h"
#include "core/CWUIThread.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One row per box: the control id, the label, and the worker index passed to Thread and WindowIds.
struct PlotBox {
    int id;
    const char* text;
    int worker;
};

// In the Apply order.
constexpr PlotBox kBoxes[] = {
    {CWZirazarActivePlotsDlg::IdAnalog, "Analog filter response", WorkerAnalog},
    {CWZirazarActivePlotsDlg::IdDigital, "Digital filter response", WorkerDigital},
    {CWZirazarActivePlotsDlg::IdTotal, "Total filter response", WorkerTotal},
    {CWZirazarActivePlotsDlg::IdConfig, "Configuration display", WorkerConfig},
    {CWZirazarActivePlotsDlg::IdFIR, "FIR filter response", WorkerFIR},
};

} // namespace

CWZirazarActivePlotsDlg::CWZirazarActivePlotsDlg(CWZirazarMainWndw& mainWindow,
                                                 CWZirazarWorkers& workers)
    : QDialog(&mainWindow), m_mainWindow(mainWindow), m_workers(workers) {
    setWindowTitle("Active Windows");
    auto* layout = new QVBoxLayout(this);
    // 5 is both the number of kBoxes rows and the size of m_boxes, and index i links a row to its
    // box.
    for (int i = 0; i < 5; ++i) {
        m_boxes[i] = new QCheckBox(kBoxes[i].text, this);
        // The names become box1033 to box1037, taken from the control ids.
        m_boxes[i]->setObjectName(QString("box%1").arg(kBoxes[i].id));
        m_boxes[i]->setAccessibleName(kBoxes[i].text);
        layout->addWidget(m_boxes[i]);
    }
    m_autoArrange = new QCheckBox("Automatically arrange windows", this);
    m_autoArrange->setObjectName("box1038");
    m_autoArrange->setAccessibleName(m_autoArrange->text());
    // Checked only at construction. Since the dialog is hidden rather than deleted, the user's
    // choice lasts between showings.
    m_autoArrange->setChecked(true);
    layout->addWidget(m_autoArrange);
    auto* apply = new QPushButton("Apply", this);
    auto* close = new QPushButton("Close", this);
    apply->setObjectName("button1031");
    close->setObjectName("button1032");
    apply->setAccessibleName("Apply");
    close->setAccessibleName("Close");
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyButton(); });
    connect(close, &QPushButton::clicked, this, [this] { HideToMainWindow(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Returns null for ids that are not boxes, including Apply 1031 and Close 1032.
QCheckBox* CWZirazarActivePlotsDlg::Box(int controlId) const {
    if (controlId == IdAutoArrange) return m_autoArrange;
    for (int i = 0; i < 5; ++i)
        if (kBoxes[i].id == controlId) return m_boxes[i];
    return nullptr;
}

void CWZirazarActivePlotsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QRect main = m_mainWindow.frameGeometry();
    // Centred on the main window each time it is shown. For example, a main centre of 500, 300
    // with a 200 by 150 dialog gives a top left of 400, 225.
    move(main.center() - QPoint(width() / 2, height() / 2));
    try {
        // The first worker that fails stops the loop, and the boxes after it keep their earlier
        // state.
        for (int i = 0; i < 5; ++i) {
            bool visible = false;
            m_workers.Thread(kBoxes[i].worker)
                .GetParam(CWZirazarWorkers::WindowIds(kBoxes[i].worker).visibilityId, visible);
            m_boxes[i]->setChecked(visible);
        }
    } catch (CHError& e) {
        e.AppendToCallStack("CWZirazarActivePlotsDlg::OnShowWindow");
        m_mainWindow.ShowError(e);
    }
}

void CWZirazarActivePlotsDlg::OnApplyButton() {
    try {
        // Visibility is set in table order. A failure skips the rest and the hide, so the dialog
        // stays open with the error shown.
        for (int i = 0; i < 5; ++i)
            m_workers.Thread(kBoxes[i].worker)
                .SetParam(CWZirazarWorkers::WindowIds(kBoxes[i].worker).visibilityId,
                          m_boxes[i]->isChecked());
        HideToMainWindow();
        if (m_autoArrange->isChecked()) {
            CWZirazarMainWndw* mainWindow = &m_mainWindow;
            // With the main window as the context object, Qt drops the call if that window is
            // destroyed during the 300 ms wait.
            QTimer::singleShot(300, mainWindow, [mainWindow] { mainWindow->OnMsgArrange(); });
        }
    } catch (CHError& e) {
        e.AppendToCallStack("CWZirazarActivePlotsDlg::OnApplyButton");
        m_mainWindow.ShowError(e);
    }
}

void CWZirazarActivePlotsDlg::closeEvent(QCloseEvent* event) {
    // Closing is turned into a hide, so the dialog object survives for the next showing.
    event->ignore();
    HideToMainWindow();
}

void CWZirazarActivePlotsDlg::HideToMainWindow() {
    // The main window is activated before hiding, so focus goes back to it.
    m_mainWindow.activateWindow();
    hide();
}
