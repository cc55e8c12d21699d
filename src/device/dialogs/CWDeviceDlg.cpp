/*
 * Runs the "Load to Device" and "Show Running Configuration" dialog: the user gives a URI (and,
 * for some loads, a sample rate), and a worker std::thread then connects, reads or loads the
 * AD936x, and reports back. The worker never touches the dialog's widgets; it only posts
 * DeviceEvents through a shared Mailbox, and event() appends their lines on the main thread. The
 * last event of each run makes Finish() join the worker and restore the controls. Busy() is simply
 * "the worker is joinable", so every entry point (show, action, cancel, close, destructor) checks
 * or ends it in that order.
 */
#include "device/dialogs/CWDeviceDlg.h"

#include "core/CHAppSettings.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "core/CWAppDirectories.h"
#include "device/CHAD936XDeviceLoad.h"
#include "device/CHAD936XPhy.h"
#include "device/CHIIOContext.h"
#include "widgets/CWAccessibleNames.h"
#include "widgets/CWUserPrompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace {

// Registered once, at static initialisation; event() uses this type to tell the worker's events
// apart from Qt's own.
const QEvent::Type kDeviceEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// What the worker thread reports: a line for the steps view, or its end.
struct DeviceEvent : QEvent {
    // kLine carries one text line; kFinished and kFailed are the single last event of a run, and
    // only they fill state, error or uri.
    enum class Kind { kLine, kFinished, kFailed };
    DeviceEvent(Kind what, QString line)
        : QEvent(kDeviceEventType), kind(what), text(std::move(line)) {}
    Kind kind;
    QString text;
    // Filled by a successful show (the read state) or a successful load (result.after); a kShow
    // success is read through *state without a check.
    std::optional<CHAD936XDeviceState> state;
    std::optional<CHError> error;
    // The context's own URI, or "local:" when it reports an empty one.
    std::string uri;
};

std::string SettingsPath() {
    return CWAppDirectories::GetUserDirectory() + "/" + CWDeviceDlg::kSettingsFile;
}

QString RememberedUri() {
    CHAppSettings settings;
    settings.SetFileName(SettingsPath());
    std::string uri;
    try {
        if (settings.GetValue(CWDeviceDlg::kUriKey, uri)) return QString::fromStdString(uri);
    } catch (const CHError&) {
        // No file yet: nothing remembered.
    }
    return "ip:192.168.2.1";
}

// Called on every action before the worker starts, so a URI is remembered even when connecting to
// it then fails.
void RememberUri(const std::string& uri) {
    CHAppSettings settings;
    settings.SetFileName(SettingsPath());
    try {
        settings.ResetContents();
        settings.SetValue(CWDeviceDlg::kUriKey, uri.c_str());
    } catch (const CHError&) {
        // Remembering is a convenience; a read-only user folder must not stop the load.
    }
}

} // namespace

// The worker's way to the dialog: posts only while the dialog lives.
struct CWDeviceDlg::Mailbox {
    // Guards target: Post either hands the event to a live dialog or deletes it, and the
    // destructor clears target under the same lock, so no event can reach a destroyed dialog.
    std::mutex mutex;
    QObject* target = nullptr;
    // Set by OnCancel and the destructor, read by the load's cancel callback on the worker thread,
    // and cleared at the start of every run.
    std::atomic<bool> cancel{false};

    // Takes ownership of event: Qt's postEvent owns it once posted, and it is deleted here
    // otherwise.
    void Post(DeviceEvent* event) {
        std::lock_guard lock(mutex);
        if (target)
            QCoreApplication::postEvent(target, event);
        else
            delete event;
    }
    void Line(const std::string& text) {
        Post(new DeviceEvent(DeviceEvent::Kind::kLine, QString::fromStdString(text)));
    }
};

CWDeviceDlg::CWDeviceDlg(QWidget* owner, CWUserPrompts& prompts)
    : QDialog(owner), m_prompts(prompts), m_mailbox(std::make_shared<Mailbox>()) {
    // The only place target is set; the destructor is the only place it is cleared.
    m_mailbox->target = this;
    m_what = new QLabel(this);
    m_uri = new QLineEdit(RememberedUri(), this);
    m_uri->setAccessibleName("Device URI");
    m_uri->setToolTip("ip:HOST[:PORT], usb:BUS.DEVICE.INTERFACE or local:; empty: IIOD_REMOTE "
                      "or this machine");
    m_rate = new QLineEdit(this);
    m_rate->setAccessibleName("Sample rate (S/s)");
    m_rateLabel = new QLabel("Sample rate (S/s)", this);
    m_rateLabel->setBuddy(m_rate);
    auto* form = new QFormLayout;
    auto* uriLabel = new QLabel("Device URI", this);
    uriLabel->setBuddy(m_uri);
    form->addRow(uriLabel, m_uri);
    form->addRow(m_rateLabel, m_rate);
    m_steps = new QPlainTextEdit(this);
    m_steps->setReadOnly(true);
    m_steps->setAccessibleName("Steps");
    m_steps->setMinimumSize(560, 260);
    m_progress = new QProgressBar(this);
    // A 0..0 range makes Qt show a busy indicator rather than a percentage.
    m_progress->setRange(0, 0);
    m_progress->setAccessibleName("Working");
    m_progress->hide();
    m_action = new QPushButton("Load", this);
    m_action->setAccessibleName("Load");
    m_action->setDefault(true);
    m_cancel = new QPushButton("Close", this);
    m_cancel->setAccessibleName("Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addStretch();
    buttons->addWidget(m_action);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_what);
    layout->addLayout(form);
    layout->addWidget(m_steps, 1);
    layout->addLayout(buttons);
    connect(m_action, &QPushButton::clicked, this, [this] { OnAction(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    CWAccessibleNames::NameByText(*this);
}

// Order matters: target is cleared first so nothing more is posted to this object, cancel then
// asks a load to stop between steps, and the join waits for the thread.
CWDeviceDlg::~CWDeviceDlg() {
    {
        std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->target = nullptr;
    }
    m_mailbox->cancel = true;
    // Every call ends within the timeout, so this wait is bounded.
    if (m_worker.joinable()) m_worker.join();
}

// Sets the mode that OnAction and event() read later and clears the steps of the previous run.
void CWDeviceDlg::Prepare(Mode mode, const QString& caption, const QString& action) {
    m_mode = mode;
    setWindowTitle(caption);
    m_action->setText(action);
    m_action->setAccessibleName(action);
    m_steps->clear();
    show();
    raise();
    activateWindow();
}

// While a run is under way the running job and its load maker are kept; the dialog is only brought
// forward.
void CWDeviceDlg::ShowLoad(const QString& what, bool needsRate, LoadMaker makeLoad) {
    if (Busy()) {
        show();
        raise();
        return;
    }
    m_prompts.RunHandler(this, "CWDeviceDlg::ShowLoad", [&] {
        // The driver's rules first: what it would refuse is said now, before any URI.
        if (!needsRate) makeLoad(std::nullopt);
        // If makeLoad threw just above, this and the lines after it do not run, so the dialog is
        // not shown for a load the driver refuses.
        m_makeLoad = std::move(makeLoad);
        m_what->setText("Load " + what + " into the device at:");
        m_rate->setVisible(needsRate);
        m_rateLabel->setVisible(needsRate);
        Prepare(Mode::kLoad, "Load to Device", "Load");
    });
}

// Same busy guard as ShowLoad; here nothing can throw before the dialog is shown, so there is no
// RunHandler.
void CWDeviceDlg::ShowRunning(
    std::function<void(const CHAD936XDeviceState&, const std::string&)> onState) {
    if (Busy()) {
        show();
        raise();
        return;
    }
    m_onState = std::move(onState);
    m_what->setText("Read what the device at this URI runs:");
    m_rate->hide();
    m_rateLabel->hide();
    Prepare(Mode::kShow, "Show Running Configuration", "Show");
}

void CWDeviceDlg::Append(const QString& line) {
    m_steps->appendPlainText(line);
}

// Validates the input, makes the load on the main thread, switches the controls to busy, then
// starts the worker. A rate of 2.5e6 passes and becomes 2500000; 0, 1.5 or 61440001 fail and throw
// before anything changes.
void CWDeviceDlg::OnAction() {
    if (Busy()) return;
    m_prompts.RunHandler(this, "CWDeviceDlg::OnAction", [&] {
        const std::string uri = m_uri->text().trimmed().toStdString();
        std::optional<std::uint64_t> rate;
        if (m_mode == Mode::kLoad && !m_rate->isHidden()) {
            const std::optional<double> hz =
                CHNumberText::ParseEngineering(m_rate->text().trimmed().toStdString());
            if (!hz || *hz < 1 || *hz > 61440000 || *hz != std::floor(*hz))
                throw CHError("Sample rate \"" + m_rate->text().toStdString() +
                              "\": expected a whole number of samples per second up to 61.44M.");
            rate = static_cast<std::uint64_t>(*hz);
        }
        // Checked here, on the main thread: a refused load never starts.
        std::optional<CHAD936XDeviceLoad> load;
        // m_makeLoad may throw here; the exception leaves the lambda before the UI turns busy or a
        // thread starts.
        if (m_mode == Mode::kLoad) load.emplace(m_makeLoad(rate));
        RememberUri(uri);
        m_steps->clear();
        // A cancel left over from the previous run would otherwise stop this one at its first
        // check.
        m_mailbox->cancel = false;
        m_action->setEnabled(false);
        m_uri->setEnabled(false);
        m_cancel->setText("Cancel");
        m_cancel->setAccessibleName("Cancel");
        m_progress->show();
        // The worker captures only copies (mailbox, mode, uri, load), so it never reads the
        // dialog's members while the main thread changes them.
        std::shared_ptr<Mailbox> mailbox = m_mailbox;
        const Mode mode = m_mode;
        m_worker = std::thread([mailbox, mode, uri, load = std::move(load)] {
            // Made first so that every path, success or any exception, posts exactly one last
            // event.
            auto* end = new DeviceEvent(DeviceEvent::Kind::kFinished, {});
            try {
                CHIIOContext context(uri, CHIIOContext::kDefaultTimeoutMs);
                end->uri = context.Uri().empty() ? "local:" : context.Uri();
                mailbox->Line("Connected to " + end->uri);
                CHAD936XPhy phy(context);
                if (mode == Mode::kShow) {
                    end->state = phy.ReadState();
                    for (const std::string& line : end->state->ConfigLines())
                        mailbox->Line(line);
                } else {
                    const CHAD936XDeviceLoad::Result result = load->Apply(
                        phy,
                        [&](const CHAD936XLoadStep& step) {
                            mailbox->Line(step.name + ": " + step.detail);
                        },
                        [&] { return mailbox->cancel.load(); });
                    mailbox->Line("Read-back (attribute: file / device):");
                    for (const CHAD936XReadBackItem& item : result.readBack)
                        mailbox->Line("  " + item.attribute + ": " + item.expected + " / " +
                                      item.actual + (item.matches ? "" : "  [differs]"));
                    // A load whose read-back differs ends as kFailed, with the read-back lines
                    // already shown above.
                    if (!result.Matches())
                        throw CHError("The device does not run the file: its read-back differs.");
                    end->text = "The device runs the file.";
                    end->state = result.after;
                }
            } catch (...) {
                end->kind = DeviceEvent::Kind::kFailed;
                end->error = CHCurrentError("CWDeviceDlg::OnAction");
            }
            // The thread function returns right after this, so Finish's join waits at most for
            // that return.
            mailbox->Post(end);
        });
    });
}

// When idle the button reads "Close" and hides the dialog; when busy it only raises the flag and
// disables itself until Finish re-enables it.
void CWDeviceDlg::OnCancel() {
    if (!Busy()) {
        hide();
        return;
    }
    m_mailbox->cancel = true;
    m_cancel->setEnabled(false);
    Append("Cancelling: the step under way ends first (at most the timeout)...");
}

// Qt deletes the posted event after this returns; device is only borrowed here.
bool CWDeviceDlg::event(QEvent* e) {
    if (e->type() != kDeviceEventType) return QDialog::event(e);
    auto* device = static_cast<DeviceEvent*>(e);
    if (device->kind == DeviceEvent::Kind::kLine) {
        Append(device->text);
        return true;
    }
    // Joins the worker and restores the controls before reporting, so onState or the error prompt
    // runs with the dialog already idle.
    Finish();
    if (device->kind == DeviceEvent::Kind::kFailed) {
        const QString message = QString::fromStdString(device->error->GetMessage());
        Append("Failed: " + message);
        m_prompts.ShowError(this, *device->error);
    } else {
        if (!device->text.isEmpty()) Append(device->text);
        // onState is called only after a successful show; a load never calls it, even though it
        // also carries a state.
        if (m_mode == Mode::kShow && m_onState) m_onState(*device->state, device->uri);
    }
    return true;
}

// Runs only from the last worker event, when the thread has posted it and is returning, so the
// join is short.
void CWDeviceDlg::Finish() {
    if (m_worker.joinable()) m_worker.join();
    m_progress->hide();
    m_action->setEnabled(true);
    m_uri->setEnabled(true);
    m_cancel->setEnabled(true);
    m_cancel->setText("Close");
    m_cancel->setAccessibleName("Close");
}

// Cancels the run and ignores the close; once the last event arrives the dialog can be closed
// normally.
void CWDeviceDlg::closeEvent(QCloseEvent* event) {
    // Closing while a load runs cancels it; the dialog stays until the load has ended.
    if (Busy()) {
        OnCancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
