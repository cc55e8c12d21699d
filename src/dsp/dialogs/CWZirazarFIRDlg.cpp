/*
 * Builds the lowpass design dialog and runs its four buttons. Every handler except Browse runs
 * through the prompts' RunHandler under its own name. Estimate and Create read the same five band
 * fields and check them with CHFIRRequirements. Create then runs CHLowPassFIRDesign under a
 * cancellable busy dialog, clears and refills the FIR window's plot, and shows the achieved
 * figures. Save writes the kept designer's taps in the chosen format.
 */
#include "dsp/dialogs/CWZirazarFIRDlg.h"

#include "app/CWAccessibleNames.h"
#include "app/CWUserPrompts.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "design/CWBusyWork.h"
#include "design/CWFieldInput.h"
#include "dsp/CHFIRCoeffFile.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHLowPassFIRDesign.h"
#include "plot/CHUnitCodes.h"
#include "plot/CWZirazarPlotWndw.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The numeric id becomes the object name. AddRow takes its label text from the accessible name, so
// the name must be set here before the row is added.
QLineEdit* NumberEdit(QWidget* parent, int id, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(name);
    edit->setMinimumWidth(100);
    return edit;
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Buttons are not auto-default, so Enter in a field triggers Create, the one default button,
    // rather than whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

// Adds label, edit and unit text as one row of a three-column grid.
void AddRow(QGridLayout& grid, int row, QLineEdit* edit, const QString& unit = QString()) {
    auto* label = new QLabel(edit->accessibleName(), edit->parentWidget());
    // The buddy lets the label's mnemonic move focus to the edit.
    label->setBuddy(edit);
    grid.addWidget(label, row, 0);
    grid.addWidget(edit, row, 1);
    // The unit column is left empty when no unit text is given.
    if (!unit.isEmpty()) grid.addWidget(new QLabel(unit, edit->parentWidget()), row, 2);
}

} // namespace

CWZirazarFIRDlg::CWZirazarFIRDlg(QWidget* owner, CWUIThread* fir, CWUserPrompts& prompts)
    : QDialog(owner), m_firWindow(fir), m_prompts(prompts) {
    setWindowTitle("Lowpass FIR Filter Design");
    setModal(false);
    m_rate =
        std::make_unique<CWUnitField>(this, 1059, 1060, CHUnitCodes::kMsps, "Output sample rate");
    // The defaults are 40 Msps, 8.2 MHz pass, 11.8 MHz stop, 0.01 dB ripple and 74 dB attenuation.
    m_rate->Edit()->setText("40");
    m_pass =
        std::make_unique<CWUnitField>(this, 1061, 1062, CHUnitCodes::kMHz, "Passband frequency");
    m_pass->Edit()->setText("8.2");
    m_ripple = NumberEdit(this, 1063, "Passband ripple (+/-)", "0.01");
    m_stop =
        std::make_unique<CWUnitField>(this, 1064, 1065, CHUnitCodes::kMHz, "Stopband frequency");
    m_stop->Edit()->setText("11.8");
    m_atten = NumberEdit(this, 1066, "Stopband attenuation", "74");
    auto* estimate = Button(this, 1046, "Estimate num coeffs");
    // The default of 64 taps stays until Estimate replaces it or the user edits it.
    m_taps = NumberEdit(this, 1055, "Number of coeffs", "64");
    auto* create = Button(this, 1044, "Create");
    create->setDefault(true);
    m_achievedRipple = NumberEdit(this, 1067, "Resulting passband ripple (+/-)", "");
    // The result fields are read-only, and only Create writes them.
    m_achievedRipple->setReadOnly(true);
    m_achievedAtten = NumberEdit(this, 1068, "Resulting stopband atten", "");
    m_achievedAtten->setReadOnly(true);
    m_fileName = NumberEdit(this, 1056, "File name", "");
    m_fileName->setMinimumWidth(240);
    auto* browse = Button(this, 1047, "Browse");
    m_format = new QComboBox(this);
    m_format->setObjectName("1038");
    m_format->setAccessibleName("Format");
    // The combo index is the format number passed to SaveCoeffsToFile, so the item order must
    // follow CHFIRCoeffFile's numbering.
    for (int format = 0; format < CHFIRCoeffFile::kNumFormats; ++format)
        m_format->addItem(CHFIRCoeffFile::FormatName(format));
    m_format->setCurrentIndex(0);
    auto* save = Button(this, 1048, "Save");

    auto* design = new QGroupBox("Design Parameters", this);
    auto* dg = new QGridLayout(design);
    m_rate->AddToGrid(*dg, 0);
    m_pass->AddToGrid(*dg, 1);
    AddRow(*dg, 2, m_ripple, "dB");
    m_stop->AddToGrid(*dg, 3);
    AddRow(*dg, 4, m_atten, "dB");

    auto* count = new QGroupBox("Number of Coefficients", this);
    auto* cg = new QGridLayout(count);
    cg->addWidget(estimate, 0, 0, 1, 2);
    AddRow(*cg, 1, m_taps);

    auto* results = new QGroupBox("Results", this);
    auto* rg = new QGridLayout(results);
    AddRow(*rg, 0, m_achievedRipple, "dB");
    AddRow(*rg, 1, m_achievedAtten, "dB");

    auto* file = new QGroupBox("Save Coefficients to File", this);
    auto* fg = new QGridLayout(file);
    AddRow(*fg, 0, m_fileName);
    fg->addWidget(browse, 0, 2);
    auto* formatLabel = new QLabel("Format", this);
    formatLabel->setBuddy(m_format);
    fg->addWidget(formatLabel, 1, 0);
    fg->addWidget(m_format, 1, 1);
    fg->addWidget(save, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(count);
    right->addWidget(create, 0, Qt::AlignLeft);
    right->addWidget(results);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(design);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(file);

    connect(estimate, &QPushButton::clicked, this, [this] { OnEstimateNumTapsButton(); });
    connect(create, &QPushButton::clicked, this, [this] { OnCreateButton(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseButton(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveButton(); });
    // Runs last, so every widget created above exists when names are given by text.
    CWAccessibleNames::NameByText(*this);
}

CWZirazarFIRDlg::~CWZirazarFIRDlg() = default;

void CWZirazarFIRDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the dialog and its designer alive. The dialog is only hidden and
    // can be shown again with its fields intact.
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

void CWZirazarFIRDlg::OnEstimateNumTapsButton() {
    // Every read and check comes before setText, so the tap count changes only when all of them
    // return.
    m_prompts.RunHandler(this, "CWZirazarFIRDlg::OnEstimateNumTapsButton", [&] {
        const double rate = m_rate->ReadNotNegative();
        const double pass = m_pass->ReadNotNegative();
        const double ripple = CWFieldInput::Number(*m_ripple, "Passband ripple (+/-)");
        const double stop = m_stop->ReadNotNegative();
        const double atten = CWFieldInput::Number(*m_atten, "Stopband attenuation");
        CHFIRRequirements::CheckLowpass(pass, ripple, stop, atten, rate);
        // The estimate is clamped to kMaxStandaloneTaps, the same limit that Create checks.
        m_taps->setText(QString::number(CHFIRRequirements::LimitEstimatedNumTaps(
            CHLowPassFIRDesign::EstimateNumCoeffs(pass, ripple, stop, atten, rate),
            CHFIRRequirements::kMaxStandaloneTaps)));
    });
}

void CWZirazarFIRDlg::OnCreateButton() {
    // Ripple and attenuation are cast to float before CheckLowpass, so the check sees the same
    // values the designer will get.
    m_prompts.RunHandler(this, "CWZirazarFIRDlg::OnCreateButton", [&] {
        const double rate = m_rate->ReadNotNegative();
        const double pass = m_pass->ReadNotNegative();
        // The designer takes ripple and attenuation as the dialog's float fields.
        const float ripple =
            static_cast<float>(CWFieldInput::Number(*m_ripple, "Passband ripple (+/-)"));
        const double stop = m_stop->ReadNotNegative();
        const float atten =
            static_cast<float>(CWFieldInput::Number(*m_atten, "Stopband attenuation"));
        const int numTaps = CWFieldInput::Integer(*m_taps, "Number of coeffs");

        // Requirements no design can meet are refused before the window is cleared.
        CHFIRRequirements::CheckLowpass(pass, ripple, stop, atten, rate);
        CHFIRRequirements::CheckNumTaps(numTaps, CHFIRRequirements::kMaxStandaloneTaps);
        // The designer is made once and keeps the cancel flag's address. m_cancelDesign is
        // declared before m_designer, so the flag outlives the designer.
        if (!m_designer) {
            m_designer = std::make_unique<CHLowPassFIRDesign>();
            m_designer->SetCancelFlag(&m_cancelDesign);
        }
        // A design that fails or is cancelled keeps the last one: taps, plot and results.
        if (!CWBusyWork::Run(this, "Designing the FIR filter...", m_cancelDesign, [&] {
                m_designer->SetBands(pass, ripple, stop, atten, rate);
                m_designer->SetNumCoeffs(numTaps);
                m_designer->Compute();
            }))
            return;
        // The plot is cleared only after a design has succeeded.
        if (m_firWindow) m_firWindow->GetQueue().PutMessage(MsgPlotClear);
        // A sound design with fewer taps, padded, stands in for one that did not converge.
        const std::string delivered = m_designer->GetDeliveryMessage();
        if (!delivered.empty())
            m_prompts.ShowMessage(this, QString::fromStdString(delivered), "Design Delivered",
                                  CWUserPrompts::Icon::Information);
        if (m_designer->GetCoeffs()) {
            // Computes the response from 0 Hz to half the rate on 1001 points: a rate of 40 gives
            // points 0.02 apart, up to 20.
            m_designer->CalcResponse(0.0, rate * 0.5, 1001, pass, stop, rate);
            // The response can be null, so the window receives one only when it exists.
            if (m_firWindow && m_designer->GetResponse())
                m_firWindow->SetParam(FIRPlotParamResponse, *m_designer->GetResponse());
            // Ripple is shown to 5 decimals and attenuation to 2.
            m_achievedRipple->setText(
                QString::fromStdString(CHNumberText::Fixed(m_designer->GetPassbandRipple(), 5)));
            m_achievedAtten->setText(
                QString::fromStdString(CHNumberText::Fixed(m_designer->GetStopbandAtten(), 2)));
        }
    });
}

void CWZirazarFIRDlg::OnBrowseButton() {
    // An empty answer leaves the field unchanged.
    const QString path = m_prompts.AskSaveFileName(this, {});
    if (!path.isEmpty()) m_fileName->setText(path);
}

void CWZirazarFIRDlg::OnSaveButton() {
    m_prompts.RunHandler(this, "CWZirazarFIRDlg::OnSaveButton", [&] {
        // m_designer exists once any Create has got past the checks, whether or not its design
        // succeeded.
        if (!m_designer) throw CHError("No coefficients to output.");
        const int format = m_format->currentIndex();
        // An index of -1 means no format is selected, and nothing is saved.
        if (format < 0) return;
        m_designer->SaveCoeffsToFile(m_fileName->text().toStdString(), format);
    });
}
