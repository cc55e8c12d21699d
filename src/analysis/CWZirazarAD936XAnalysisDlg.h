#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class CWDeviceDlg;
class CWUIThread;
class CWUnitField;
class CWUserPrompts;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// "AD936x Analysis": the user picks a filter file (.ftr, or an AD937x profile), the device it
// runs on, the sample rate the device is set to (asked for an .ftr file without rate lines) and
// the frequency grid; Analyze hands them to the analysis session thread and starts a run. The
// dialog never touches the session itself: blocking set and get requests and the start message
// only. Closing it only hides it; each time it is shown it reads the session's settings.
class CWZirazarAD936XAnalysisDlg : public QDialog {
public:
    // session may be null (no session thread): then Analyze and the refresh do nothing.
    CWZirazarAD936XAnalysisDlg(QWidget* owner, CWUIThread* session, CWUserPrompts& prompts);
    ~CWZirazarAD936XAnalysisDlg() override;

    // Fills the controls from the session's parameters.
    void RefreshSettings();

    // The controls, for the main window's keyboard handling and for tests.
    QLineEdit* FileNameEdit() const { return m_fileName; }
    QPushButton* BrowseButton() const { return m_browse; }
    QComboBox* DirectionList() const { return m_direction; }
    QComboBox* FreqRangeList() const { return m_freqRange; }
    QCheckBox* AutoNumFreqsCheck() const { return m_autoNumFreqs; }
    QLineEdit* NumFreqsEdit() const { return m_numFreqs; }
    QComboBox* DeviceList() const { return m_device; }
    QComboBox* DataPortList() const { return m_dataPort; }
    // Enabled only for an .ftr file without rate lines.
    CWUnitField& SampleRateField() const { return *m_sampleRate; }
    QPushButton* AnalyzeButton() const { return m_analyze; }
    QPushButton* LoadToDeviceButton() const { return m_loadToDevice; }
    // The "Load to Device" dialog, once it has been asked for.
    CWDeviceDlg* DeviceDialog() const { return m_deviceDlg; }
    // Shown while a run has taken longer than half a second.
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnBrowseButton();
    void OnAnalyzeButton();
    // The file in the name field, as the device's driver would take it, into a running device.
    void OnLoadToDeviceButton();
    // The direction list is for AD937x profiles only, the sample rate for .ftr files without
    // rate lines.
    void UpdateEnabledFields();
    // Watches a run: past half a second a busy cursor and the Cancel button, both gone when it
    // ends.
    void OnBusyTick();
    void EndBusy();

    CWUIThread* m_session;
    CWUserPrompts& m_prompts;
    QLineEdit* m_fileName = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_direction = nullptr;
    QComboBox* m_device = nullptr;
    QComboBox* m_dataPort = nullptr;
    std::unique_ptr<CWUnitField> m_sampleRate;
    QComboBox* m_freqRange = nullptr;
    QCheckBox* m_autoNumFreqs = nullptr;
    QLineEdit* m_numFreqs = nullptr;
    QPushButton* m_analyze = nullptr;
    QPushButton* m_loadToDevice = nullptr;
    CWDeviceDlg* m_deviceDlg = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_busyTimer = nullptr;
    QElapsedTimer m_busySince;
    bool m_busyCursor = false;
};
