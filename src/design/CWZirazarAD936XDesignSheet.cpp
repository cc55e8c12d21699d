/*
 * Builds a modeless dialog whose tabs hold the transmitter, receiver and save pages, under a row
 * of device and data-port lists whose choice is pushed into all three pages. The two design pages
 * are linked to each other first. A preset choice or the Design to Requirements button then drives
 * both pages, and the button also runs the save page's verify and display steps. Closing only
 * hides the dialog. SaveSettings and RecallSettings carry the check boxes, group-delay fields and
 * device choice through CHAppSettings keys.
 */
#include "design/CWZirazarAD936XDesignSheet.h"

#include "design/CWZirazarAD936XDesignPage.h"
#include "design/CWZirazarAD936XSavePage.h"
#include "widgets/CWAccessibleNames.h"

#include "core/CHAppSettings.h"
#include "design/CHAD936XPresets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <tuple>

// The save page is built from references to both design pages, so this relies on m_transmitter and
// m_receiver being declared, and so initialised, before m_save. The pages get no parent here;
// adding them as tabs below hands them to the tab widget.
CWZirazarAD936XDesignSheet::CWZirazarAD936XDesignSheet(QWidget* owner,
                                                       const CWResponseTargets& targets,
                                                       CWUserPrompts& prompts)
    : QDialog(owner), m_tabs(new QTabWidget(this)), m_deviceList(new QComboBox(this)),
      m_dataPortList(new QComboBox(this)),
      m_transmitter(new CWZirazarAD936XXmtrPage(targets, prompts)),
      m_receiver(new CWZirazarAD936XRcvrPage(targets, prompts)),
      m_save(new CWZirazarAD936XSavePage(*m_transmitter, *m_receiver, targets, prompts)) {
    m_transmitter->SetOtherPage(*m_receiver);
    m_receiver->SetOtherPage(*m_transmitter);
    setWindowTitle("AD936x Design");
    // Modeless, so the owner window stays usable while the sheet is shown.
    setModal(false);
    // Tab labels are taken from each page's window title, for example "(3) Save Design" set in the
    // save page's constructor, so the titles must already be set when this loop runs.
    for (QWidget* page : std::initializer_list<QWidget*>{m_transmitter, m_receiver, m_save})
        m_tabs->addTab(page, page->windowTitle());
    // ApplyDevice casts the current index straight to CHAD936XDeviceModel, and the data-port index
    // to CHAD936XDataPort, so the item order here must follow those enums.
    m_deviceList->addItems({"AD9361", "AD9364", "AD9363"});
    m_deviceList->setAccessibleName("Device");
    m_dataPortList->addItems({"LVDS", "CMOS"});
    m_dataPortList->setAccessibleName("Data port");
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(new QLabel("Device", this));
    deviceRow->addWidget(m_deviceList);
    deviceRow->addSpacing(16);
    deviceRow->addWidget(new QLabel("Data port", this));
    deviceRow->addWidget(m_dataPortList);
    deviceRow->addStretch(1);
    // These are connected after addItems, so filling the lists never calls ApplyDevice. A change
    // in either list re-sends the whole pair.
    for (QComboBox* list : {m_deviceList, m_dataPortList})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ApplyDevice(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(deviceRow);
    layout->addWidget(m_tabs);
    // A preset fills both pages' requirements and designs them for those.
    QComboBox* presets = m_transmitter->PresetList();
    // activated fires only on a user choice. Index 0 (and -1) does nothing; index n applies
    // All()[n - 1], so the second entry applies the first preset. Both pages take the preset
    // before the transmitter designs the pair, and the result is not checked, so no verify or
    // display follows.
    connect(presets, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        const CHAD936XPreset& preset = CHAD936XPresets::All()[index - 1];
        m_transmitter->ApplyPreset(preset);
        m_receiver->ApplyPreset(preset);
        m_transmitter->DesignToRequirements(*m_receiver);
    });
    // Design to Requirements also verifies the pair and shows every response.
    connect(m_transmitter->DesignToRequirementsButton(), &QPushButton::clicked, this, [this] {
        // Verify, then display, run on the save page only when the design call returns true.
        if (!m_transmitter->DesignToRequirements(*m_receiver)) return;
        m_save->OnVerifyButton();
        m_save->OnDisplayButton();
    });
    CWAccessibleNames::NameByText(*this);
}

void CWZirazarAD936XDesignSheet::ApplyDevice() {
    // Each current index becomes an enum value as it stands, for example device index 2 with data
    // port 0 gives the third model with the first port.
    const CHAD936XDevice device{static_cast<CHAD936XDeviceModel>(m_deviceList->currentIndex()),
                                static_cast<CHAD936XDataPort>(m_dataPortList->currentIndex())};
    m_transmitter->SetDevice(device);
    m_receiver->SetDevice(device);
    // All three receive the same value, so the pages' designs and the save page's verification use
    // one device.
    m_save->SetDevice(device);
}

void CWZirazarAD936XDesignSheet::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the dialog and its pages alive; hiding it stands in for closing,
    // and the owner, if any, gets focus back.
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

namespace {

constexpr const char* kCompensateTransmit = "Design:Compensate transmit";
constexpr const char* kCompensateReceive = "Design:Compensate receive";
constexpr const char* kEqualizeTransmit = "Design:Equalize phase transmit";
constexpr const char* kEqualizeReceive = "Design:Equalize phase receive";
constexpr const char* kGroupDelayTransmit = "Design:Group delay transmit";
constexpr const char* kGroupDelayReceive = "Design:Group delay receive";
constexpr const char* kDevice = "Design:Device";
constexpr const char* kDataPort = "Design:Data port";

} // namespace

void CWZirazarAD936XDesignSheet::SaveSettings(CHAppSettings& settings) const {
    settings.SetValue(kCompensateTransmit, m_transmitter->CompensateBox().isChecked());
    settings.SetValue(kCompensateReceive, m_receiver->CompensateBox().isChecked());
    settings.SetValue(kEqualizeTransmit, m_transmitter->EqualizeBox().isChecked());
    settings.SetValue(kEqualizeReceive, m_receiver->EqualizeBox().isChecked());
    // The group delay is stored trimmed, so a field holding only spaces is saved as an empty
    // string. The temporary std::string lives until the end of the full call, so c_str() stays
    // valid inside SetValue.
    settings.SetValue(kGroupDelayTransmit,
                      m_transmitter->GroupDelayEdit().text().trimmed().toStdString().c_str());
    settings.SetValue(kGroupDelayReceive,
                      m_receiver->GroupDelayEdit().text().trimmed().toStdString().c_str());
    // The lists are stored as indices, which RecallSettings checks against the list sizes.
    settings.SetValue(kDevice, m_deviceList->currentIndex());
    settings.SetValue(kDataPort, m_dataPortList->currentIndex());
}

void CWZirazarAD936XDesignSheet::RecallSettings(CHAppSettings& settings) {
    // Pairs each key with its page so one read step serves both directions; a key whose read fails
    // leaves its box unchanged.
    for (const auto& [key, page] :
         {std::pair<const char*, CWZirazarAD936XDesignPage*>{kCompensateTransmit, m_transmitter},
          {kCompensateReceive, m_receiver}}) {
        bool checked = false;
        if (settings.GetValue(key, checked)) page->CompensateBox().setChecked(checked);
    }
    for (const auto& [equalizeKey, delayKey, page] :
         {std::tuple<const char*, const char*, CWZirazarAD936XDesignPage*>{
              kEqualizeTransmit, kGroupDelayTransmit, m_transmitter},
          {kEqualizeReceive, kGroupDelayReceive, m_receiver}}) {
        bool checked = false;
        if (settings.GetValue(equalizeKey, checked)) page->EqualizeBox().setChecked(checked);
        // A requirement saved empty (none) clears the field.
        std::string delay;
        // A successful string read sets the text. If it fails but FindValueString still finds the
        // key, the field is cleared. If neither finds it, the field is left as it is.
        if (settings.GetValue(delayKey, delay))
            page->GroupDelayEdit().setText(QString::fromStdString(delay));
        else if (settings.FindValueString(delayKey, delay))
            page->GroupDelayEdit().clear();
    }
    for (const auto& [key, list] :
         {std::pair<const char*, QComboBox*>{kDevice, m_deviceList}, {kDataPort, m_dataPortList}}) {
        int index = -1;
        // An index outside the list is ignored; for example a stored 5 against three devices
        // changes nothing. A valid index that differs from the current one emits
        // currentIndexChanged, which calls ApplyDevice.
        if (settings.GetValue(key, index) && index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    }
}
