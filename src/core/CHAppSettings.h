#pragma once

#include "core/CHRect.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings file: a first line "Settings File v1", then one line per value, "key = value",
// in the order the values were written. Keys are a section name, a colon and a value name
// ("MainWindow:Rect"). Every write opens, appends and closes the file, so no handle is held
// between steps; numbers are written and read in the C locale.
//
// One object serves the whole process (CWAppSettings), used by one thread at a time: the
// settings relay hands it from thread to thread.
class CHAppSettings {
public:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    // Extracts a section and looks values up in it while in scope; the section mode ends with
    // the scope, also when an error leaves it.
    class SectionScope {
    public:
        SectionScope(CHAppSettings& settings, std::string_view prefix);
        ~SectionScope() { m_settings.SetUseSection(false); }
        SectionScope(const SectionScope&) = delete;
        SectionScope& operator=(const SectionScope&) = delete;

    private:
        CHAppSettings& m_settings;
    };

    static constexpr int kSectionCapacity = 65536; // characters, line ends and terminators
    static constexpr int kLineChars = 1023;        // a longer line is read as several

    CHAppSettings() = default;
    CHAppSettings(const CHAppSettings&) = delete;
    CHAppSettings& operator=(const CHAppSettings&) = delete;

    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    // "" while no name is set.
    const std::string& GetFileName() const;

    // Empties the file, leaving only the first line.
    void ResetContents();
    // Fail with "Error opening settings file." (or "Null pointer to input file name." while
    // no name is set).
    File OpenFileForAppending();
    File OpenFileForReading();

    // Append one line each; a key written twice is in the file twice.
    void SetValue(std::string_view key, bool value); // 1 or 0
    void SetValue(std::string_view key, int value);
    void SetValue(std::string_view key, double value); // exponent form, six decimals
    // Written as top, left, bottom, right.
    void SetValue(std::string_view key, const CHRect& value);
    // Written between double quotes; a null value writes nothing.
    void SetValue(std::string_view key, const char* value);

    // True, with the value set, when the key is found and its value parses; false with the
    // value untouched otherwise. A boolean is any number, nonzero meaning true.
    bool GetValue(std::string_view key, bool& value);
    bool GetValue(std::string_view key, int& value);
    bool GetValue(std::string_view key, double& value);
    bool GetValue(std::string_view key, CHRect& value);
    // The text between the first two double quotes; empty text counts as not found.
    bool GetValue(std::string_view key, std::string& value);

    // Finds the first line (of the file, or of the section in section mode) that contains the
    // key anywhere and gives the text after the key, line end included. An empty key finds
    // nothing.
    bool FindValueString(std::string_view key, std::string& text);

    // Keeps the lines of the file that contain prefix anywhere, each with its line end (none
    // for an empty prefix). Fails with "Error creating section string." when they do not fit
    // kSectionCapacity.
    void ExtractSection(std::string_view prefix);
    bool GetUseSection() const { return m_useSection; }
    void SetUseSection(bool useSection) { m_useSection = useSection; }

private:
    File OpenFile(const char* mode, const char* method);
    // Appends one formatted line; the format's first conversion is the key ("%.*s").
    template <class... Args>
    void AppendLine(const char* format, std::string_view key, Args... args);
    // Scans the number that starts at the first digit, sign or point of the key's value.
    template <class... Outputs>
    bool ScanNumbers(std::string_view key, const char* format, Outputs*... outputs);

    std::optional<std::string> m_fileName;
    bool m_useSection = false;
    std::vector<std::string> m_sectionLines;
    int m_sectionChars = 0;
};
