/*
 * Reads and writes the settings file line by line through C stdio. Each SetValue appends one
 * formatted "key = value" line with its own open and close. Each GetValue finds the first line
 * containing the key, in the file or, in section mode, in the lines ExtractSection kept, and
 * parses the text after it. Numbers are written and scanned inside a CHCLocaleScope. SectionScope
 * pairs ExtractSection with section mode, and CHCallGuard adds the method name to errors and turns
 * allocation failures into the allocation error.
 */
#include "core/CHAppSettings.h"

#include "core/CHCLocaleScope.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"

#include <cerrno>

namespace {

// Written by ResetContents only; reading never checks it.
const char* const kFirstLine = "Settings File v1\n";

// On a line that contains key, text becomes what follows the key.
bool TakeTextAfterKey(std::string_view line, std::string_view key, std::string& text) {
    // The key may sit anywhere on the line, so "Rect" also matches "MainWindow:Rect = 1 2 3 4" and
    // gives " = 1 2 3 4" with the line end.
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    text.assign(line.substr(at + key.size()));
    return true;
}

} // namespace

CHAppSettings::SectionScope::SectionScope(CHAppSettings& settings, std::string_view prefix)
    : m_settings(settings) {
    // Extracted before the mode is switched on, so a failed extraction throws from the constructor
    // with section mode still off, since the destructor would not run.
    m_settings.ExtractSection(prefix);
    m_settings.SetUseSection(true);
}

const std::string& CHAppSettings::GetFileName() const {
    // A static empty string keeps the returned reference valid while no name is set.
    static const std::string none;
    return m_fileName ? *m_fileName : none;
}

CHAppSettings::File CHAppSettings::OpenFile(const char* mode, const char* method) {
    if (!m_fileName) throw CHError("Null pointer to input file name.", method);
    File file(std::fopen(m_fileName->c_str(), mode));
    if (!file)
        throw CHError(
            CHFileUtils::MessageWithPath("Error opening settings file.", *m_fileName, errno),
            method);
    return file;
}

CHAppSettings::File CHAppSettings::OpenFileForAppending() {
    return OpenFile("a", "CHAppSettings::OpenFileForAppending");
}

CHAppSettings::File CHAppSettings::OpenFileForReading() {
    return OpenFile("r", "CHAppSettings::OpenFileForReading");
}

void CHAppSettings::ResetContents() {
    constexpr const char* kMethod = "CHAppSettings::ResetContents";
    if (!m_fileName) throw CHError("Null pointer to input file name.", kMethod);
    if (const auto written = CHFileUtils::ReplaceFileContents(*m_fileName, kFirstLine); !written)
        throw CHError(CHFileUtils::MessageWithPath("Error opening settings file.", *m_fileName,
                                                   written.systemError),
                      kMethod);
}

template <class... Args>
void CHAppSettings::AppendLine(const char* format, std::string_view key, Args... args) {
    File file = OpenFileForAppending();
    int written = 0;
    {
        const CHCLocaleScope cLocale;
        written =
            std::fprintf(file.get(), format, static_cast<int>(key.size()), key.data(), args...);
    }
    // A failed close can lose the line as surely as a failed write.
    const bool closed = std::fclose(file.release()) == 0;
    if (written <= 0 || !closed) throw CHError("Error writing to settings file.");
}

void CHAppSettings::SetValue(std::string_view key, bool value) {
    CHCallGuard("CHAppSettings::SetValue", [&] { AppendLine("%.*s = %d\n", key, value ? 1 : 0); });
}

void CHAppSettings::SetValue(std::string_view key, int value) {
    CHCallGuard("CHAppSettings::SetValue", [&] { AppendLine("%.*s = %d\n", key, value); });
}

void CHAppSettings::SetValue(std::string_view key, double value) {
    // "%le" writes exponent form: 2.5 becomes "2.500000e+00".
    CHCallGuard("CHAppSettings::SetValue", [&] { AppendLine("%.*s = %le\n", key, value); });
}

void CHAppSettings::SetValue(std::string_view key, const CHRect& value) {
    CHCallGuard("CHAppSettings::SetValue", [&] {
        // The same order as the four "%d" in the CHRect GetValue, so a written rectangle reads
        // back unchanged.
        AppendLine("%.*s = %d %d %d %d\n", key, value.top, value.left, value.bottom, value.right);
    });
}

void CHAppSettings::SetValue(std::string_view key, const char* value) {
    if (!value) return;
    CHCallGuard("CHAppSettings::SetValue", [&] { AppendLine("%.*s = \"%s\"\n", key, value); });
}

bool CHAppSettings::FindValueString(std::string_view key, std::string& text) {
    return CHCallGuard("CHAppSettings::FindValueString", [&] {
        // An empty key would be found at position 0 of every line.
        if (key.empty()) return false;
        if (m_useSection) {
            for (const std::string& line : m_sectionLines)
                if (TakeTextAfterKey(line, key, text)) return true;
            return false;
        }
        const File file = OpenFileForReading();
        char line[kLineChars + 1];
        // fgets reads at most kLineChars characters, so a longer line is searched in pieces. The
        // first match wins: of a key written twice, the earlier line is read.
        while (std::fgets(line, sizeof line, file.get()))
            if (TakeTextAfterKey(line, key, text)) return true;
        return false;
    });
}

template <class... Outputs>
bool CHAppSettings::ScanNumbers(std::string_view key, const char* format, Outputs*... outputs) {
    std::string text;
    if (!FindValueString(key, text)) return false;
    // Skips the " = " before the number; for " = 1 2 3 4" the scan starts at "1".
    const std::size_t start = text.find_first_of("0123456789+-.");
    if (start == std::string::npos) return false;
    const CHCLocaleScope cLocale;
    // Succeeds only when every output was converted: "%d%d%d%d" on "1 2 3" converts 3 and fails.
    return std::sscanf(text.c_str() + start, format, outputs...) ==
           static_cast<int>(sizeof...(outputs));
}

bool CHAppSettings::GetValue(std::string_view key, bool& value) {
    return CHCallGuard("CHAppSettings::GetValue", [&] {
        int number = 0;
        if (!ScanNumbers(key, "%d", &number)) return false;
        value = number != 0;
        return true;
    });
}

bool CHAppSettings::GetValue(std::string_view key, int& value) {
    return CHCallGuard("CHAppSettings::GetValue", [&] {
        int number = 0;
        if (!ScanNumbers(key, "%d", &number)) return false;
        value = number;
        return true;
    });
}

bool CHAppSettings::GetValue(std::string_view key, double& value) {
    return CHCallGuard("CHAppSettings::GetValue", [&] {
        double number = 0.0;
        if (!ScanNumbers(key, "%lf", &number)) return false;
        value = number;
        return true;
    });
}

bool CHAppSettings::GetValue(std::string_view key, CHRect& value) {
    return CHCallGuard("CHAppSettings::GetValue", [&] {
        CHRect rect;
        // Read into a local, so a partial scan leaves value untouched.
        if (!ScanNumbers(key, "%d%d%d%d", &rect.top, &rect.left, &rect.bottom, &rect.right))
            return false;
        value = rect;
        return true;
    });
}

bool CHAppSettings::GetValue(std::string_view key, std::string& value) {
    return CHCallGuard("CHAppSettings::GetValue", [&] {
        std::string text;
        if (!FindValueString(key, text)) return false;
        // Quotes beyond kLineChars characters are not looked for.
        const std::string_view head = std::string_view(text).substr(0, kLineChars);
        const std::size_t open = head.find('"');
        if (open == std::string_view::npos) return false;
        const std::size_t close = head.find('"', open + 1);
        // A value written as "" has its closing quote right after the opening one and counts as
        // not found.
        if (close == std::string_view::npos || close == open + 1) return false;
        value.assign(head.substr(open + 1, close - open - 1));
        return true;
    });
}

void CHAppSettings::ExtractSection(std::string_view prefix) {
    CHCallGuard("CHAppSettings::ExtractSection", [&] {
        // Any earlier section is dropped first, so an empty prefix leaves an empty section.
        m_sectionLines.clear();
        m_sectionChars = 0;
        if (prefix.empty()) return;
        const File file = OpenFileForReading();
        char line[kLineChars + 1];
        while (std::fgets(line, sizeof line, file.get())) {
            const std::string_view text(line);
            if (text.find(prefix) == std::string_view::npos) continue;
            // Each line is kept with a terminator, as in one flat buffer of the capacity.
            const int chars = static_cast<int>(text.size()) + 1;
            // Lines already kept stay in m_sectionLines when this throws.
            if (m_sectionChars + chars >= kSectionCapacity)
                throw CHError("Error creating section string.");
            m_sectionLines.emplace_back(text);
            m_sectionChars += chars;
        }
    });
}
