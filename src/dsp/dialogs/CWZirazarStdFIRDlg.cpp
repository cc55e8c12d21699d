/*
 * Builds the standard FIR dialog and turns its Create button into raised cosine or root raised
 * cosine taps. Create reads and checks the rate, symbol rate, roll-off and tap count, then makes
 * and normalises the taps in a kept CHFIR. It computes their response from 0 Hz to half the rate
 * through a kept CHStdFIRResponse, sends it to the FIR window and may show a note on the roll-off.
 */
#include "dsp/dialogs/CWZirazarStdFIRDlg.h"

#include "app/CWAccessibleNames.h"
#include "app/CWUserPrompts.h"
#include "core/CHCallGuard.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "design/CWFieldInput.h"
#include "dsp/CHFIR.h"
#include "dsp/CHFIRRequirements.h"
#include "dsp/CHStdFIRResponse.h"
#include "plot/CHUnitCodes.h"
#include "plot/CWZirazarPlotWndw.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The numeric id becomes the object name, and the accessible name becomes the label text in the
// grid below.
QLineEdit* Edit(QWidget* parent, int id, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(name);
    return edit;
}

} // namespace

CWZirazarStdFIRDlg::CWZirazarStdFIRDlg(QWidget* owner, CWUIThread* fir, CWUserPrompts& prompts)
    : QDialog(owner), m_firWindow(fir), m_prompts(prompts) {
    setWindowTitle("Standard FIR Filters");
    setModal(false);
    m_type = new QComboBox(this);
    m_type->setObjectName("1116");
    m_type->setAccessibleName("Filter type");
    // Item order matters: OnCreateButton takes index 1 as root raised cosine and any other index
    // as raised cosine.
    m_type->addItems({"Raised cosine", "Root raised cosine"});
    m_type->setCurrentIndex(0);
    m_rate = std::make_unique<CWUnitField>(this, 1111, 1112, CHUnitCodes::kMsps, "Sample rate");
    m_rate->Edit()->setText("40");
    m_symbolRate =
        std::make_unique<CWUnitField>(this, 1113, 1114, CHUnitCodes::kMHz, "Symbol rate");
    m_symbolRate->Edit()->setText("10");
    m_rollOff = Edit(this, 1117, "Filter parameter", "0.25");
    m_taps = Edit(this, 1110, "Number of coeffs", "64");
    auto* create = new QPushButton("Create", this);
    create->setObjectName("1115");
    create->setDefault(true);

    auto* grid = new QGridLayout;
    auto* typeLabel = new QLabel("Filter type", this);
    typeLabel->setBuddy(m_type);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_type, 0, 1);
    m_rate->AddToGrid(*grid, 1);
    m_symbolRate->AddToGrid(*grid, 2);
    int row = 3;
    // Rows 3 and 4 follow the two unit fields. Each label shows its edit's accessible name and
    // moves focus to the edit through its buddy.
    for (QLineEdit* edit : {m_rollOff, m_taps}) {
        auto* label = new QLabel(edit->accessibleName(), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(create);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(create, &QPushButton::clicked, this, [this] { OnCreateButton(); });
    CWAccessibleNames::NameByText(*this);
}

CWZirazarStdFIRDlg::~CWZirazarStdFIRDlg() = default;

void CWZirazarStdFIRDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the taps and response alive, and the dialog is only hidden.
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

void CWZirazarStdFIRDlg::OnCreateButton() {
    m_prompts.RunHandler(this, "CWZirazarStdFIRDlg::OnCreateButton", [&] {
        const bool rootRaised = m_type->currentIndex() == 1;
        const double rate = m_rate->ReadNotNegative();
        const double symbolRate = m_symbolRate->ReadNotNegative();
        // The roll-off is the dialog's float field.
        const float rollOff =
            static_cast<float>(CWFieldInput::Number(*m_rollOff, "Filter parameter"));
        const int numTaps = CWFieldInput::Integer(*m_taps, "Number of coeffs");

        // Both checks come before the plot is cleared, so refused inputs leave the window as it
        // was.
        CHFIRRequirements::CheckStandard(rate, symbolRate, rollOff, rootRaised);
        CHFIRRequirements::CheckNumTaps(numTaps, CHFIRRequirements::kMaxStandaloneTaps);
        if (!m_fir) m_fir = std::make_unique<CHFIR>();
        // The window is cleared before the new taps are made, and it is refilled below once their
        // response exists.
        if (m_firWindow) m_firWindow->GetQueue().PutMessage(MsgPlotClear);
        if (rootRaised)
            m_fir->MakeRootRaisedCosineTaps(rate, symbolRate, rollOff, numTaps);
        else
            m_fir->MakeRaisedCosineTaps(rate, symbolRate, rollOff, numTaps);
        m_fir->NormalizeTaps();
        // The response is computed only when taps exist after normalising.
        if (m_fir->GetTaps()) {
            // CHCallGuard supplies the call-stack name that CHStdFIRResponse's errors leave out.
            CHCallGuard("CWZirazarStdFIRDlg::CalcResponse", [&] {
                if (!m_response) m_response = std::make_unique<CHStdFIRResponse>();
                // Sampled at rate from 0 to rate / 2: a rate of 40 gives 1001 points 0.02 apart,
                // up to 20.
                m_response->Compute(m_fir.get(), 0.0, rate * 0.5, rate);
            });
            if (m_firWindow)
                m_firWindow->SetParam(FIRPlotParamResponse, *m_response->GetResponse());
        }
        // The roll-off note comes after the taps and plot, so it is shown only when everything
        // above has returned.
        const std::string note = CHFIRRequirements::RollOffNote(rollOff, rootRaised);
        if (!note.empty())
            m_prompts.ShowMessage(this, QString::fromStdString(note), windowTitle(),
                                  CWUserPrompts::Icon::Information);
    });
}
