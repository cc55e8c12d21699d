#pragma once

#include "design/CWResponseTargets.h"
#include "models/ad936x/CHAD936XDevice.h"

#include <QDialog>

class CHAppSettings;
class CWUserPrompts;
class CWZirazarAD936XRcvrPage;
class CWZirazarAD936XSavePage;
class CWZirazarAD936XXmtrPage;
class QComboBox;
class QTabWidget;

// "AD936x Design": the modeless sheet with the transmitter, receiver and save pages. Closing
// it only hides it; the pages and their state live as long as the sheet.
class CWZirazarAD936XDesignSheet : public QDialog {
public:
    CWZirazarAD936XDesignSheet(QWidget* owner, const CWResponseTargets& targets,
                               CWUserPrompts& prompts);

    CWZirazarAD936XXmtrPage& Transmitter() const { return *m_transmitter; }
    CWZirazarAD936XRcvrPage& Receiver() const { return *m_receiver; }
    CWZirazarAD936XSavePage& SavePage() const { return *m_save; }
    QTabWidget& Tabs() const { return *m_tabs; }
    // "Device" (AD9361, AD9364, AD9363) and "Data port" (LVDS, CMOS): the pages and the
    // verification keep to the chosen device's limits.
    QComboBox& DeviceList() const { return *m_deviceList; }
    QComboBox& DataPortList() const { return *m_dataPortList; }

    // The state of the pages' "Compensate for HB's and analog" check boxes, as
    // "Design:Compensate transmit" and "Design:Compensate receive", and the device choice as
    // "Design:Device" and "Design:Data port".
    void SaveSettings(CHAppSettings& settings) const;
    // Sets the check boxes and the device from those keys; a key not found (or out of range)
    // leaves its control as it is.
    void RecallSettings(CHAppSettings& settings);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Hands the device lists' choice to the pages.
    void ApplyDevice();

    QTabWidget* m_tabs;
    QComboBox* m_deviceList;
    QComboBox* m_dataPortList;
    CWZirazarAD936XXmtrPage* m_transmitter;
    CWZirazarAD936XRcvrPage* m_receiver;
    CWZirazarAD936XSavePage* m_save;
};
