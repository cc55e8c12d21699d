#pragma once

#include "design/CWUnitField.h"

#include <QDialog>

#include <atomic>
#include <memory>

class CHLowPassFIRDesign;
class CWUIThread;
class CWUserPrompts;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Lowpass FIR Filter Design": designs an equiripple lowpass (CHLowPassFIRDesign) from band
// edges, ripple and attenuation, estimates the tap count, shows the achieved ripple and
// attenuation, sends the response to the FIR window and saves the taps in one of the seven
// coefficient layouts. Closing it only hides it.
class CWZirazarFIRDlg : public QDialog {
public:
    // fir is the FIR window's worker (may be null).
    CWZirazarFIRDlg(QWidget* owner, CWUIThread* fir, CWUserPrompts& prompts);
    ~CWZirazarFIRDlg() override;

    CWUnitField& SampleRateField() const { return *m_rate; }
    CWUnitField& PassbandField() const { return *m_pass; }
    CWUnitField& StopbandField() const { return *m_stop; }

    void OnEstimateNumTapsButton();
    void OnCreateButton();
    void OnBrowseButton();
    void OnSaveButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CWUIThread* m_firWindow;
    CWUserPrompts& m_prompts;
    std::atomic<bool> m_cancelDesign{false};        // set to stop a design running
    std::unique_ptr<CHLowPassFIRDesign> m_designer; // made by the first Create
    std::unique_ptr<CWUnitField> m_rate, m_pass, m_stop;
    QLineEdit *m_ripple, *m_atten, *m_taps, *m_achievedRipple, *m_achievedAtten, *m_fileName;
    QComboBox* m_format;
};
