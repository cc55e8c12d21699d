#pragma once

#include "design/CHAD936XSaveDesign.h"
#include "design/CWResponseTargets.h"

#include <QWidget>

class CWDeviceDlg;
class CWUserPrompts;
class CWZirazarAD936XDesignPage;
class QComboBox;
class QLabel;
class QPushButton;

// "(3) Save Design": verifies that the transmitter and receiver designs fit one chip (after
// padding the shorter compensated FIR with zero taps, announced: a file holds one tap count),
// shows the totals' figures as the chip runs the taps, the merged responses and configuration,
// and writes the .ftr file (CHAD936XSaveDesign).
class CWZirazarAD936XSavePage : public QWidget {
public:
    CWZirazarAD936XSavePage(CWZirazarAD936XDesignPage& transmitter,
                            CWZirazarAD936XDesignPage& receiver, const CWResponseTargets& targets,
                            CWUserPrompts& prompts);

    const CHAD936XSaveDesign& GetDesign() const { return m_design; }
    // The device the file is for: (1) Verify checks its limits.
    void SetDevice(const CHAD936XDevice& device) { m_design.SetDevice(device); }

    void OnVerifyButton();
    void OnDisplayButton();
    void OnSaveButton();
    // "Load to Device...": the verified design into a running device.
    void OnLoadToDeviceButton();
    // "Export...": the verified design as device-tree properties (.dtsi) or a C header (.h).
    void OnExportButton();

private:
    // The totals' figures of the pages' last FIR designs, as the design pages show them.
    void ShowTotals();

    CWZirazarAD936XDesignPage& m_transmitter;
    CWZirazarAD936XDesignPage& m_receiver;
    CWResponseTargets m_targets;
    CWUserPrompts& m_prompts;
    CHAD936XSaveDesign m_design;
    QComboBox* m_range = nullptr;
    QLabel* m_totals = nullptr;
    CWDeviceDlg* m_device = nullptr;
};
