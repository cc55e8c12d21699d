/*
 * Builds one direction's page of the AD936x chain design and runs its numbered steps against the
 * page's own CHAD936XChainDesign. Every control is named by its numeric id, and every button
 * handler runs through Guarded, so CHError and out-of-memory failures reach the CWUserPrompts
 * object instead of escaping the Qt slot. Display Digital fills the read-only converter-rate,
 * max-taps and PLL fields, and the later steps read those fields back: Suggest Analog, Display
 * Analog and Display Total refuse to run while the converter field is empty. Create FIR and the
 * requirement search run under CWBusyWork and share the m_cancelDesign flag. Design to
 * Requirements builds one search request from both pages and then has each page replay its own
 * steps on the searched result.
 */
#include "design/CWZirazarAD936XDesignPage.h"

#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "design/CHAD936XFieldText.h"
#include "design/CHAD936XPresets.h"
#include "design/CHAD936XStageSearch.h"
#include "design/CWBusyWork.h"
#include "design/CWFieldInput.h"
#include "plot/CWZirazarPlotWndw.h"
#include "widgets/CWUserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

using Field = CHAD936XFieldText;

// Ids for the transmit-only preset list and Design to Requirements button, which are not part of
// CWDesignPageKind::Ids.
constexpr int kPresetListId = 1114;
constexpr int kDesignToRequirementsId = 1115;
// The phase side of the FIR group, the same on both pages.
constexpr int kGroupDelayId = 1122;
constexpr int kEqualizeId = 1123;
constexpr int kTotalGroupDelayId = 1124;
constexpr int kFIRGroupDelayId = 1125;

// Turns the std::string results of CHAD936XFieldText and CHNumberText into QString, reading the
// bytes as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CWZirazarAD936XDesignPage::CWZirazarAD936XDesignPage(const CWDesignPageKind& kind,
                                                     const CWResponseTargets& targets,
                                                     CWUserPrompts& prompts)
    : m_kind(kind), m_targets(targets), m_prompts(prompts), m_design(kind.direction) {
    // m_cancelDesign is declared before m_design, so the flag handed to the design exists for the
    // design's whole life. Keep that member order.
    m_design.SetCancelFlag(&m_cancelDesign);
    const CWDesignPageKind::Ids& id = kind.ids;
    const QString verb = kind.verb;
    setWindowTitle(kind.caption);

    // The rate edit with its unit choice, shown in Msps by default; the page opens at 40.0.
    m_rate =
        std::make_unique<CWUnitField>(this, id.rate, id.rateUnit, Field::kMsps, kind.rateLabel);
    m_rate->Edit()->setText("40.0");
    // The list positions are what Factors() converts into stage factors, so the item order must
    // match CHAD936XStageFactors::FromListPositions. Position 2 opens the FIR at "by 2", and HB1,
    // HB2 and HB3 open at position 1, also "by 2".
    m_fir = AddList(id.fir, "FIR", {"Bypass", verb + " by 1", verb + " by 2", verb + " by 4"}, 2);
    m_hb1 = AddList(id.hb1, "HB1", {"Bypass", verb + " by 2"}, 1);
    m_hb2 = AddList(id.hb2, "HB2", {"Bypass", verb + " by 2"}, 1);
    m_hb3 = AddList(id.hb3, kind.hb3Label, {"Bypass", verb + " by 2", verb + " by 3"}, 1);
    m_suggestDigital = AddButton("(2) Suggest Digital", id.suggestDigital,
                                 &CWZirazarAD936XDesignPage::OnSuggestDigitalButton);
    m_displayDigital = AddButton("(3) Display Digital", id.displayDigital,
                                 &CWZirazarAD936XDesignPage::OnDisplayDigitalButton);
    // These three read-only fields stay empty until Display Digital fills them. An empty converter
    // field is what RequireDisplayDigital tests for.
    m_converter = AddReadOnly(id.converter, kind.converterLabel);
    m_maxTaps = AddReadOnly(id.maxTaps, "Max number of FIR coeffs");
    m_pll = AddReadOnly(id.pll, "BB PLL rate");

    m_cutoff = std::make_unique<CWUnitField>(this, id.cutoff, id.cutoffUnit, Field::kMHz,
                                             "Lowpass cutoff");
    m_suggestAnalog = AddButton("(4) Suggest Analog", id.suggestAnalog,
                                &CWZirazarAD936XDesignPage::OnSuggestAnalogButton);
    m_displayAnalog = AddButton("(5) Display Analog", id.displayAnalog,
                                &CWZirazarAD936XDesignPage::OnDisplayAnalogButton);

    m_pass = std::make_unique<CWUnitField>(this, id.pass, id.passUnit, Field::kMHz,
                                           "Passband frequency");
    m_pass->Edit()->setText("16.000");
    // Ripple, attenuation and taps are plain edits in dB and counts, with no unit choice. They
    // open at 0.01 dB (+/-), 74 dB and 64 coefficients.
    m_ripple = new QLineEdit("0.01", this);
    m_ripple->setObjectName(QString::number(id.ripple));
    m_ripple->setAccessibleName("Passband ripple (+/-)");
    m_stop = std::make_unique<CWUnitField>(this, id.stop, id.stopUnit, Field::kMHz,
                                           "Stopband frequency");
    m_stop->Edit()->setText("24.000");
    m_atten = new QLineEdit("74", this);
    m_atten->setObjectName(QString::number(id.atten));
    m_atten->setAccessibleName("Stopband attenuation");
    m_taps = new QLineEdit("64", this);
    m_taps->setObjectName(QString::number(id.taps));
    m_taps->setAccessibleName("Number of coeffs");
    m_suggestFIR =
        AddButton("(6) Suggest FIR", id.suggestFIR, &CWZirazarAD936XDesignPage::OnSuggestFIRButton);
    m_createFIR =
        AddButton("(7) Create FIR", id.createFIR, &CWZirazarAD936XDesignPage::OnCreateFIRButton);
    m_achievedRipple = AddReadOnly(id.achievedRipple, "Passband ripple (+/-)");
    m_achievedAtten = AddReadOnly(id.achievedAtten, "Stopband atten");
    m_totalRipple = AddReadOnly(id.totalRipple, "Total ripple (+/-)");
    m_totalAtten = AddReadOnly(id.totalAtten, "Total atten");
    // Create FIR reads this box, and so does ApplySearched, which ticks it. Once it is ticked, the
    // PLL and cutoff fields must hold valid numbers (see AnalogSide).
    m_compensate = new QCheckBox("Compensate for HB's and analog", this);
    m_compensate->setObjectName(QString::number(id.compensate));
    // The "none" placeholder matches PhaseRequirements, where an empty field sets no group-delay
    // requirement.
    m_groupDelay = new QLineEdit(this);
    m_groupDelay->setObjectName(QString::number(kGroupDelayId));
    m_groupDelay->setAccessibleName("Group delay (p-p)");
    m_groupDelay->setPlaceholderText("none");
    m_equalize = new QCheckBox("Equalize phase", this);
    m_equalize->setObjectName(QString::number(kEqualizeId));
    m_equalize->setAccessibleName("Equalize phase");
    m_totalGroupDelay = AddReadOnly(kTotalGroupDelayId, "Total group delay (p-p)");
    m_firGroupDelay = AddReadOnly(kFIRGroupDelayId, "FIR group delay (p-p)");

    // The preset list and the search button exist only on the transmitter page. On the receiver
    // page both pointers stay null, and BuildLayout and the public accessors depend on that.
    if (kind.direction == CHAD936XDirection::Transmit) {
        // The leading empty item makes position 0 mean "no preset", so the preset at list index
        // n+1 is CHAD936XPresets::All()[n].
        QStringList names{""};
        for (const CHAD936XPreset& preset : CHAD936XPresets::All())
            names << preset.name;
        m_preset = AddList(kPresetListId, "Preset", names, 0);
        m_designToRequirements = new QPushButton("Design to Requirements", this);
        m_designToRequirements->setObjectName(QString::number(kDesignToRequirementsId));
        // Turning auto-default off keeps the button from becoming a dialog's default, the same as
        // AddButton does for the step buttons.
        m_designToRequirements->setAutoDefault(false);
    }
    m_chainChoice = new QLabel(this);
    m_chainChoice->setWordWrap(true);
    m_chainChoice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Display Total casts this list's index straight to CHAD936XResponseRange, so kind.rangeItems
    // must follow that enum's order. Index 1 is the second item, the rate one.
    m_range = AddList(id.range, "Frequency range", kind.rangeItems, 1);
    m_displayTotal = AddButton("(8) Display Total", id.displayTotal,
                               &CWZirazarAD936XDesignPage::OnDisplayTotalButton);
    // Must run last: it places every widget created above and checks m_preset to decide on the
    // preset rows.
    BuildLayout();
}

// The numeric object name lets tests and lookups find the button by its control id. The lambda
// calls the member handler through the pointer it captured.
QPushButton* CWZirazarAD936XDesignPage::AddButton(const QString& text, int id,
                                                  void (CWZirazarAD936XDesignPage::*handler)()) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

// The label text is stored as the accessible name, and BuildLayout reads it back for the visible
// label of the FIR and HB lists. Changing one changes the other.
QComboBox* CWZirazarAD936XDesignPage::AddList(int id, const QString& label,
                                              const QStringList& items, int initial) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::number(id));
    list->setAccessibleName(label);
    list->addItems(items);
    list->setCurrentIndex(initial);
    return list;
}

QLineEdit* CWZirazarAD936XDesignPage::AddReadOnly(int id, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(label);
    edit->setReadOnly(true);
    return edit;
}

// Lays the page out in two columns: the digital group on the left, and the analog, FIR and total
// groups stacked on the right. The label helper sets each label's buddy to the field it names.
void CWZirazarAD936XDesignPage::BuildLayout() {
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    const auto unit = [this](const QString& text) { return new QLabel(text, this); };

    // Left: the rate and the digital stages.
    auto* digital = new QGroupBox("Digital Filters", this);
    auto* dg = new QGridLayout(digital);
    m_rate->AddToGrid(*dg, 0);
    // Row 0 holds the rate field, so the stage lists start at row 1 and row is advanced after each
    // full row.
    int row = 1;
    for (QComboBox* list : {m_fir, m_hb1, m_hb2, m_hb3}) {
        dg->addWidget(label(list->accessibleName(), list), row, 0);
        dg->addWidget(list, row++, 1);
    }
    dg->addWidget(m_suggestDigital, row, 0);
    dg->addWidget(m_displayDigital, row++, 1);
    dg->addWidget(label(m_kind.converterLabel, m_converter), row, 0);
    dg->addWidget(m_converter, row, 1);
    dg->addWidget(unit("Msps"), row++, 2);
    dg->addWidget(label("Max number of FIR coeffs", m_maxTaps), row, 0);
    dg->addWidget(m_maxTaps, row++, 1);
    dg->addWidget(label("BB PLL rate", m_pll), row, 0);
    dg->addWidget(m_pll, row, 1);
    dg->addWidget(unit("MHz"), row++, 2);
    // Only the transmitter page has a preset list, so only it gets the preset and search-button
    // rows.
    if (m_preset) {
        dg->addWidget(label("Preset", m_preset), row, 0);
        dg->addWidget(m_preset, row++, 1);
        dg->addWidget(m_designToRequirements, row++, 0, 1, 2);
    }
    dg->addWidget(m_chainChoice, row++, 0, 1, 3);
    // Stretching the first empty row pushes the digital controls to the top of their group.
    dg->setRowStretch(row, 1);

    // Right: analog lowpass, FIR design, total response.
    auto* analog = new QGroupBox("Analog Lowpass Filters", this);
    auto* ag = new QGridLayout(analog);
    m_cutoff->AddToGrid(*ag, 0);
    ag->addWidget(m_suggestAnalog, 1, 0);
    ag->addWidget(m_displayAnalog, 1, 1);

    auto* fir = new QGroupBox("FIR Design Parameters", this);
    auto* fg = new QGridLayout(fir);
    // CWUnitField::AddToGrid places an edit with its unit at the given row. Rows 0 and 2 of this
    // grid are the pass and stop band edges, and the fixed rows in between hold the plain dB and
    // count fields.
    m_pass->AddToGrid(*fg, 0);
    fg->addWidget(label("Passband ripple (+/-)", m_ripple), 1, 0);
    fg->addWidget(m_ripple, 1, 1);
    fg->addWidget(unit("dB"), 1, 2);
    m_stop->AddToGrid(*fg, 2);
    fg->addWidget(label("Stopband attenuation", m_atten), 3, 0);
    fg->addWidget(m_atten, 3, 1);
    fg->addWidget(unit("dB"), 3, 2);
    fg->addWidget(label("Number of coeffs", m_taps), 4, 0);
    fg->addWidget(m_taps, 4, 1);
    fg->addWidget(m_suggestFIR, 5, 0);
    fg->addWidget(m_createFIR, 5, 1);
    auto* results = new QLabel("Results", this);
    fg->addWidget(results, 6, 0);
    fg->addWidget(label("Passband ripple (+/-)", m_achievedRipple), 7, 0);
    fg->addWidget(m_achievedRipple, 7, 1);
    fg->addWidget(unit("dB"), 7, 2);
    fg->addWidget(label("Stopband atten", m_achievedAtten), 8, 0);
    fg->addWidget(m_achievedAtten, 8, 1);
    fg->addWidget(unit("dB"), 8, 2);
    fg->addWidget(label("Total ripple (+/-)", m_totalRipple), 9, 0);
    fg->addWidget(m_totalRipple, 9, 1);
    fg->addWidget(unit("dB"), 9, 2);
    fg->addWidget(label("Total atten", m_totalAtten), 10, 0);
    fg->addWidget(m_totalAtten, 10, 1);
    fg->addWidget(unit("dB"), 10, 2);
    fg->addWidget(m_compensate, 11, 0, 1, 3);
    fg->addWidget(label("Group delay (p-p)", m_groupDelay), 12, 0);
    fg->addWidget(m_groupDelay, 12, 1);
    fg->addWidget(unit("ns"), 12, 2);
    fg->addWidget(m_equalize, 13, 0, 1, 3);
    fg->addWidget(label("Total group delay (p-p)", m_totalGroupDelay), 14, 0);
    fg->addWidget(m_totalGroupDelay, 14, 1);
    fg->addWidget(unit("ns"), 14, 2);
    fg->addWidget(label("FIR group delay (p-p)", m_firGroupDelay), 15, 0);
    fg->addWidget(m_firGroupDelay, 15, 1);
    fg->addWidget(unit("ns"), 15, 2);

    auto* total = new QGroupBox("Total Response", this);
    auto* tg = new QGridLayout(total);
    tg->addWidget(label("Frequency range", m_range), 0, 0);
    tg->addWidget(m_range, 0, 1);
    tg->addWidget(m_displayTotal, 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(analog);
    right->addWidget(fir);
    right->addWidget(total);
    right->addStretch(1);
    // Installing the horizontal layout on this makes it the page's layout. The right column is
    // nested in it as a sub-layout.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(digital);
    layout->addLayout(right);
}

// Gives RunHandler a name such as "CWZirazarAD936XXmtrPage::OnCreateFIRButton" to append to a
// CHError's call stack. The same name is used when running out of memory is reported.
void CWZirazarAD936XDesignPage::Guarded(const char* handler, const std::function<void()>& body) {
    m_prompts.RunHandler(this, std::string(m_kind.className) + "::" + handler, body);
}

// The typed rate, which must be positive and no higher than CHAD936XChainDesign::kMaxRateHz.
// Otherwise the read throws a CHError that Guarded shows.
double CWZirazarAD936XDesignPage::Rate() const {
    return m_rate->ReadPositiveAtMost(CHAD936XChainDesign::kMaxRateHz,
                                      "the configuration's rate fields");
}

CHAD936XStageFactors CWZirazarAD936XDesignPage::Factors() const {
    return CHAD936XStageFactors::FromListPositions(m_fir->currentIndex(), m_hb1->currentIndex(),
                                                   m_hb2->currentIndex(), m_hb3->currentIndex());
}

// The inverse of Factors(). ListPositions is in FIR, HB1, HB2, HB3 order. Setting the list indexes
// triggers no design step.
void CWZirazarAD936XDesignPage::SelectFactors(const CHAD936XStageFactors& factors) {
    const auto positions = factors.ListPositions();
    m_fir->setCurrentIndex(positions[0]);
    m_hb1->setCurrentIndex(positions[1]);
    m_hb2->setCurrentIndex(positions[2]);
    m_hb3->setCurrentIndex(positions[3]);
}

// On the transmitter page, step "(4) Suggest Analog" produces: Press (3) Display Digital first:
// (4) Suggest Analog uses the "DAC sample rate" it shows.
void CWZirazarAD936XDesignPage::RequireDisplayDigital(const char* step) const {
    if (m_converter->text().trimmed().isEmpty())
        throw CHError(QString("Press (3) Display Digital first: %1 uses the \"%2\" it shows.")
                          .arg(step, m_kind.converterLabel)
                          .toStdString());
}

// Reads back the Msps text that ShowDigitalSummary wrote and returns it in Hz. The rounding to
// kRateDecimals done on display is therefore part of the value.
double CWZirazarAD936XDesignPage::ConverterRate(const char* step) const {
    RequireDisplayDigital(step);
    return CWFieldInput::PositiveInUnit(*m_converter, m_kind.converterLabel, Field::kMsps);
}

double CWZirazarAD936XDesignPage::Cutoff() const {
    return m_cutoff->ReadPositiveAtMost(CHAD936XChainDesign::kMaxCutoffHz,
                                        "the configuration's bandwidth fields (twice the cutoff)");
}

// Only a non-empty group-delay field has to hold a positive number. The equalisation flag is taken
// from the box whatever the field holds.
CHAD936XPhaseRequirements CWZirazarAD936XDesignPage::PhaseRequirements() const {
    CHAD936XPhaseRequirements phase;
    // An empty field asks for nothing.
    if (!m_groupDelay->text().trimmed().isEmpty())
        phase.groupDelayNs = CWFieldInput::Positive(*m_groupDelay, "Group delay (p-p)");
    phase.equalisation.enabled = m_equalize->isChecked();
    return phase;
}

// Whether values are given is decided only by the two texts parsing to positive numbers. Text that
// does not parse counts as 0, so it counts as absent. The cutoff's unit choice is not applied for
// this test.
std::optional<CHAD936XAnalogSide> CWZirazarAD936XDesignPage::AnalogSide(bool required) const {
    const bool given =
        CHNumberText::ParseEngineering(m_pll->text().toStdString()).value_or(0.0) > 0.0 &&
        CHNumberText::ParseEngineering(m_cutoff->Edit()->text().toStdString()).value_or(0.0) > 0.0;
    // When the fields are required, or both look given, they are read strictly. Invalid text then
    // throws with that field's message instead of being skipped.
    if (!required && !given) return std::nullopt;
    // The PLL field shows MHz, so 983.04 becomes 983.04e6 Hz. The cutoff comes back bounded by
    // kMaxCutoffHz.
    return CHAD936XAnalogSide{CWFieldInput::Positive(*m_pll, "BB PLL rate") * 1e6, Cutoff()};
}

// A missing response window (null target) is skipped, the same as in Send.
void CWZirazarAD936XDesignPage::Clear(CWUIThread* window) {
    if (window) window->GetQueue().PutMessage(MsgPlotClear);
}

// Sets the trace notation before the response itself, through the window's SetParam calls. The
// response goes in under this page's Tx or Rx parameter id.
void CWZirazarAD936XDesignPage::Send(CWUIThread* window, const char* notation,
                                     const CHCArrayFD& response) {
    if (!window) return;
    window->SetParam(PlotParamNotation, std::string(notation));
    window->SetParam(m_kind.responseParam, response);
}

// Picks stage factors for this page's rate and, when it can, also takes the other page's rate and
// stages into account. It may change the other page's stages and then tells the user to redo that
// page's steps.
void CWZirazarAD936XDesignPage::OnSuggestDigitalButton() {
    Guarded("OnSuggestDigitalButton", [&] {
        const double rate = Rate();
        // The other page counts with its rate as typed; one that holds no rate is left out.
        std::optional<CHAD936XOtherPage> other;
        if (m_other) {
            try {
                // Any CHError while reading the other page, such as an empty or too-high rate,
                // leaves other empty, and the suggestion is made for this page alone.
                other = CHAD936XOtherPage{m_other->Rate(), m_other->Factors()};
            } catch (const CHError&) {
            }
        }
        const CHAD936XDigitalSuggestion suggestion =
            CHAD936XStageSearch::SuggestDigital(m_kind.direction, rate, other, m_device);
        SelectFactors(suggestion.factors);
        // The other page is changed only when the suggestion carries factors for it and a page is
        // linked.
        if (!suggestion.other || !m_other) return;
        m_other->SelectFactors(*suggestion.other);
        // The other page always has the opposite direction, so a transmitter page names the
        // receiver page.
        const bool otherIsReceiver = m_kind.direction == CHAD936XDirection::Transmit;
        const QString page = otherIsReceiver ? "receiver" : "transmitter";
        m_prompts.ShowMessage(
            this,
            QString("Suggest Digital also changed the %1 page's stages so that the two designs "
                    "verify: FIR %2, HB1 %3, HB2 %4, %5 %6.\nPress (3) Display Digital and the "
                    "steps after it on the %1 page again.")
                .arg(page, m_other->m_fir->currentText(), m_other->m_hb1->currentText(),
                     m_other->m_hb2->currentText(), m_other->m_kind.hb3Label,
                     m_other->m_hb3->currentText()),
            "Information", CWUserPrompts::Icon::Information);
    });
}

// Stores the color number for GetConverterColor and paints the converter text red only for kRed;
// every other color shows black.
void CWZirazarAD936XDesignPage::ShowDigitalSummary(const CHAD936XDigitalSummary& summary) {
    m_converterColor = summary.converterColor;
    QPalette palette = m_converter->palette();
    palette.setColor(QPalette::Text,
                     summary.converterColor == CHAD936XDesignLimits::kRed ? Qt::red : Qt::black);
    m_converter->setPalette(palette);
    m_converter->setText(
        Text(Field::InUnit(summary.converterRateHz, Field::kRateDecimals, Field::kMsps).number));
    m_maxTaps->setText(QString::number(summary.maxFIRTaps));
    // Without a fitting multiplier the field is emptied: the rate of an earlier chain would
    // stand beside this one and go into its Display Total.
    m_pll->setText(
        summary.bbPLLRateHz
            ? Text(Field::InUnit(*summary.bbPLLRateHz, Field::kRateDecimals, Field::kMHz).number)
            : QString());
}

void CWZirazarAD936XDesignPage::OnDisplayDigitalButton() {
    Guarded("OnDisplayDigitalButton", [&] {
        // Rate and factors are read before the plot is cleared, so a bad rate leaves the old
        // digital plot. A failure inside DisplayDigital comes after Clear and leaves the plot
        // empty.
        const double rate = Rate();
        const CHAD936XStageFactors factors = Factors();
        Clear(m_targets.digital);
        // A failed step leaves the page's fields as they were.
        m_design.DisplayDigital(rate, factors);
        // This page's summary and the Tx or Rx digital response are taken from m_design only after
        // DisplayDigital has returned.
        ShowDigitalSummary(m_design.GetDigitalSummary());
        const CHAD936XBBConfigResponse& r = m_design.GetResponse();
        Send(m_targets.digital, "Digital",
             m_kind.direction == CHAD936XDirection::Transmit ? r.GetTxDigitalResponse()
                                                             : r.GetRxDigitalResponse());
    });
}

// Needs the converter rate from a finished Display Digital. The suggested cutoff in Hz is written
// back into the cutoff field in whichever unit suits it.
void CWZirazarAD936XDesignPage::OnSuggestAnalogButton() {
    Guarded("OnSuggestAnalogButton", [&] {
        const double cutoff = CHAD936XChainDesign::SuggestAnalog(
            m_kind.direction, Rate(), ConverterRate("(4) Suggest Analog"), m_device);
        m_cutoff->ShowInSuitableUnit(cutoff, Field::kRateDecimals);
    });
}

void CWZirazarAD936XDesignPage::OnDisplayAnalogButton() {
    Guarded("OnDisplayAnalogButton", [&] {
        const double rate = Rate();
        // All three inputs are checked before the analog plot is cleared, so a missing Display
        // Digital leaves that plot untouched.
        const double converter = ConverterRate("(5) Display Analog");
        const double cutoff = Cutoff();
        Clear(m_targets.analog);
        m_design.DisplayAnalog(rate, converter, cutoff);
        const CHAD936XBBConfigResponse& r = m_design.GetResponse();
        Send(m_targets.analog, "Analog",
             m_kind.direction == CHAD936XDirection::Transmit ? r.GetTxAnalogResponse()
                                                             : r.GetRxAnalogResponse());
    });
}

// The FIR factor and the max-taps text from Display Digital bound the suggestion. The taps field
// is rewritten only when the suggestion carries a coefficient count; the band edges are always
// rewritten.
void CWZirazarAD936XDesignPage::OnSuggestFIRButton() {
    Guarded("OnSuggestFIRButton", [&] {
        const CHAD936XFIRSuggestion suggestion = CHAD936XChainDesign::SuggestFIR(
            Rate(), Factors().fir, CHNumberText::ParseInteger(m_maxTaps->text().toStdString()));
        if (suggestion.numCoeffs) m_taps->setText(QString::number(*suggestion.numCoeffs));
        m_pass->ShowInSuitableUnit(suggestion.passFreqHz, Field::kBandEdgeDecimals);
        m_stop->ShowInSuitableUnit(suggestion.stopFreqHz, Field::kBandEdgeDecimals);
    });
}

void CWZirazarAD936XDesignPage::OnCreateFIRButton() {
    Guarded("OnCreateFIRButton", [&] {
        const double rate = Rate();
        // The aggregate order is pass, ripple, stop, attenuation, taps. It must follow the member
        // order of CHAD936XFIRRequirements.
        const CHAD936XFIRRequirements requirements{
            m_pass->ReadPositive(), CWFieldInput::Number(*m_ripple, "Passband ripple (+/-)"),
            m_stop->ReadPositive(), CWFieldInput::Number(*m_atten, "Stopband attenuation"),
            CWFieldInput::Integer(*m_taps, "Number of coeffs")};
        const CHAD936XStageFactors factors = Factors();
        const CHAD936XPhaseRequirements phase = PhaseRequirements();
        // Equalising phase forces compensation, and compensation makes the analog side required.
        // So with Equalize phase ticked, an empty PLL or cutoff field stops the step with that
        // field's error.
        const bool compensate = m_compensate->isChecked() || phase.equalisation.enabled;
        const std::optional<CHAD936XAnalogSide> analog = AnalogSide(compensate);
        // A design that fails or is cancelled keeps the last one: taps, plot and results.
        CHAD936XFIRResult result;
        // A false return from CWBusyWork::Run ends the handler before ShowFIRResult, so the fields
        // and plot keep the previous design.
        if (!CWBusyWork::Run(this, "Designing the FIR filter...", m_cancelDesign, [&] {
                result = m_design.CreateFIR(rate, factors, requirements, analog, compensate, phase);
            }))
            return;
        ShowFIRResult(result);
    });
}

// Clears the FIR plot and the total figures first, so figures from an earlier design never stand
// beside this one. The achieved figures are rewritten only when the result has a response.
void CWZirazarAD936XDesignPage::ShowFIRResult(const CHAD936XFIRResult& result) {
    Clear(m_targets.fir);
    m_totalRipple->clear();
    m_totalAtten->clear();
    // A sound design with fewer taps, padded, stands in for one that did not converge.
    const std::string delivered =
        result.compensated ? std::string() : m_design.GetFIRDesigner().GetDeliveryMessage();
    if (!delivered.empty())
        m_prompts.ShowMessage(this, QString::fromStdString(delivered), "Design Delivered",
                              CWUserPrompts::Icon::Information);
    if (result.compensated) m_taps->setText(QString::number(result.numTaps));
    if (result.hasResponse) {
        const CHCArrayFD* response = m_design.GetFIRResponse();
        // The response goes to the FIR window only when that window exists and the design holds a
        // response.
        if (m_targets.fir && response) m_targets.fir->SetParam(FIRPlotParamResponse, *response);
        m_achievedRipple->setText(Text(CHNumberText::Fixed(result.achievedRippleDb, 5)));
        m_achievedAtten->setText(Text(CHNumberText::Fixed(result.achievedAttenuationDb, 2)));
    }
    if (result.total) {
        // The total ripple comes peak to peak and is halved to the page's +/- form, so 0.03
        // becomes 0.01500. The attenuation is negated, so -74.3 shows as 74.30.
        m_totalRipple->setText(Text(CHNumberText::Fixed(result.total->passRippleDb / 2.0, 5)));
        m_totalAtten->setText(Text(CHNumberText::Fixed(-result.total->stopAttenuationDb, 2)));
    }
    // Group-delay fields are always cleared and refilled only when the result measured group
    // delay, in ns to three decimals.
    m_totalGroupDelay->clear();
    m_firGroupDelay->clear();
    if (result.groupDelay) {
        m_totalGroupDelay->setText(
            Text(CHNumberText::Fixed(result.groupDelay->totalPeakToPeakNs, 3)));
        m_firGroupDelay->setText(Text(CHNumberText::Fixed(result.groupDelay->firPeakToPeakNs, 3)));
    }
    // The miss note is shown last, after every figure it refers to is already on the page.
    if (!result.missNote.empty())
        m_prompts.ShowMessage(this, QString::fromStdString(result.missNote), "Requirements Missed",
                              CWUserPrompts::Icon::Information);
}

// Writes only the rate, the FIR requirements and the compensate box. The stage lists, cutoff and
// results are left for Design to Requirements to set.
void CWZirazarAD936XDesignPage::ApplyPreset(const CHAD936XPreset& preset) {
    const CHAD936XDirection direction = m_kind.direction;
    m_rate->ShowInSuitableUnit(preset.rateHz, Field::kRateDecimals);
    const CHAD936XFIRRequirements requirements = preset.Requirements(direction);
    m_pass->ShowInSuitableUnit(requirements.passFreqHz, Field::kBandEdgeDecimals);
    m_stop->ShowInSuitableUnit(requirements.stopFreqHz, Field::kBandEdgeDecimals);
    // The ripple is written to four decimals and the attenuation as a whole number of dB, so the
    // preset's own figures are rounded there.
    m_ripple->setText(Text(CHNumberText::Fixed(requirements.passRippleDb, 4)));
    m_atten->setText(Text(CHNumberText::Fixed(requirements.stopAttenDb, 0)));
    m_taps->setText(QString::number(requirements.numCoeffs));
    m_compensate->setChecked(true);
}

CHAD936XDirectionRequirements CWZirazarAD936XDesignPage::SearchRequirements() const {
    CHAD936XDirectionRequirements req;
    req.rateHz = Rate();
    req.passHz = m_pass->ReadPositive();
    req.stopHz = m_stop->ReadPositive();
    // The page takes the ripple as +/-; the search, as engineers state it, peak to peak.
    req.ripplePeakToPeakDb =
        2.0 * std::fabs(CWFieldInput::Number(*m_ripple, "Passband ripple (+/-)"));
    req.attenuationDb = std::fabs(CWFieldInput::Number(*m_atten, "Stopband attenuation"));
    // Half the device's maximum RF bandwidth, the same twice-the-cutoff relation named in Cutoff's
    // limit text.
    req.maxCutoffHz = m_device.MaxRFBandwidthHz() / 2.0;
    return req;
}

// Either page can start the search. The request always lists the transmitter's requirements first
// and the receiver's second, and its last member is left empty.
bool CWZirazarAD936XDesignPage::DesignToRequirements(CWZirazarAD936XDesignPage& other) {
    bool designed = false;
    Guarded("OnDesignToRequirementsButton", [&] {
        const bool transmit = m_kind.direction == CHAD936XDirection::Transmit;
        const CHAD936XSearchRequest request{
            transmit ? SearchRequirements() : other.SearchRequirements(),
            transmit ? other.SearchRequirements() : SearchRequirements(), std::nullopt};
        CHAD936XRequirementSearch search;
        // The search uses this page's cancel flag, the same flag CWBusyWork watches for this page.
        search.SetCancelFlag(&m_cancelDesign);
        CHAD936XSearchResult result;
        if (!CWBusyWork::Run(this, "Searching chains, cutoffs and taps...", m_cancelDesign,
                             [&] { result = search.Run(request); }))
            return;
        // Each page applies its own direction's part of the result. ApplySearched's steps are
        // guarded separately, so their errors are shown there and still leave designed true.
        ApplySearched(result);
        other.ApplySearched(result);
        designed = true;
    });
    return designed;
}

// The order matters. Display Digital fills the converter and PLL fields that Display Analog and
// Display Total need, and the cutoff must be written before Display Analog reads it. Each step is
// guarded on its own, so one that fails shows its error and the later ones still run.
void CWZirazarAD936XDesignPage::ApplySearched(const CHAD936XSearchResult& result) {
    const CHAD936XDirectionDesign& chosen = result.Of(m_kind.direction);
    SelectFactors(chosen.factors);
    OnDisplayDigitalButton();
    m_cutoff->ShowInSuitableUnit(chosen.cutoffHz, Field::kRateDecimals);
    OnDisplayAnalogButton();
    m_compensate->setChecked(true);
    m_taps->setText(QString::number(result.numTaps));
    Guarded("OnDesignToRequirementsButton", [&] {
        const CHAD936XFIRRequirements requirements{
            m_pass->ReadPositive(), CWFieldInput::Number(*m_ripple, "Passband ripple (+/-)"),
            m_stop->ReadPositive(), CWFieldInput::Number(*m_atten, "Stopband attenuation"),
            result.numTaps};
        const CHAD936XPhaseRequirements phase = PhaseRequirements();
        // Required here, so a usable analog side is present or the block has already thrown. That
        // is what makes *analog below valid.
        const std::optional<CHAD936XAnalogSide> analog = AnalogSide(true);
        // The search chose the chain for the magnitude; an equalised FIR is designed on it.
        if (phase.equalisation.enabled) {
            CHAD936XFIRResult equalised;
            if (!CWBusyWork::Run(this, "Designing the FIR filter...", m_cancelDesign, [&] {
                    equalised = m_design.CreateFIR(Rate(), chosen.factors, requirements, analog,
                                                   true, phase);
                }))
                return;
            ShowFIRResult(equalised);
            return;
        }
        // Otherwise the searched FIR is installed as it is. Its miss note is computed from that
        // FIR's actual tap count.
        ShowFIRResult(m_design.UseFIR(
            Rate(), chosen.factors, requirements, chosen.fir, chosen.total,
            CHAD936XRequirementSearch::MissNote(chosen, static_cast<int>(chosen.fir.taps.size())),
            *analog, phase));
    });
    // Set even when the FIR block failed. The text reads, for example, "Chain chosen: X. FIR boost
    // 1.50 dB.", with the boost note added after a space only when it is not empty.
    m_chainChoice->setText(
        QString::fromStdString("Chain chosen: " + chosen.choice + ". FIR boost " +
                               CHNumberText::Fixed(chosen.firBoostDb, 2) + " dB." +
                               (chosen.boostNote.empty() ? "" : " " + chosen.boostNote)));
    OnDisplayTotalButton();
}

// Plots the whole chain for the selected range. The rate is checked before the Display Digital
// requirement, so a bad rate is the error shown first.
void CWZirazarAD936XDesignPage::OnDisplayTotalButton() {
    Guarded("OnDisplayTotalButton", [&] {
        const double rate = Rate();
        RequireDisplayDigital("(8) Display Total");
        // The PLL field holds MHz, and PositiveInUnit reads it in that unit. An empty field fails
        // here with the "BB PLL rate" message.
        const double pll = CWFieldInput::PositiveInUnit(*m_pll, "BB PLL rate", Field::kMHz);
        const double cutoff = Cutoff();
        const double pass = m_pass->ReadPositive();
        const auto range = static_cast<CHAD936XResponseRange>(m_range->currentIndex());
        Clear(m_targets.total);
        // Uses the current list factors, not the ones last passed to Display Digital. Changing the
        // lists without pressing (3) plots the new stages against the old PLL rate.
        m_design.DisplayTotal(rate, Factors(), pll, cutoff, range, pass);
        const CHAD936XBBConfigResponse& r = m_design.GetResponse();
        Send(m_targets.total, "Total",
             m_kind.direction == CHAD936XDirection::Transmit ? r.GetTxTotalResponse()
                                                             : r.GetRxTotalResponse());
    });
}

// ----- the two pages -----

CWZirazarAD936XXmtrPage::CWZirazarAD936XXmtrPage(const CWResponseTargets& targets,
                                                 CWUserPrompts& prompts)
    : CWZirazarAD936XDesignPage({CHAD936XDirection::Transmit,
                                 "CWZirazarAD936XXmtrPage",
                                 "(1) AD936x Transmitter Design",
                                 "(1) Input sample rate",
                                 "HB3 / INT3",
                                 "Interp",
                                 "DAC sample rate",
                                 {"Pass band", "Input sample rate", "DAC sample rate"},
                                 PlotParamTxResponse,
                                 {1039, 1040, 1054, 1055, 1056, 1057, 1069, 1064, 1058, 1060, 1066,
                                  1046, 1047, 1065, 1062, 1041, 1042, 1043, 1045, 1049, 1050, 1051,
                                  1070, 1063, 1052, 1053, 1110, 1111, 1068, 1059, 1067}},
                                targets, prompts) {}

// Ids follow the CWDesignPageKind::Ids order. The compensate box has id 1068 on both pages, the
// same as the group-delay, equalize and delay result ids, so an id picks out a control only within
// one page.
CWZirazarAD936XRcvrPage::CWZirazarAD936XRcvrPage(const CWResponseTargets& targets,
                                                 CWUserPrompts& prompts)
    : CWZirazarAD936XDesignPage({CHAD936XDirection::Receive,
                                 "CWZirazarAD936XRcvrPage",
                                 "(2) AD936x Receiver Design",
                                 "(1) Output sample rate",
                                 "HB3 / DEC3",
                                 "Decim",
                                 "ADC sample rate",
                                 {"Pass band", "Output sample rate", "ADC sample rate"},
                                 PlotParamRxResponse,
                                 {1071, 1072, 1073, 1074, 1075, 1076, 1096, 1077, 1078, 1079, 1080,
                                  1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091,
                                  1097, 1092, 1093, 1094, 1112, 1113, 1068, 1098, 1099}},
                                targets, prompts) {}
