#pragma once

#include "design/CWResponseTargets.h"

#include <QDialog>

class CHAppSettings;
class CWUserPrompts;
class CWZirazarAD936XRcvrPage;
class CWZirazarAD936XSavePage;
class CWZirazarAD936XXmtrPage;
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

    // The state of the pages' "Compensate for HB's and analog" check boxes, as
    // "Design:Compensate transmit" and "Design:Compensate receive".
    void SaveSettings(CHAppSettings& settings) const;
    // Sets the check boxes from those keys; a key not found leaves its box as it is.
    void RecallSettings(CHAppSettings& settings);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* m_tabs;
    CWZirazarAD936XXmtrPage* m_transmitter;
    CWZirazarAD936XRcvrPage* m_receiver;
    CWZirazarAD936XSavePage* m_save;
};
