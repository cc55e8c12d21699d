#pragma once

#include "design/CHAD936XChainDesign.h"
#include "design/CHAD936XRequirementSearch.h"
#include "design/CWResponseTargets.h"
#include "design/CWUnitField.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CWUserPrompts;
struct CHAD936XPreset;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What differs between the transmitter and the receiver page: texts, control ids, the class
// name in call stacks and the trace their responses take in the response windows.
struct CWDesignPageKind {
    CHAD936XDirection direction;
    const char* className;      // "CWZirazarAD936XXmtrPage"
    const char* caption;        // "(1) AD936x Transmitter Design"
    const char* rateLabel;      // "(1) Input sample rate"
    const char* hb3Label;       // "HB3 / INT3"
    const char* verb;           // "Interp" or "Decim"
    const char* converterLabel; // "DAC sample rate"
    QStringList rangeItems;     // the Total Response grid choices
    int responseParam;          // PlotParamTxResponse or PlotParamRxResponse
    // Control ids: rate edit and unit, FIR, HB1, HB2, HB3 lists, (2), (3), converter rate, max
    // taps, PLL rate, cutoff edit and unit, (4), (5), pass edit and unit, ripple, stop edit and
    // unit, attenuation, taps, (6), (7), achieved ripple, achieved attenuation, total ripple,
    // total attenuation, compensate check box, range list, (8).
    struct Ids {
        int rate, rateUnit, fir, hb1, hb2, hb3, suggestDigital, displayDigital, converter, maxTaps,
            pll, cutoff, cutoffUnit, suggestAnalog, displayAnalog, pass, passUnit, ripple, stop,
            stopUnit, atten, taps, suggestFIR, createFIR, achievedRipple, achievedAtten,
            totalRipple, totalAtten, compensate, range, displayTotal;
    } ids;
};

// One design page of the "AD936x Design" sheet: reads its controls, calls CHAD936XChainDesign
// step by step (buttons (2) to (8)) and shows the results, sending the responses to the
// response windows. Every field that must hold a number is checked before a step runs.
class CWZirazarAD936XDesignPage : public QWidget {
public:
    CWZirazarAD936XDesignPage(const CWDesignPageKind& kind, const CWResponseTargets& targets,
                              CWUserPrompts& prompts);

    // The page on the sheet's other side, whose stage choice Suggest Digital takes into account
    // and may change.
    void SetOtherPage(CWZirazarAD936XDesignPage& other) { m_other = &other; }
    // The device the design is for: Suggest Digital and Suggest Analog keep to its limits.
    void SetDevice(const CHAD936XDevice& device) { m_device = device; }

    const CHAD936XChainDesign& GetDesign() const { return m_design; }
    CHAD936XChainDesign& GetDesign() { return m_design; }
    // Color number (0 black, 3 red) of the converter-rate text.
    int GetConverterColor() const { return m_converterColor; }

    void OnSuggestDigitalButton();
    void OnDisplayDigitalButton();
    void OnSuggestAnalogButton();
    void OnDisplayAnalogButton();
    void OnSuggestFIRButton();
    void OnCreateFIRButton();
    void OnDisplayTotalButton();

    // Fills the page's rate and FIR requirements with the preset's for its direction; Design to
    // Requirements then designs it.
    void ApplyPreset(const CHAD936XPreset& preset);

    // "Design to Requirements": the requirement search for this page and other, each taking its
    // rate and FIR requirements as typed, off the main thread (cancellable); both pages then
    // show what it chose and why, designed and displayed up to (8). False when it failed (the
    // error shown) or was cancelled.
    bool DesignToRequirements(CWZirazarAD936XDesignPage& other);
    // The button (transmitter page only; null on the receiver page).
    QPushButton* DesignToRequirementsButton() const { return m_designToRequirements; }

    // "Compensate for HB's and analog".
    QCheckBox& CompensateBox() const { return *m_compensate; }
    QCheckBox& EqualizeBox() const { return *m_equalize; }
    QLineEdit& GroupDelayEdit() const { return *m_groupDelay; }
    // "Preset": the standard channels (transmitter page only; null on the receiver page).
    QComboBox* PresetList() const { return m_preset; }

private:
    QPushButton* AddButton(const QString& text, int id,
                           void (CWZirazarAD936XDesignPage::*handler)());
    QComboBox* AddList(int id, const QString& label, const QStringList& items, int initial);
    QLineEdit* AddReadOnly(int id, const QString& label);
    void BuildLayout();
    // Runs a handler, showing its error with the page's and the handler's name.
    void Guarded(const char* handler, const std::function<void()>& body);

    double Rate() const;
    CHAD936XStageFactors Factors() const;
    void SelectFactors(const CHAD936XStageFactors& factors);
    // "Group delay (p-p)" (empty: none) and "Equalize phase".
    CHAD936XPhaseRequirements PhaseRequirements() const;
    // The converter rate (Hz) that (3) Display Digital shows, for the step named step.
    double ConverterRate(const char* step) const;
    // Throws, asking for (3) first, while no Display Digital has filled the converter rate.
    void RequireDisplayDigital(const char* step) const;
    double Cutoff() const;
    // The PLL rate and cutoff as Display Total reads them; required (their messages) when
    // required is set, else none when either field holds no positive number.
    std::optional<CHAD936XAnalogSide> AnalogSide(bool required) const;
    void ShowDigitalSummary(const CHAD936XDigitalSummary& summary);
    // The rate and FIR requirements as typed, as the requirement search takes them.
    CHAD936XDirectionRequirements SearchRequirements() const;
    // Takes the search's design for this page: stages, (3), cutoff, (5), its FIR, (8).
    void ApplySearched(const CHAD936XSearchResult& result);
    // Shows a FIR step's results (plot, figures, padding and miss messages).
    void ShowFIRResult(const CHAD936XFIRResult& result);
    void Send(CWUIThread* window, const char* notation, const CHCArrayFD& response);
    static void Clear(CWUIThread* window);

    const CWDesignPageKind m_kind;
    CHAD936XDevice m_device;
    CWResponseTargets m_targets;
    CWUserPrompts& m_prompts;
    CWZirazarAD936XDesignPage* m_other = nullptr;
    std::atomic<bool> m_cancelDesign{false}; // set to stop a FIR design running
    CHAD936XChainDesign m_design;
    int m_converterColor = 0;

    std::unique_ptr<CWUnitField> m_rate, m_cutoff, m_pass, m_stop;
    QComboBox *m_fir, *m_hb1, *m_hb2, *m_hb3, *m_range;
    QLineEdit *m_converter, *m_maxTaps, *m_pll, *m_ripple, *m_atten, *m_taps;
    QLineEdit *m_achievedRipple, *m_achievedAtten, *m_totalRipple, *m_totalAtten;
    QCheckBox* m_compensate;
    QLineEdit *m_groupDelay, *m_totalGroupDelay, *m_firGroupDelay; // ns
    QCheckBox* m_equalize;
    QComboBox* m_preset = nullptr;
    QPushButton* m_designToRequirements = nullptr;
    QLabel* m_chainChoice; // the chain the search chose and why
    QPushButton *m_suggestDigital, *m_displayDigital, *m_suggestAnalog, *m_displayAnalog,
        *m_suggestFIR, *m_createFIR, *m_displayTotal;
};

// "(1) AD936x Transmitter Design".
class CWZirazarAD936XXmtrPage : public CWZirazarAD936XDesignPage {
public:
    CWZirazarAD936XXmtrPage(const CWResponseTargets& targets, CWUserPrompts& prompts);
};

// "(2) AD936x Receiver Design".
class CWZirazarAD936XRcvrPage : public CWZirazarAD936XDesignPage {
public:
    CWZirazarAD936XRcvrPage(const CWResponseTargets& targets, CWUserPrompts& prompts);
};
