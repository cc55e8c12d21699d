#pragma once

#include "design/CHAD936XSaveDesign.h"
#include "design/CWResponseTargets.h"

#include <QWidget>

class CWUserPrompts;
class CWZirazarAD936XDesignPage;
class QComboBox;
class QPushButton;

// "(3) Save Design": verifies that the transmitter and receiver designs fit one chip, shows the
// merged responses and configuration, and writes the .ftr file (CHAD936XSaveDesign).
class CWZirazarAD936XSavePage : public QWidget {
public:
    CWZirazarAD936XSavePage(const CWZirazarAD936XDesignPage& transmitter,
                            const CWZirazarAD936XDesignPage& receiver,
                            const CWResponseTargets& targets, CWUserPrompts& prompts);

    const CHAD936XSaveDesign& GetDesign() const { return m_design; }

    void OnVerifyButton();
    void OnDisplayButton();
    void OnSaveButton();

private:
    const CWZirazarAD936XDesignPage& m_transmitter;
    const CWZirazarAD936XDesignPage& m_receiver;
    CWResponseTargets m_targets;
    CWUserPrompts& m_prompts;
    CHAD936XSaveDesign m_design;
    QComboBox* m_range = nullptr;
};
