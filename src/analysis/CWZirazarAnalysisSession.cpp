/*
 * Holds the analysis settings behind blocking get and set requests and runs an analysis as a state
 * machine that Execute advances one step per call. Set requests check the id span, the value type
 * and per-parameter ranges; Store records a real change so that a run in Prepare or Read goes back
 * to Start. The steps clear the plot and configuration windows, read the file into a reused
 * CHAnalysisRun, compute, send each window its results and then fall idle. Settings are saved
 * under the Analysis keys, and recall skips stored values outside each field's range.
 */
#include "analysis/CWZirazarAnalysisSession.h"

#include "config_window/CWZirazarConfigWndw.h"
#include "core/CHAppSettings.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "core/CWUIThread.h"
#include "plot/CWZirazarPlotIds.h"

#include <algorithm>
#include <string>

namespace {

const char* const kFileNameKey = "Analysis:Config file";
const char* const kChipFamilyKey = "Analysis:Chip family";
const char* const kResponseTypeKey = "Analysis:Response type";
const char* const kFreqRangeKey = "Analysis:Freq range";
const char* const kAutoNumFreqsKey = "Analysis:Auto num freqs";
const char* const kNumFreqsKey = "Analysis:Num freqs";
const char* const kSampleRateKey = "Analysis:Sample rate";
const char* const kDeviceKey = "Analysis:Device";
const char* const kDataPortKey = "Analysis:Data port";
// The highest rate the driver derives clocks for.
constexpr int kMaxSampleRate = 61440000;

// The value a set request must carry for each parameter.
int ValueTypeOf(int paramId) {
    // The file name is the only string parameter and the auto flag the only bool; every other id
    // takes an int.
    switch (paramId) {
    case SessionParamFileName:
        return CWGetSetData::ValueString;
    case SessionParamAutoNumFreqs:
        return CWGetSetData::ValueBool;
    default:
        return CWGetSetData::ValueInt;
    }
}

void CheckParamId(int paramId) {
    // Any id numerically between these two is treated as known.
    if (paramId < SessionParamFileName || paramId > SessionParamDataPort)
        throw CHError("Unknown parameter type.");
}

} // namespace

CWZirazarAnalysisSession::CWZirazarAnalysisSession(const CWResponseTargets& targets)
    : m_targets(targets) {}

template <class T> void CWZirazarAnalysisSession::Store(T& field, const T& value) {
    // An equal value leaves m_settingsChanged alone, so resending unchanged settings does not
    // restart a run.
    if (field == value) return;
    field = value;
    m_settingsChanged = true;
}

void CWZirazarAnalysisSession::SetFileName(const char* name) {
    if (!name)
        throw CHError("Attempt to set file name to a Null string.",
                      "CWZirazarAnalysisSession::SetFileName");
    // An empty name clears the stored name without marking a change; a non-empty name always marks
    // one, even when it is the same.
    m_fileName.reset();
    if (*name == '\0') return;
    m_fileName = name;
    m_settingsChanged = true;
}

void CWZirazarAnalysisSession::SetParam(CWGetSetData* request) {
    if (!request) throw CHError(CHError::kNullInput, "CWZirazarAnalysisSession::SetParam");
    request->Serve("CWZirazarAnalysisSession::SetParam", [&] {
        const int id = request->GetParamId();
        CheckParamId(id);
        // The type is checked before the switch, so each getter below is only called on a value of
        // its own type.
        if (request->GetValueType() != ValueTypeOf(id))
            throw CHError("The value of the parameter has the wrong type.");
        switch (id) {
        case SessionParamFileName:
            SetFileName(request->GetString().c_str());
            break;
        case SessionParamResponseType:
            Store(m_responseType, request->GetInt());
            break;
        case SessionParamFreqRange:
            Store(m_freqRange, request->GetInt());
            break;
        case SessionParamAutoNumFreqs:
            Store(m_autoNumFreqs, request->GetBool());
            break;
        case SessionParamNumFreqs:
            // An out-of-range count throws and the old count stays.
            CHAnalysisSettings::CheckNumFreqs(request->GetInt());
            Store(m_numFreqs, request->GetInt());
            break;
        case SessionParamChipFamily:
            Store(m_chipFamily, request->GetInt());
            break;
        case SessionParamSampleRate:
            // 0 is accepted and means no rate; RunSettings passes only positive rates on.
            if (request->GetInt() < 0 || request->GetInt() > kMaxSampleRate)
                throw CHError("The sample rate " + std::to_string(request->GetInt()) +
                              " S/s is outside 0 to 61440000 S/s.");
            Store(m_sampleRate, request->GetInt());
            break;
        case SessionParamDevice:
            // Clamped rather than refused: 5 becomes 2, and -1 becomes 0.
            Store(m_device, std::clamp(request->GetInt(), 0, 2));
            break;
        case SessionParamDataPort:
            Store(m_dataPort, std::clamp(request->GetInt(), 0, 1));
            break;
        }
    });
}

void CWZirazarAnalysisSession::GetParam(CWGetSetData* request) {
    if (!request) throw CHError(CHError::kNullInput, "CWZirazarAnalysisSession::GetParam");
    request->Serve("CWZirazarAnalysisSession::GetParam", [&] {
        const int id = request->GetParamId();
        CheckParamId(id);
        switch (id) {
        case SessionParamFileName:
            // With no name stored, the request receives an empty string.
            request->SetString(m_fileName.value_or(std::string()));
            break;
        case SessionParamResponseType:
            request->SetInt(m_responseType);
            break;
        case SessionParamFreqRange:
            request->SetInt(m_freqRange);
            break;
        case SessionParamAutoNumFreqs:
            request->SetBool(m_autoNumFreqs);
            break;
        case SessionParamNumFreqs:
            request->SetInt(m_numFreqs);
            break;
        case SessionParamChipFamily:
            request->SetInt(m_chipFamily);
            break;
        case SessionParamSampleRate:
            request->SetInt(m_sampleRate);
            break;
        case SessionParamDevice:
            request->SetInt(m_device);
            break;
        case SessionParamDataPort:
            request->SetInt(m_dataPort);
            break;
        }
    });
}

void CWZirazarAnalysisSession::SetStatus(std::uint32_t status) {
    // A refused status throws and m_status keeps its previous value.
    if ((status & 0xFF00FFFFu) == 0)
        throw CHError("Invalid session status.", "CWZirazarAnalysisSession::SetStatus");
    m_status = status;
}

bool CWZirazarAnalysisSession::Execute() {
    try {
        // Returning false tells the caller there is no work; each step taken returns true.
        if (IsIdle()) return false;
        CHCallGuard("CWZirazarAnalysisSession::Execute", [&] { Step(); });
        return true;
    } catch (const CHError& e) {
        // Any failure drops the session to idle, so later calls do nothing until a new start; a
        // CHError is also shown in the configuration window before being rethrown.
        m_status = StatusIdle;
        ShowFailure(e);
        throw;
    } catch (...) {
        m_status = StatusIdle;
        throw;
    }
}

void CWZirazarAnalysisSession::ShowFailure(const CHError& error) {
    // The configuration window says the run failed rather than keep showing the file before.
    CWUIThread* config = m_targets.config;
    if (!config) return;
    config->SetParam(CWZirazarConfigWndw::ParamFileName, m_fileName.value_or(std::string()));
    config->SetParam(CWZirazarConfigWndw::ParamFailure, error.GetMessage());
}

void CWZirazarAnalysisSession::Step() {
    // Dispatches on the top byte of the status, so the Start and Done labels match only if their
    // lower bytes are zero.
    switch (m_status & 0xFF000000u) {
    case StatusStart:
        // The run object is made once and reused for every later run.
        if (!m_run) m_run = std::make_unique<CHAnalysisRun>();
        SetStatus(StatusPrepare);
        // Clearing the flag here means only changes made after this start cause a restart.
        m_settingsChanged = false;
        return;
    case StatusPrepare & 0xFF000000u:
        if (m_settingsChanged) {
            SetStatus(StatusStart);
            return;
        }
        Prepare();
        return;
    case StatusRead & 0xFF000000u:
        if (m_settingsChanged) {
            SetStatus(StatusStart);
            return;
        }
        // The sub-states that share StatusRead's top byte are told apart by comparing the full
        // status.
        if (m_status == StatusRead)
            Read();
        else if (m_status == StatusCompute)
            Compute();
        else if (m_status == StatusFinish)
            SetStatus(StatusDone);
        return;
    case StatusDone:
        SetStatus(StatusIdle);
        return;
    default:
        return;
    }
}

void CWZirazarAnalysisSession::Prepare() {
    for (CWUIThread* window : {m_targets.analog, m_targets.digital, m_targets.total})
        if (window) window->GetQueue().PutMessage(MsgPlotClear);
    if (m_targets.config) m_targets.config->GetQueue().PutMessage(CWZirazarConfigWndw::MsgClear);
    // Checked after the clears, so the windows are emptied even when the family is refused.
    if (m_chipFamily != CHAnalysisSettings::kAD936X && m_chipFamily != CHAnalysisSettings::kAD937X)
        throw CHError("Unknown chip family.");
    SetStatus(StatusRead);
}

CHAnalysisSettings CWZirazarAnalysisSession::RunSettings() const {
    CHAnalysisSettings settings;
    settings.path = m_fileName.value_or(std::string());
    settings.chipFamily = m_chipFamily;
    settings.responseType = m_responseType;
    settings.freqRange = m_freqRange;
    settings.autoNumFreqs = m_autoNumFreqs;
    settings.numFreqs = m_numFreqs;
    // A rate of 0 leaves settings.clocks default-constructed.
    if (m_sampleRate > 0)
        settings.clocks = CHAD936XFtrFile::ClockRequest{static_cast<std::uint32_t>(m_sampleRate)};
    // The casts rely on m_device staying within 0..2 and m_dataPort within 0..1, which SetParam's
    // clamp and the recall ranges keep.
    settings.device = {static_cast<CHAD936XDeviceModel>(m_device),
                       static_cast<CHAD936XDataPort>(m_dataPort)};
    return settings;
}

void CWZirazarAnalysisSession::Read() {
    m_run->Read(RunSettings());
    SetStatus(StatusCompute);
}

void CWZirazarAnalysisSession::Compute() {
    m_run->Compute();
    // The count the calculator chose is shown by the dialog next time; it is no new setting.
    if (m_autoNumFreqs) m_numFreqs = m_run->GetNumFreqs();
    SendResults();
    SetStatus(StatusFinish);
}

void CWZirazarAnalysisSession::SendResults() {
    // Each request blocks until the window has copied what it keeps, so the run's arrays may be
    // reused by the next run.
    for (const CHAnalysisWindowData& data : m_run->WindowData()) {
        const std::string kind = data.kind;
        // Any kind other than "analog" or "digital" goes to the total window.
        CWUIThread* window = kind == "analog"    ? m_targets.analog
                             : kind == "digital" ? m_targets.digital
                                                 : m_targets.total;
        if (!window) continue;
        window->SetParam(PlotParamNotation, data.notation);
        if (data.transmit) window->SetParam(PlotParamTxResponse, *data.transmit);
        if (data.receive) window->SetParam(PlotParamRxResponse, *data.receive);
    }
    if (CWUIThread* config = m_targets.config) {
        config->SetParam(CWZirazarConfigWndw::ParamChipFamily, m_chipFamily);
        config->SetParam(CWZirazarConfigWndw::ParamFileName, m_fileName.value_or(std::string()));
        // Only an AD936x result also sends the device, data port and derived rate; an AD937x
        // result sends its configuration alone.
        if (const CHAD936XBBConfig* ad936x = m_run->GetAD936XConfig()) {
            // The lines mark what the driver refuses on this device and say where the clocks
            // came from.
            config->SetParam(CWZirazarConfigWndw::ParamDevice, m_device);
            config->SetParam(CWZirazarConfigWndw::ParamDataPort, m_dataPort);
            config->SetParam(CWZirazarConfigWndw::ParamDerivedFromRate,
                             static_cast<int>(m_run->DerivedFromRateHz()));
            config->SetParam(CWZirazarConfigWndw::ParamAD936XConfig, *ad936x);
        } else if (const CHAD937XBBConfig* ad937x = m_run->GetAD937XConfig())
            config->SetParam(CWZirazarConfigWndw::ParamAD937XConfig, *ad937x);
    }
}

void CWZirazarAnalysisSession::SaveSettings(CHAppSettings& settings) const {
    CHCallGuard("CWZirazarAnalysisSession::SaveSettings", [&] {
        // With no name stored, the key is not written, and a later recall keeps whatever name is
        // already set.
        if (m_fileName) settings.SetValue(kFileNameKey, m_fileName->c_str());
        settings.SetValue(kChipFamilyKey, m_chipFamily);
        settings.SetValue(kResponseTypeKey, m_responseType);
        settings.SetValue(kFreqRangeKey, m_freqRange);
        settings.SetValue(kAutoNumFreqsKey, m_autoNumFreqs);
        settings.SetValue(kNumFreqsKey, m_numFreqs);
        settings.SetValue(kSampleRateKey, m_sampleRate);
        settings.SetValue(kDeviceKey, m_device);
        settings.SetValue(kDataPortKey, m_dataPort);
    });
}

void CWZirazarAnalysisSession::RecallSettings(CHAppSettings& settings) {
    CHCallGuard("CWZirazarAnalysisSession::RecallSettings", [&] {
        std::string fileName;
        // A missing key leaves the name; a stored empty string clears it.
        if (settings.GetValue(kFileNameKey, fileName)) SetFileName(fileName.c_str());
        // A value outside the range its field accepts (a hand-edited or damaged file) is
        // ignored: the field keeps what it has.
        const auto recall = [&](const char* key, int& field, int min, int max) {
            int value = field;
            // value starts as the field, so a missing key and an out-of-range value both leave the
            // field unchanged.
            if (settings.GetValue(key, value) && value >= min && value <= max) Store(field, value);
        };
        recall(kChipFamilyKey, m_chipFamily, CHAnalysisSettings::kAD936X,
               CHAnalysisSettings::kAD937X);
        recall(kResponseTypeKey, m_responseType, 1, 2);
        recall(kFreqRangeKey, m_freqRange, 1, 2);
        bool autoNumFreqs = m_autoNumFreqs;
        if (settings.GetValue(kAutoNumFreqsKey, autoNumFreqs)) Store(m_autoNumFreqs, autoNumFreqs);
        recall(kNumFreqsKey, m_numFreqs, CHAnalysisSettings::kMinNumFreqs,
               CHAnalysisSettings::kMaxNumFreqs);
        recall(kSampleRateKey, m_sampleRate, 0, kMaxSampleRate);
        recall(kDeviceKey, m_device, 0, 2);
        recall(kDataPortKey, m_dataPort, 0, 1);
        // Forced to idle so that recalling settings never resumes a run.
        m_status = StatusIdle;
    });
}
