/*
 * Builds the "(3) Save Design" page: a verify group, a response-range group and a file group, each
 * button running its handler inside CWUserPrompts::RunHandler with the handler's name. Every
 * action reads the transmitter and receiver pages' current designs, and m_design, a
 * CHAD936XSaveDesign, holds the merged result. Verify matches tap counts, checks both
 * configurations and shows the totals. Display sends the merged responses and configuration to
 * whichever target windows exist. Save, Export and Load to Device each call CheckSavable on the
 * pages' configurations first, then work from m_design's configuration.
 */
#include "design/CWZirazarAD936XSavePage.h"
#include "config_window/CWZirazarConfigWndw.h"
#include "config_window/CWZirazarConfigWndwThread.h"

#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "core/CHNumberText.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "design/CWZirazarAD936XDesignPage.h"
#include "device/CHAD936XExport.h"
#include "device/dialogs/CWDeviceDlg.h"
#include "plot/CWZirazarPlotWndw.h"
#include "widgets/CWUserPrompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

CWZirazarAD936XSavePage::CWZirazarAD936XSavePage(CWZirazarAD936XDesignPage& transmitter,
                                                 CWZirazarAD936XDesignPage& receiver,
                                                 const CWResponseTargets& targets,
                                                 CWUserPrompts& prompts)
    : m_transmitter(transmitter), m_receiver(receiver), m_targets(targets), m_prompts(prompts) {
    setWindowTitle("(3) Save Design");
    // Each button gets its numeric id as object name and autoDefault off, so pressing Enter on the
    // page does not trigger it. The handler is a member pointer, called on this page when the
    // button is clicked.
    const auto button = [this](const QString& text, int id,
                               void (CWZirazarAD936XSavePage::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    auto* verifyGroup = new QGroupBox("Design verification", this);
    auto* vl = new QVBoxLayout(verifyGroup);
    vl->addWidget(button("(1) Verify Design", 1103, &CWZirazarAD936XSavePage::OnVerifyButton), 0,
                  Qt::AlignLeft);
    m_totals = new QLabel(this);
    m_totals->setObjectName("1106");
    // The totals text can be selected with the mouse, so the figures can be copied.
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vl->addWidget(m_totals);

    auto* responseGroup = new QGroupBox("Frequency response", this);
    auto* rl = new QGridLayout(responseGroup);
    m_range = new QComboBox(this);
    m_range->setObjectName("1105");
    m_range->setAccessibleName("Frequency range");
    m_range->addItems({"Pass band", "In/Out sample rate", "DAC/ADC sample rate"});
    // The default is "In/Out sample rate". OnDisplayButton casts the index to
    // CHAD936XResponseRange, so the item order must follow that enum.
    m_range->setCurrentIndex(1);
    auto* rangeLabel = new QLabel("Frequency range", this);
    rangeLabel->setBuddy(m_range);
    rl->setColumnStretch(2, 1);
    rl->addWidget(rangeLabel, 0, 0);
    rl->addWidget(m_range, 0, 1);
    rl->addWidget(button("(2) Display Responses", 1104, &CWZirazarAD936XSavePage::OnDisplayButton),
                  1, 1);

    auto* fileGroup = new QGroupBox("Baseband output file", this);
    auto* fl = new QVBoxLayout(fileGroup);
    fl->addWidget(button("(3) Save to File", 1102, &CWZirazarAD936XSavePage::OnSaveButton), 0,
                  Qt::AlignLeft);
    fl->addWidget(button("Export...", 1108, &CWZirazarAD936XSavePage::OnExportButton), 0,
                  Qt::AlignLeft);
    fl->addWidget(button("Load to Device...", 1107, &CWZirazarAD936XSavePage::OnLoadToDeviceButton),
                  0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(verifyGroup);
    layout->addWidget(responseGroup);
    layout->addWidget(fileGroup);
    layout->addStretch(1);
}

void CWZirazarAD936XSavePage::OnVerifyButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XSavePage::OnVerifyButton", [&] {
        // Tap counts are matched before verification. The returned text, when not empty, is placed
        // above the verification message with a blank line between.
        const std::string padding =
            CHAD936XSaveDesign::MatchTapCounts(m_transmitter.GetDesign(), m_receiver.GetDesign());
        // The verification's compatible flag picks the icon: Information for a compatible pair,
        // Error otherwise. Its caption and message are shown as they are.
        const CHAD936XVerification verification = m_design.Verify(
            &m_transmitter.GetDesign().GetConfig(), &m_receiver.GetDesign().GetConfig());
        // The totals are refreshed whether or not the pair is compatible, before the message is
        // shown.
        ShowTotals();
        m_prompts.ShowMessage(this,
                              QString::fromStdString((padding.empty() ? "" : padding + "\n\n") +
                                                     verification.message),
                              QString::fromStdString(verification.caption),
                              verification.compatible ? CWUserPrompts::Icon::Information
                                                      : CWUserPrompts::Icon::Error);
    });
}

void CWZirazarAD936XSavePage::ShowTotals() {
    QStringList lines;
    for (const auto& [name, page] :
         {std::pair<const char*, const CWZirazarAD936XDesignPage*>{"Transmit", &m_transmitter},
          {"Receive", &m_receiver}}) {
        // Each figure set is optional, and a page without it adds no line, so the label holds zero
        // to four lines. The ripple is halved to give a plus-or-minus figure and the attenuation
        // has its sign flipped: passRippleDb 0.2 and stopAttenuationDb -60 are shown as 0.1 and
        // 60.
        if (const std::optional<CHBandFigures>& total = page->GetDesign().GetTotalFigures())
            lines << QString("%1 total: passband ripple (+/-) = %2 dB, stopband atten = %3 dB")
                         .arg(name,
                              QString::fromStdString(
                                  CHNumberText::Fixed(total->passRippleDb / 2.0, 5)),
                              QString::fromStdString(
                                  CHNumberText::Fixed(-total->stopAttenuationDb, 2)));
        if (const auto& delay = page->GetDesign().GetGroupDelayFigures())
            lines << QString("%1 group delay (p-p) = %2 ns, FIR group delay (p-p) = %3 ns")
                         .arg(name,
                              QString::fromStdString(
                                  CHNumberText::Fixed(delay->totalPeakToPeakNs, 3)),
                              QString::fromStdString(
                                  CHNumberText::Fixed(delay->firPeakToPeakNs, 3)));
    }
    // With no figures, the label is set to an empty string, so any older totals are cleared.
    m_totals->setText(lines.join("\n"));
}

void CWZirazarAD936XSavePage::OnDisplayButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XSavePage::OnDisplayButton", [&] {
        // Each existing plot target is cleared first and null targets are skipped. The
        // configuration window gets its own clear message.
        for (CWUIThread* window :
             {m_targets.fir, m_targets.analog, m_targets.digital, m_targets.total})
            if (window) window->GetQueue().PutMessage(MsgPlotClear);
        if (m_targets.config)
            m_targets.config->GetQueue().PutMessage(CWZirazarConfigWndwThread::MsgClear);
        // Uses the chosen range and both pages' passband edges; the responses read below come from
        // this call.
        m_design.Display(static_cast<CHAD936XResponseRange>(m_range->currentIndex()),
                         m_transmitter.GetDesign().GetPassbandEdge(),
                         m_receiver.GetDesign().GetPassbandEdge());
        const CHAD936XBBConfigResponse& r = m_design.GetResponse();
        // The arrays are references into the response held by m_design, so they stay valid for as
        // long as this handler runs.
        const struct {
            CWUIThread* window;
            const char* notation;
            const CHCArrayFD& transmit;
            const CHCArrayFD& receive;
        } windows[] = {
            {m_targets.digital, "Digital", r.GetTxDigitalResponse(), r.GetRxDigitalResponse()},
            {m_targets.analog, "Analog", r.GetTxAnalogResponse(), r.GetRxAnalogResponse()},
            {m_targets.total, "Total", r.GetTxTotalResponse(), r.GetRxTotalResponse()}};
        for (const auto& w : windows) {
            if (!w.window) continue;
            w.window->SetParam(PlotParamNotation, std::string(w.notation));
            w.window->SetParam(PlotParamTxResponse, w.transmit);
            w.window->SetParam(PlotParamRxResponse, w.receive);
        }
        // When present, the configuration window receives an empty file name and the merged
        // configuration.
        if (CWUIThread* config = m_targets.config) {
            config->SetParam(CWZirazarConfigWndw::ParamFileName, std::string());
            config->SetParam(CWZirazarConfigWndw::ParamChipFamily, 1);
            config->SetParam(CWZirazarConfigWndw::ParamAD936XConfig, m_design.GetConfig());
        }
    });
}

void CWZirazarAD936XSavePage::OnLoadToDeviceButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XSavePage::OnLoadToDeviceButton", [&] {
        // The design a file would hold: only a verified one, as the pages still are.
        m_design.CheckSavable(m_transmitter.GetDesign().GetConfig(),
                              m_receiver.GetDesign().GetConfig());
        // The device dialog is created on the first click and reused from m_device afterwards.
        if (!m_device) m_device = new CWDeviceDlg(this, m_prompts);
        // The design as verified now, whatever the pages do while the dialog is open.
        auto config = std::make_shared<CHAD936XBBConfig>();
        config->CopyFrom(&m_design.GetConfig());
        // The rate argument is ignored and nullopt is passed, so CHAD936XDeviceLoad keeps the
        // file's own rate lines. The shared_ptr lets each copy of the callback refer to the same
        // snapshot.
        m_device->ShowLoad("the verified design", false, [config](std::optional<std::uint64_t>) {
            return CHAD936XDeviceLoad(*config, std::nullopt);
        });
    });
}

void CWZirazarAD936XSavePage::OnExportButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XSavePage::OnExportButton", [&] {
        m_design.CheckSavable(m_transmitter.GetDesign().GetConfig(),
                              m_receiver.GetDesign().GetConfig());
        const QString path =
            m_prompts.AskSaveFileName(this, {"Device tree properties (*.dtsi)", "C header (*.h)"});
        // An empty path means no file was chosen, and nothing is written.
        if (path.isEmpty()) return;
        const std::string source = "a Zirazar design";
        // The format follows the extension: a path ending in ".h" (case-sensitive) gets a C
        // header, and any other path, such as ".dtsi", gets device-tree properties.
        const std::string text = path.endsWith(".h")
                                     ? CHAD936XExport::CHeader(m_design.GetConfig(), source)
                                     : CHAD936XExport::DeviceTree(m_design.GetConfig(), source);
        // A failed write becomes a CHError thrown inside RunHandler, with the path in the message.
        if (!CHFileUtils::ReplaceFileContents(path.toStdString(), text))
            throw CHError("Error writing the export file \"" + path.toStdString() + "\".");
    });
}

void CWZirazarAD936XSavePage::OnSaveButton() {
    m_prompts.RunHandler(this, "CWZirazarAD936XSavePage::OnSaveButton", [&] {
        // Why nothing would be saved is said before a file name is asked for.
        m_design.CheckSavable(m_transmitter.GetDesign().GetConfig(),
                              m_receiver.GetDesign().GetConfig());
        const QString path = m_prompts.AskSaveFileName(this, {"ftr files (*.ftr)"});
        // Cancelling the file dialog saves nothing.
        if (path.isEmpty()) return;
        m_design.SaveToFile(path.toStdString());
    });
}
