/*
 * Reads a filter configuration file of one of two chip families, computes its frequency responses
 * and lists them for output without any window. Read stores the settings and parses either the
 * .ftr file or the profile text; Compute then runs the matching response model on that file.
 * Responses and ConfigurationLines return results only after a successful Compute. The m_read and
 * m_computed flags are cleared at the start of each step, so after a throw the later steps refuse
 * to run or return nothing.
 */
#include "cli/AnalysisRun.h"

#include "config_window/CHBBConfigText.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"

int GuessChipFamily(const std::string& path) {
    // A file that cannot be read (or is no regular file, or too large) is left to the reader,
    // which reports it.
    const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(path);
    if (!read) return AnalysisSettings::kAD936X;
    const bool profile = read.content.find("<tx>") != std::string::npos ||
                         read.content.find("<rx>") != std::string::npos;
    return profile ? AnalysisSettings::kAD937X : AnalysisSettings::kAD936X;
}

void AnalysisRun::Run(const AnalysisSettings& settings) {
    Read(settings);
    Compute();
}

void AnalysisRun::Read(const AnalysisSettings& settings) {
    m_computed = false;
    m_read = false;
    m_settings = settings;
    // chipFamily selects the reader, and the settings are stored first so that Compute and
    // Responses follow the same family.
    if (settings.chipFamily == AnalysisSettings::kAD936X) {
        m_ftrFile.SetFileName(settings.path.c_str());
        m_ftrFile.ReadFile();
        m_ftrFile.ParseFile();
    } else if (settings.chipFamily == AnalysisSettings::kAD937X) {
        // The profile reader loads whatever it is given: bound it here.
        const CHFileUtils::BoundedRead read = CHFileUtils::ReadBoundedFile(settings.path);
        // A directory passes this check and is left to the reader to report; other non-regular
        // files and oversized ones throw before the profile reader opens them.
        if (read.status == CHFileUtils::BoundedRead::kNotRegular && !read.isDirectory)
            throw CHError("\"" + settings.path + "\" is not a regular file; it is not read.");
        if (read.status == CHFileUtils::BoundedRead::kTooLarge)
            throw CHError("\"" + settings.path + "\" is too large: " + std::to_string(read.size) +
                          " bytes, at most " + std::to_string(CHFileUtils::kMaxInputFileBytes) +
                          " are read.");
        m_txtFile.SetFileName(settings.path.c_str());
        m_txtFile.ReadFile();
        m_txtFile.ParseFile();
    } else {
        throw CHError("Unknown chip family.");
    }
    // Set only after both the read and the parse have returned without throwing.
    m_read = true;
}

void AnalysisRun::Compute() {
    m_computed = false;
    if (!m_read) throw CHError("Programming error: Read() must be called before Compute().");
    const AnalysisSettings& settings = m_settings;
    // Only when counted is true is the user's numFreqs set on the model; with autoNumFreqs on,
    // numFreqs is not passed at all.
    const bool counted = !settings.autoNumFreqs;
    if (settings.chipFamily == AnalysisSettings::kAD936X) {
        m_ad936xResponse.SetConfig(m_ftrFile.GetConfig());
        // Only the values 1 and 2 are applied; any other freqRange leaves the model's range type
        // untouched.
        if (settings.freqRange == 1 || settings.freqRange == 2)
            m_ad936xResponse.SetFreqRangeType(settings.freqRange);
        m_ad936xResponse.SetAutoNumFreqs(settings.autoNumFreqs);
        if (counted) m_ad936xResponse.SetNumFreqs(settings.numFreqs);
        m_ad936xResponse.Compute();
    } else {
        m_ad937xResponse.SetConfig(m_txtFile.GetConfig());
        if (settings.responseType == 1 || settings.responseType == 2)
            m_ad937xResponse.SetResponseType(settings.responseType);
        if (settings.freqRange == 1 || settings.freqRange == 2)
            m_ad937xResponse.SetFreqRangeType(settings.freqRange);
        m_ad937xResponse.SetAutoNumFreqs(settings.autoNumFreqs);
        if (counted) m_ad937xResponse.SetNumFreqs(settings.numFreqs);
        m_ad937xResponse.Compute();
    }
    m_computed = true;
}

std::vector<AnalyzedResponse> AnalysisRun::Responses() const {
    std::vector<AnalyzedResponse> responses;
    if (!m_computed) return responses;
    // add keeps a pointer to the model's array rather than a copy, and it skips arrays with no
    // points.
    const auto add = [&](const char* direction, const char* kind, std::string notation,
                         const CHCArrayFD& points) {
        if (points.GetNumPoints() > 0)
            responses.push_back({direction, kind, std::move(notation), &points});
    };
    if (m_settings.chipFamily == AnalysisSettings::kAD936X) {
        const CHAD936XBBConfigResponse& r = m_ad936xResponse;
        add("tx", "analog", "Analog", r.GetTxAnalogResponse());
        add("tx", "digital", "Digital", r.GetTxDigitalResponse());
        add("tx", "total", "Total", r.GetTxTotalResponse());
        add("rx", "analog", "Analog", r.GetRxAnalogResponse());
        add("rx", "digital", "Digital", r.GetRxDigitalResponse());
        add("rx", "total", "Total", r.GetRxTotalResponse());
    } else {
        const CHAD937XBBConfigResponse& r = m_ad937xResponse;
        // AD937x computes a single direction: responseType 1 labels the three curves "tx" with
        // "Transmit " names, and any other value labels them "rx" with "Receive ".
        const bool transmit = m_settings.responseType == 1;
        const char* direction = transmit ? "tx" : "rx";
        const std::string prefix = transmit ? "Transmit " : "Receive ";
        add(direction, "analog", prefix + "Analog", r.GetAnalogResponse());
        add(direction, "digital", prefix + "Digital", r.GetDigitalResponse());
        add(direction, "total", prefix + "Total", r.GetTotalResponse());
    }
    return responses;
}

std::vector<std::string> AnalysisRun::ConfigurationLines() const {
    // Nothing is returned before a successful Compute; the family decides which parsed
    // configuration is formatted.
    if (!m_computed) return {};
    if (m_settings.chipFamily == AnalysisSettings::kAD936X)
        return CHBBConfigText::PlainText(m_settings.path,
                                         CHBBConfigText::AD936XLines(*m_ftrFile.GetConfig()));
    return CHBBConfigText::PlainText(m_settings.path,
                                     CHBBConfigText::AD937XLines(*m_txtFile.GetConfig()));
}
