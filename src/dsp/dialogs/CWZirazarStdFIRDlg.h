#pragma once

#include "design/CWUnitField.h"

#include <QDialog>

#include <functional>
#include <memory>

class CHFIR;
class CHStdFIRResponse;
class CWUIThread;
class CWUserPrompts;
class QComboBox;
class QLineEdit;

// "Standard FIR Filters": raised cosine or root raised cosine taps (CHFIR), normalised, with
// their response sent to the FIR window. Closing it only hides it.
class CWZirazarStdFIRDlg : public QDialog {
public:
    // fir is the FIR window's worker (may be null).
    CWZirazarStdFIRDlg(QWidget* owner, CWUIThread* fir, CWUserPrompts& prompts);
    ~CWZirazarStdFIRDlg() override;

    CWUnitField& SampleRateField() const { return *m_rate; }
    CWUnitField& SymbolRateField() const { return *m_symbolRate; }
    // The taps of the last Create; null before the first.
    const CHFIR* GetFIR() const { return m_fir.get(); }

    void OnCreateButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CWUIThread* m_firWindow;
    CWUserPrompts& m_prompts;
    std::unique_ptr<CHFIR> m_fir;                 // made by the first Create
    std::unique_ptr<CHStdFIRResponse> m_response; // made by the first response
    std::unique_ptr<CWUnitField> m_rate, m_symbolRate;
    QComboBox* m_type;
    QLineEdit *m_rollOff, *m_taps;
};
