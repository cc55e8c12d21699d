#pragma once

#include "analysis/CHAnalysisRun.h"
#include "design/CWResponseTargets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CHError;

class CHAppSettings;
class CWGetSetData;

// Parameters of the analysis session (get and set requests to its thread).
enum CWZirazarSessionParam : int {
    SessionParamFileName = 0,     // string: the file to analyse
    SessionParamResponseType = 1, // int: AD937x direction, 1 transmit, 2 receive
    SessionParamFreqRange = 2,    // int: 1 up to the converter rate, 2 up to the baseband rate
    SessionParamAutoNumFreqs = 3, // bool: 2001 frequencies chosen automatically
    SessionParamNumFreqs = 4,     // int: frequencies when not automatic
    SessionParamChipFamily = 5,   // int: 1 AD936x (.ftr), 2 AD937x (profile text)
    SessionParamSampleRate = 6,   // int: Hz the device runs at, for .ftr files without rate
                                  // lines; 0 none
    SessionParamDevice = 7,       // int: CHAD936XDeviceModel
    SessionParamDataPort = 8,     // int: CHAD936XDataPort
};

// Private queue messages of the session thread.
enum CWZirazarSessionMessage : int {
    MsgSessionStart = 29,    // start a run (discarding the pending steps)
    MsgSessionIgnored = 30,  // accepted, nothing happens
    MsgSessionContinue = 31, // do the next step
    MsgSessionCancel = 32,   // stop the run before its next step; its results are not sent
};

// The analysis engine: a small state machine that reads a filter file, computes its responses
// and sends them to the response windows and the configuration window, one step per Execute.
// A parameter that changes during a run makes the next prepare, read or compute step start the
// run again. Session thread only.
class CWZirazarAnalysisSession {
public:
    // The status word: the phase in the top byte, the step in the low 16 bits.
    enum Status : std::uint32_t {
        StatusStart = 0x1000000,   // create the worker objects
        StatusPrepare = 0x2000001, // clear the windows, check the chip family
        StatusRead = 0x3000001,    // load and parse the file
        StatusCompute = 0x3000002, // compute the responses and send them
        StatusFinish = 0x3000003,
        StatusDone = 0x4000000,
        StatusIdle = 0x5000000, // nothing to do
    };

    explicit CWZirazarAnalysisSession(const CWResponseTargets& targets);
    CWZirazarAnalysisSession(const CWZirazarAnalysisSession&) = delete;
    CWZirazarAnalysisSession& operator=(const CWZirazarAnalysisSession&) = delete;

    // A null name fails with "Attempt to set file name to a Null string."; an empty one leaves
    // none; a non-empty one counts as a settings change.
    void SetFileName(const char* name);

    // Serve a get or set request (completing it, with the error when it failed). A null request
    // fails with "Null pointer to input data.", an id outside 0..8 with "Unknown parameter
    // type.". A set counts as a settings change only when it changes the value.
    void SetParam(CWGetSetData* request);
    void GetParam(CWGetSetData* request);

    // Performs one step; true when another should follow. An error sets the status to idle.
    bool Execute();

    // Fails with "Invalid session status." unless some bit outside bits 16..23 is set.
    void SetStatus(std::uint32_t status);
    std::uint32_t GetStatus() const { return m_status; }
    bool IsIdle() const { return (m_status & 0xFF000000u) == StatusIdle; }

    // The "Analysis:" keys of the settings file.
    void SaveSettings(CHAppSettings& settings) const;
    // A key present with another value replaces it and counts as a settings change; the status
    // becomes idle.
    void RecallSettings(CHAppSettings& settings);

private:
    void Step();
    void Prepare();
    void Read();
    void Compute();
    void SendResults();
    // Tells the configuration window why the run failed.
    void ShowFailure(const CHError& error);
    CHAnalysisSettings RunSettings() const;
    // Stores value and notes a change when it differs.
    template <class T> void Store(T& field, const T& value);

    CWResponseTargets m_targets;
    std::optional<std::string> m_fileName;
    int m_responseType = 1;
    int m_freqRange = 1;
    bool m_autoNumFreqs = true;
    int m_numFreqs = 2001;
    int m_chipFamily = CHAnalysisSettings::kAD936X;
    int m_sampleRate = 0;
    int m_device = 0;
    int m_dataPort = 0;

    bool m_settingsChanged = true;
    std::uint32_t m_status = StatusIdle;
    std::unique_ptr<CHAnalysisRun> m_run; // made by the first run, then reused
};
