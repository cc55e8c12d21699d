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
#include <QTabWidget>
#include <QVBoxLayout>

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
    setModal(false);
    for (QWidget* page : std::initializer_list<QWidget*>{m_transmitter, m_receiver, m_save})
        m_tabs->addTab(page, page->windowTitle());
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
    for (QComboBox* list : {m_deviceList, m_dataPortList})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ApplyDevice(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(deviceRow);
    layout->addWidget(m_tabs);
    // A preset fills and designs both pages, compensated.
    QComboBox* presets = m_transmitter->PresetList();
    connect(presets, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        const CHAD936XPreset& preset = CHAD936XPresets::All()[index - 1];
        m_transmitter->ApplyPreset(preset);
        m_receiver->ApplyPreset(preset);
    });
    CWAccessibleNames::NameByText(*this);
}

void CWZirazarAD936XDesignSheet::ApplyDevice() {
    const CHAD936XDevice device{static_cast<CHAD936XDeviceModel>(m_deviceList->currentIndex()),
                                static_cast<CHAD936XDataPort>(m_dataPortList->currentIndex())};
    m_transmitter->SetDevice(device);
    m_receiver->SetDevice(device);
    m_save->SetDevice(device);
}

void CWZirazarAD936XDesignSheet::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

namespace {

constexpr const char* kCompensateTransmit = "Design:Compensate transmit";
constexpr const char* kCompensateReceive = "Design:Compensate receive";
constexpr const char* kDevice = "Design:Device";
constexpr const char* kDataPort = "Design:Data port";

} // namespace

void CWZirazarAD936XDesignSheet::SaveSettings(CHAppSettings& settings) const {
    settings.SetValue(kCompensateTransmit, m_transmitter->CompensateBox().isChecked());
    settings.SetValue(kCompensateReceive, m_receiver->CompensateBox().isChecked());
    settings.SetValue(kDevice, m_deviceList->currentIndex());
    settings.SetValue(kDataPort, m_dataPortList->currentIndex());
}

void CWZirazarAD936XDesignSheet::RecallSettings(CHAppSettings& settings) {
    for (const auto& [key, page] :
         {std::pair<const char*, CWZirazarAD936XDesignPage*>{kCompensateTransmit, m_transmitter},
          {kCompensateReceive, m_receiver}}) {
        bool checked = false;
        if (settings.GetValue(key, checked)) page->CompensateBox().setChecked(checked);
    }
    for (const auto& [key, list] :
         {std::pair<const char*, QComboBox*>{kDevice, m_deviceList}, {kDataPort, m_dataPortList}}) {
        int index = -1;
        if (settings.GetValue(key, index) && index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    }
}
