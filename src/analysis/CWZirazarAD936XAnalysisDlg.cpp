/*
 * Builds a modeless dialog whose controls mirror the analysis session's parameters and drives runs
 * through it. RefreshSettings copies the parameters in each time the dialog is shown.
 * OnAnalyzeButton checks the inputs, writes them back with blocking SetParam calls and then posts
 * the start message. A timer then polls the session thread until the run ends. UpdateEnabledFields
 * enables the direction and sample-rate controls according to the chosen file, and Load to Device
 * parses the file itself and hands a loader factory to a device dialog that is created on first
 * use.
 */
#include "analysis/CWZirazarAD936XAnalysisDlg.h"

#include "analysis/CHAnalysisRun.h"
#include "analysis/CWZirazarAnalysisSession.h"
#include "analysis/CWZirazarAnalysisSessionThread.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"
#include "core/CWUIThread.h"
#include "design/CHAD936XFieldText.h"
#include "design/CWUnitField.h"
#include "device/CHAD936XDeviceLoad.h"
#include "device/dialogs/CWDeviceDlg.h"
#include "models/ad936x/CHAD936XFtrFile.h"
#include "plot/CWUnitsButton.h"
#include "widgets/CWAccessibleNames.h"
#include "widgets/CWUserPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Combo index 0 is the grid up to the baseband rate (range type 2), index 1 up to the
// converter rate (type 1).
constexpr int kBasebandIndex = 0;
constexpr int kConverterIndex = 1;
// How often a run is looked at, and how long it runs before it shows that it is busy.
constexpr int kBusyPollMs = 100;
// Polling every 100 ms against a 500 ms threshold means the busy cursor first appears on about the
// fifth tick, so a short run never shows it.
constexpr qint64 kBusyAfterMs = 500;

} // namespace

CWZirazarAD936XAnalysisDlg::CWZirazarAD936XAnalysisDlg(QWidget* owner, CWUIThread* session,
                                                       CWUserPrompts& prompts)
    : QDialog(owner), m_session(session), m_prompts(prompts) {
    setWindowTitle("AD936x Analysis");
    // Modeless, so the owner window stays usable while a run is going.
    setModal(false);

    m_fileName = new QLineEdit;
    m_fileName->setAccessibleName("File name");
    m_fileName->setMinimumWidth(320);
    m_browse = new QPushButton("Browse");
    // Without this, Enter in the file row would press Browse instead of the default Analyze
    // button.
    m_browse->setAutoDefault(false);
    m_direction = new QComboBox;
    m_direction->addItems({"Transmit", "Receive"});
    m_direction->setAccessibleName("Direction");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_browse);
    auto* fileGroup = new QGroupBox("Baseband File");
    auto* fileLayout = new QFormLayout(fileGroup);
    fileLayout->addRow(fileRow);
    fileLayout->addRow("Direction (AD937x profiles)", m_direction);

    m_device = new QComboBox;
    // The index is stored as it is: RunSettings casts it to the device model, and the session
    // clamps it to 0..2, so this order must match that enum.
    m_device->addItems({"AD9361", "AD9364", "AD9363"});
    m_device->setAccessibleName("Device");
    m_dataPort = new QComboBox;
    // The index is stored as it is and clamped by the session to 0..1, so this order must match
    // the data-port enum.
    m_dataPort->addItems({"LVDS", "CMOS"});
    m_dataPort->setAccessibleName("Data port");
    auto* deviceGroup = new QGroupBox("Device");
    auto* deviceLayout = new QGridLayout(deviceGroup);
    deviceLayout->addWidget(new QLabel("Device"), 0, 0);
    deviceLayout->addWidget(m_device, 0, 1);
    deviceLayout->addWidget(new QLabel("Data port"), 1, 0);
    deviceLayout->addWidget(m_dataPort, 1, 1);
    // Ids of the field and its units button (their object names).
    constexpr int kSampleRateId = 1300;
    constexpr int kSampleRateUnitId = 1301;
    m_sampleRate =
        std::make_unique<CWUnitField>(deviceGroup, kSampleRateId, kSampleRateUnitId,
                                      CHUnitCodes::kMsps, "Sample rate (files without rate lines)");
    // Row 2 of the grid, below the Device and Data port rows.
    m_sampleRate->AddToGrid(*deviceLayout, 2);

    m_freqRange = new QComboBox;
    m_freqRange->addItems({"Input/Output sample rate", "DAC/ADC sample rate"});
    // Index 0 is stored as range type 2 and index 1 as type 1; OnAnalyzeButton and RefreshSettings
    // both keep that mapping.
    m_freqRange->setCurrentIndex(kBasebandIndex);
    m_freqRange->setAccessibleName("Frequency range");
    m_autoNumFreqs = new QCheckBox("Automatically choose the number of frequencies");
    m_numFreqs = new QLineEdit;
    m_numFreqs->setAccessibleName("Number of frequencies");
    auto* freqGroup = new QGroupBox("Frequencies");
    auto* freqLayout = new QFormLayout(freqGroup);
    freqLayout->addRow("Frequency range", m_freqRange);
    freqLayout->addRow(m_autoNumFreqs);
    freqLayout->addRow("Number of frequencies", m_numFreqs);

    m_analyze = new QPushButton("Analyze");
    m_analyze->setDefault(true);
    m_cancel = new QPushButton("Cancel");
    m_cancel->setAutoDefault(false);
    // Stays hidden until OnBusyTick sees a run that has lasted kBusyAfterMs.
    m_cancel->hide();
    m_loadToDevice = new QPushButton("Load to Device...");
    m_loadToDevice->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_loadToDevice);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_analyze);
    // Parented to the dialog so Qt deletes it; only OnAnalyzeButton starts it.
    m_busyTimer = new QTimer(this);
    m_busyTimer->setInterval(kBusyPollMs);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(deviceGroup);
    layout->addWidget(freqGroup);
    layout->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowseButton(); });
    connect(m_analyze, &QPushButton::clicked, this, [this] { OnAnalyzeButton(); });
    connect(m_loadToDevice, &QPushButton::clicked, this, [this] { OnLoadToDeviceButton(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Only posts the cancel message and does not wait; the busy timer notices when the run
        // stops.
        if (m_session) m_session->GetQueue().PutMessage(MsgSessionCancel);
    });
    connect(m_busyTimer, &QTimer::timeout, this, [this] { OnBusyTick(); });
    // A typed path re-evaluates the enabled controls when focus leaves the field or Enter is
    // pressed.
    connect(m_fileName, &QLineEdit::editingFinished, this, [this] { UpdateEnabledFields(); });
    // With an empty path, both the direction list and the sample-rate field start disabled.
    UpdateEnabledFields();
    CWAccessibleNames::NameByText(*this);
}

CWZirazarAD936XAnalysisDlg::~CWZirazarAD936XAnalysisDlg() {
    // Pops the override cursor if a run left one pushed, because the application's cursor stack
    // outlives this dialog.
    EndBusy(); // the busy cursor is the application's
}

void CWZirazarAD936XAnalysisDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base showEvent, so rect() already has the dialog's size when it is centred on
    // the owner's frame.
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
    // Rereading on every show picks up values that changed elsewhere, such as a count a run chose
    // automatically.
    RefreshSettings();
}

void CWZirazarAD936XAnalysisDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the dialog and its device dialog alive; hiding is all that happens.
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

void CWZirazarAD936XAnalysisDlg::RefreshSettings() {
    // Every control is set only after all gets succeed, so a failing get leaves the controls as
    // they were.
    if (!m_session) return;
    try {
        std::string fileName;
        int numFreqs = 0;
        bool autoNumFreqs = true;
        int freqRange = 0;
        int responseType = 1;
        int sampleRate = 0;
        int device = 0;
        int dataPort = 0;
        m_session->GetParam(SessionParamFileName, fileName);
        m_session->GetParam(SessionParamSampleRate, sampleRate);
        m_session->GetParam(SessionParamDevice, device);
        m_session->GetParam(SessionParamDataPort, dataPort);
        m_session->GetParam(SessionParamNumFreqs, numFreqs);
        m_session->GetParam(SessionParamAutoNumFreqs, autoNumFreqs);
        m_session->GetParam(SessionParamFreqRange, freqRange);
        m_session->GetParam(SessionParamResponseType, responseType);
        // An empty stored name keeps whatever path is already in the field.
        if (!fileName.empty()) m_fileName->setText(QString::fromStdString(fileName));
        m_numFreqs->setText(QString::number(numFreqs));
        m_autoNumFreqs->setChecked(autoNumFreqs);
        // Only type 1 selects the converter entry; 2 or any other value falls back to the baseband
        // entry.
        m_freqRange->setCurrentIndex(freqRange == 1 ? kConverterIndex : kBasebandIndex);
        // Response type 2 selects Receive (index 1); this is the inverse of the index + 1 stored
        // by OnAnalyzeButton.
        m_direction->setCurrentIndex(responseType == 2 ? 1 : 0);
        m_device->setCurrentIndex(device);
        m_dataPort->setCurrentIndex(dataPort);
        // A rate of 0 means none is set, so the field is emptied instead of showing zero.
        if (sampleRate > 0)
            m_sampleRate->ShowInSuitableUnit(sampleRate, CHAD936XFieldText::kRateDecimals);
        else
            m_sampleRate->Edit()->clear();
        UpdateEnabledFields();
    } catch (CHError& e) {
        e.AppendToCallStack("CWZirazarAD936XAnalysisDlg::RefreshSettings");
        m_prompts.ShowError(this, e);
    }
}

void CWZirazarAD936XAnalysisDlg::OnBrowseButton() {
    const QString path = m_prompts.AskOpenFileName(
        this, {"ftr files (*.ftr)", "AD937x profiles (*.txt)", "All files (*)"});
    // An empty result means the user dismissed the file prompt.
    if (path.isEmpty()) return;
    m_fileName->setText(path);
    UpdateEnabledFields();
}

void CWZirazarAD936XAnalysisDlg::UpdateEnabledFields() {
    const std::string path = m_fileName->text().toStdString();
    m_direction->setEnabled(!path.empty() &&
                            CHAnalysisRun::GuessChipFamily(path) == CHAnalysisSettings::kAD937X);
    // Checking for an empty path first keeps an empty name away from the reader.
    const bool needsRate = !path.empty() && CHAnalysisRun::NeedsSampleRate(path);
    m_sampleRate->Edit()->setEnabled(needsRate);
    m_sampleRate->UnitsButton()->setEnabled(needsRate);
}

// All input checks come before the first SetParam, so a rejected count, rate or path changes
// nothing in the session.
void CWZirazarAD936XAnalysisDlg::OnAnalyzeButton() {
    if (!m_session) return;
    try {
        const std::string path = m_fileName->text().toStdString();
        if (path.empty())
            throw CHError("No input file selected. Please browse to select a file name.");
        // A count the analysis does not take is refused before anything changes; one that is
        // not a number leaves the previous choice in force.
        std::optional<int> count;
        if (!m_autoNumFreqs->isChecked()) {
            count = CHNumberText::ParseInteger(m_numFreqs->text().trimmed().toStdString());
            // An out-of-range count throws here; text that is not a number leaves count empty and
            // is ignored.
            if (count) CHAnalysisSettings::CheckNumFreqs(*count);
        }
        // The rate counts only where the file has none (an empty field: none, and the reader
        // says how to give one); it is whole hertz.
        std::optional<int> sampleRate;
        // For example, 7.68 entered in Msps becomes 7680000 S/s after llround, and anything above
        // 61.44 Msps is refused by ReadPositiveAtMost.
        if (CHAnalysisRun::NeedsSampleRate(path))
            sampleRate = m_sampleRate->Edit()->text().trimmed().isEmpty()
                             ? 0
                             : static_cast<int>(std::llround(
                                   m_sampleRate->ReadPositiveAtMost(61.44e6, "61.44 Msps")));
        // The chip family follows the file's content, so a profile needs no separate choice.
        const int family = CHAnalysisRun::GuessChipFamily(path);
        // Covers a path typed without editingFinished having fired.
        UpdateEnabledFields();
        m_session->SetParam(SessionParamFileName, path);
        // If the box is unchecked and the count did not parse, neither the auto flag nor the count
        // is sent.
        if (m_autoNumFreqs->isChecked()) {
            m_session->SetParam(SessionParamAutoNumFreqs, true);
        } else if (count) {
            m_session->SetParam(SessionParamAutoNumFreqs, false);
            m_session->SetParam(SessionParamNumFreqs, *count);
        }
        m_session->SetParam(SessionParamFreqRange,
                            m_freqRange->currentIndex() == kBasebandIndex ? 2 : 1);
        // For other families, the stored response type is left untouched.
        if (family == CHAnalysisSettings::kAD937X)
            m_session->SetParam(SessionParamResponseType, m_direction->currentIndex() + 1);
        m_session->SetParam(SessionParamChipFamily, family);
        // When the file carries its own rates, nothing is sent and the stored rate stays.
        if (sampleRate) m_session->SetParam(SessionParamSampleRate, *sampleRate);
        m_session->SetParam(SessionParamDevice, m_device->currentIndex());
        m_session->SetParam(SessionParamDataPort, m_dataPort->currentIndex());
        // The sets block until served, so the session holds every value before the start message
        // arrives.
        m_session->GetQueue().PutMessage(MsgSessionStart);
        // The busy clock starts here; the first tick follows 100 ms later.
        m_busySince.start();
        m_busyTimer->start();
    } catch (CHError& e) {
        e.AppendToCallStack("CWZirazarAD936XAnalysisDlg::OnAnalyzeButton");
        m_prompts.ShowError(this, e);
    }
}

void CWZirazarAD936XAnalysisDlg::OnLoadToDeviceButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XAnalysisDlg::OnLoadToDeviceButton", [&] {
        const std::string path = m_fileName->text().toStdString();
        if (path.empty())
            throw CHError("No input file selected. Please browse to select a file name.");
        // Read at the rate the load sets (a file without clock-rate lines needs one; the safe
        // rate tells whether it has them).
        const auto parse = [path](std::uint64_t rateHz, CHAD936XBBConfig& config) {
            CHAD936XFtrFile file;
            file.SetFileName(path.c_str());
            file.SetClockRequest(
                CHAD936XFtrFile::ClockRequest{static_cast<std::uint32_t>(rateHz), {}, 0, 0, true});
            file.ReadFile();
            file.ParseFile();
            config.CopyFrom(file.GetConfig());
            return file.DerivedFromRateHz() != 0;
        };
        CHAD936XBBConfig probe;
        // Probing at the safe rate shows whether the file lacks clock lines: if clocks were
        // derived, the device dialog must ask the user for a rate.
        const bool needsRate = parse(CHAD936XDeviceLoad::kSafeRateHz, probe);
        // Created on first use, parented to this dialog, and reused afterwards.
        if (!m_deviceDlg) m_deviceDlg = new CWDeviceDlg(this, m_prompts);
        m_deviceDlg->ShowLoad(
            QString::fromStdString(CHFileUtils::GetNameWithExtension(path.c_str())), needsRate,
            [parse](std::optional<std::uint64_t> rateHz) {
                CHAD936XBBConfig config;
                const bool derived =
                    parse(rateHz.value_or(CHAD936XDeviceLoad::kSafeRateHz), config);
                // The rate goes to the load only when the clocks came from it; a file with its own
                // clocks gets nullopt.
                return CHAD936XDeviceLoad(config, derived ? rateHz : std::nullopt);
            });
    });
}

void CWZirazarAD936XAnalysisDlg::OnBusyTick() {
    // Only a session thread can report busy, so a null or other session ends the busy state on the
    // first tick.
    const auto* thread = dynamic_cast<const CWZirazarAnalysisSessionThread*>(m_session);
    if (!thread || !thread->IsBusy()) {
        EndBusy();
        return;
    }
    // Once the cursor is shown, later ticks only watch for the end of the run.
    if (m_busyCursor || m_busySince.elapsed() < kBusyAfterMs) return;
    m_busyCursor = true;
    // Pushed once per run; m_busyCursor makes EndBusy pop it exactly once.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cancel->show();
}

void CWZirazarAD936XAnalysisDlg::EndBusy() {
    // Stopping and hiding are harmless when not busy; only the cursor restore depends on the flag.
    m_busyTimer->stop();
    m_cancel->hide();
    if (!m_busyCursor) return;
    m_busyCursor = false;
    QApplication::restoreOverrideCursor();
}
