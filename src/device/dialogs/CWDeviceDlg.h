#pragma once

#include "device/CHAD936XDeviceLoad.h"
#include "device/CHAD936XDeviceState.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class CWUserPrompts;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Load to Device" and "Show Running Configuration": talks to a running AD936x at the URI the
// user gives (remembered between runs) on a thread of its own, so the windows stay responsive
// while a device is slow or silent (every call ends within the timeout). The steps and the
// read-back appear as they come; Cancel stops between steps and puts back what was changed.
class CWDeviceDlg : public QDialog {
public:
    // What the dialog does when the user presses its action button.
    enum class Mode { kLoad, kShow };

    CWDeviceDlg(QWidget* owner, CWUserPrompts& prompts);
    ~CWDeviceDlg() override;

    // Makes the load for a sample rate (given only when the file has no clock-rate lines);
    // throws what the driver would refuse.
    using LoadMaker = std::function<CHAD936XDeviceLoad(std::optional<std::uint64_t> rateHz)>;
    // Shows the dialog ready to load what ("the verified design", a file name); needsRate
    // shows the sample rate field, for a file without clock-rate lines. Without it the load
    // is made now, so what the driver would refuse is said at once (nothing shown).
    void ShowLoad(const QString& what, bool needsRate, LoadMaker makeLoad);
    // Shows the dialog ready to read the device's state; onState gets it on the main thread.
    void
    ShowRunning(std::function<void(const CHAD936XDeviceState&, const std::string& uri)> onState);

    // The controls, for tests.
    QLineEdit* UriEdit() const { return m_uri; }
    QLineEdit* RateEdit() const { return m_rate; }
    QPushButton* ActionButton() const { return m_action; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPlainTextEdit* StepsView() const { return m_steps; }
    bool Busy() const { return m_worker.joinable(); }

    // The file the URI is remembered in (in the user directory) and its key.
    static constexpr const char* kSettingsFile = "Zirazar Device.config";
    static constexpr const char* kUriKey = "Device:URI";

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Mailbox;
    void Prepare(Mode mode, const QString& caption, const QString& action);
    void OnAction();
    void OnCancel();
    void Finish();
    void Append(const QString& line);

    CWUserPrompts& m_prompts;
    Mode m_mode = Mode::kLoad;
    LoadMaker m_makeLoad;
    std::function<void(const CHAD936XDeviceState&, const std::string&)> m_onState;
    QLabel* m_what = nullptr;
    QLineEdit* m_uri = nullptr;
    QLineEdit* m_rate = nullptr;
    QLabel* m_rateLabel = nullptr;
    QPlainTextEdit* m_steps = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_cancel = nullptr;
    std::shared_ptr<Mailbox> m_mailbox;
    std::thread m_worker;
};
