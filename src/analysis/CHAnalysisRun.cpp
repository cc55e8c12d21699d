/*
 * Reads a filter file or profile of the chosen chip family and computes its frequency responses,
 * keeping readers, calculators and results between runs. Read must come before Compute. Read
 * clears both state flags and sets m_read only after a complete parse. Compute throws unless
 * m_read is set, and sets m_computed only once the calculator has finished. WindowData and
 * Responses return pointers into the calculators' arrays. The static helpers inspect a file's text
 * to choose a family before any Read.
 */
#include "analysis/CHAnalysisRun.h"

#include "config_window/CHBBConfigText.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "models/ad936x/CHAD936XLoadingRules.h"
#include "models/common/CHProfileFamily.h"

// For a count of 1 this throws "Number of frequencies 1 is out of range: an analysis takes 2 to
// 100000."
void CHAnalysisSettings::CheckNumFreqs(int count) {
    if (!NumFreqsInRange(count))
        throw CHError("Number of frequencies " + std::to_string(count) +
                      " is out of range: an analysis takes " + std::to_string(kMinNumFreqs) +
                      " to " + std::to_string(kMaxNumFreqs) + ".");
}

namespace {

// AD937x for a profile's text, else AD936x.
int FamilyOfText(const std::string& text) {
    // A "<tx>" or "<rx>" tag anywhere, or a recognized profile family, means AD937x; any other
    // text, empty text included, means AD936x.
    const bool profile = text.find("<tx>") != std::string::npos ||
                         text.find("<rx>") != std::string::npos ||
                         !CHProfileFamily::Of(text).empty();
    return profile ? CHAnalysisSettings::kAD937X : CHAnalysisSettings::kAD936X;
}

} // namespace

int CHAnalysisRun::GuessChipFamily(const std::string& path) {
    // A file that cannot be read (or is no regular file, or too large) is left to the reader,
    // which reports it.
    const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(path);
    // An unreadable file falls to AD936x, so the .ftr reader produces the error message.
    return read ? FamilyOfText(read.content) : CHAnalysisSettings::kAD936X;
}

bool CHAnalysisRun::NeedsSampleRate(const std::string& path) {
    const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(path);
    // Only a readable AD936x text without rate lines needs a sample rate; an unreadable file gives
    // false.
    return read && FamilyOfText(read.content) == CHAnalysisSettings::kAD936X &&
           !CHAD936XFtrFile::HasRateLines(read.content);
}

void CHAnalysisRun::Run(const CHAnalysisSettings& settings) {
    Read(settings);
    Compute();
}

void CHAnalysisRun::Read(const CHAnalysisSettings& settings) {
    // Both flags are cleared first, so a throw part way leaves the configuration getters returning
    // null and WindowData empty, not half-read state.
    m_computed = false;
    m_read = false;
    // The settings are stored before reading because ParseProfile rereads the path and Compute
    // uses them.
    m_settings = settings;
    if (settings.chipFamily == CHAnalysisSettings::kAD936X) {
        m_ftrFile.SetFileName(settings.path.c_str());
        // The clock request must be set before parsing: a file without rate lines is analysed at
        // these clocks, or refused when there are none.
        m_ftrFile.SetClockRequest(settings.clocks);
        m_ftrFile.ReadFile();
        m_ftrFile.ParseFile();
    } else if (settings.chipFamily == CHAnalysisSettings::kAD937X) {
        m_txtFile.SetFileName(settings.path.c_str());
        m_txtFile.ReadFile();
        ParseProfile();
    } else {
        throw CHError("Unknown chip family.");
    }
    // Reached only when reading and parsing did not throw.
    m_read = true;
}

void CHAnalysisRun::ParseProfile() {
    try {
        // On failure the file is read again only to name its family; only Talise gets a replaced
        // message, and every other error is rethrown unchanged.
        m_txtFile.ParseFile();
    } catch (const CHError& error) {
        // A profile of another family that the AD937x model cannot read: say which it is.
        const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(m_settings.path);
        const std::string family = read ? CHProfileFamily::Of(read.content) : "";
        if (family == "Talise")
            throw CHError(CHProfileFamily::UnsupportedMessage(family), "CHAnalysisRun::Read");
        throw;
    }
}

void CHAnalysisRun::Compute() {
    m_computed = false;
    // m_computed is reset first, so a failed Compute leaves WindowData and Responses empty.
    if (!m_read) throw CHError("Programming error: Read() must be called before Compute().");
    const CHAnalysisSettings& settings = m_settings;
    // In automatic mode the stored count is ignored and not checked.
    if (!settings.autoNumFreqs) CHAnalysisSettings::CheckNumFreqs(settings.numFreqs);
    const auto setGrid = [&](CHChainResponseBase& response) {
        response.SetAutoNumFreqs(settings.autoNumFreqs);
        if (!settings.autoNumFreqs) response.SetNumFreqs(settings.numFreqs);
    };
    if (settings.chipFamily == CHAnalysisSettings::kAD936X) {
        m_ad936xResponse.SetConfig(m_ftrFile.GetConfig());
        // A range other than 1 or 2 leaves the reused calculator's earlier range type in place.
        if (settings.freqRange == 1 || settings.freqRange == 2)
            m_ad936xResponse.SetFreqRangeType(settings.freqRange);
        setGrid(m_ad936xResponse);
        m_ad936xResponse.Compute();
    } else {
        m_ad937xResponse.SetConfig(m_txtFile.GetConfig());
        // Likewise, a response type other than 1 or 2 keeps the calculator's earlier direction.
        if (settings.responseType == 1 || settings.responseType == 2)
            m_ad937xResponse.SetResponseType(settings.responseType);
        if (settings.freqRange == 1 || settings.freqRange == 2)
            m_ad937xResponse.SetFreqRangeType(settings.freqRange);
        setGrid(m_ad937xResponse);
        m_ad937xResponse.Compute();
    }
    m_computed = true;
}

int CHAnalysisRun::GetNumFreqs() const {
    return m_settings.chipFamily == CHAnalysisSettings::kAD936X ? m_ad936xResponse.GetNumFreqs()
                                                                : m_ad937xResponse.GetNumFreqs();
}

const CHAD936XBBConfig* CHAnalysisRun::GetAD936XConfig() const {
    return m_read && m_settings.chipFamily == CHAnalysisSettings::kAD936X ? m_ftrFile.GetConfig()
                                                                          : nullptr;
}

const CHAD937XBBConfig* CHAnalysisRun::GetAD937XConfig() const {
    return m_read && m_settings.chipFamily == CHAnalysisSettings::kAD937X ? m_txtFile.GetConfig()
                                                                          : nullptr;
}

std::vector<CHAnalysisWindowData> CHAnalysisRun::WindowData() const {
    if (!m_computed) return {};
    if (m_settings.chipFamily == CHAnalysisSettings::kAD936X) {
        const CHAD936XBBConfigResponse& r = m_ad936xResponse;
        return {{"analog", "Analog", &r.GetTxAnalogResponse(), &r.GetRxAnalogResponse()},
                {"digital", "Digital", &r.GetTxDigitalResponse(), &r.GetRxDigitalResponse()},
                {"total", "Total", &r.GetTxTotalResponse(), &r.GetRxTotalResponse()}};
    }
    const CHAD937XBBConfigResponse& r = m_ad937xResponse;
    // Only responseType 1 counts as transmit; any other value is labelled and placed as receive.
    const bool transmit = m_settings.responseType == 1;
    const std::string prefix = transmit ? "Transmit " : "Receive ";
    const auto window = [&](const char* kind, const char* name, const CHCArrayFD& points) {
        return CHAnalysisWindowData{kind, prefix + name, transmit ? &points : nullptr,
                                    transmit ? nullptr : &points};
    };
    return {window("analog", "Analog", r.GetAnalogResponse()),
            window("digital", "Digital", r.GetDigitalResponse()),
            window("total", "Total", r.GetTotalResponse())};
}

std::vector<CHAnalyzedResponse> CHAnalysisRun::Responses() const {
    const std::vector<CHAnalysisWindowData> windows = WindowData();
    std::vector<CHAnalyzedResponse> responses;
    // The outer loop over directions gives the order tx then rx; arrays without points, such as
    // undefined directions, are skipped.
    for (const bool transmit : {true, false})
        for (const CHAnalysisWindowData& window : windows) {
            const CHCArrayFD* points = transmit ? window.transmit : window.receive;
            if (points && points->GetNumPoints() > 0)
                responses.push_back({transmit ? "tx" : "rx", window.kind, window.notation, points});
        }
    return responses;
}

std::vector<std::string> CHAnalysisRun::ConfigurationLines() const {
    if (!m_read) return {};
    // The AD936x text also marks what the settings' device refuses and the rate the clocks were
    // derived from.
    if (const CHAD936XBBConfig* config = GetAD936XConfig())
        return CHBBConfigText::PlainText(
            m_settings.path,
            CHBBConfigText::AD936XLines(*config, m_settings.device, DerivedFromRateHz()));
    // Not null here: m_read is set only after Read accepted one of the two families.
    return CHBBConfigText::PlainText(m_settings.path,
                                     CHBBConfigText::AD937XLines(*GetAD937XConfig()));
}

std::vector<std::string> CHAnalysisRun::LoadsOnLines() const {
    const CHAD936XBBConfig* config = GetAD936XConfig();
    // Null for an AD937x read or before any Read, which gives no lines.
    if (!config) return {};
    return CHAD936XLoadingRules::LoadsOnLines(*config, m_settings.device.dataPort);
}
