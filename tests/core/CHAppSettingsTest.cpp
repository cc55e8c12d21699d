/*
 * Checks the settings file reader and writer against real files in a per-test temporary folder.
 * Each test points one CHAppSettings at its own file, writes the text it needs with WriteFile, and
 * compares what the object writes or finds. Writes append key lines after a header line, and
 * lookups take the first matching line and parse its value. Section mode works from a copy of one
 * prefix's lines held in memory. Every failure is a CHError whose call stack lists the operations
 * innermost first.
 */
#include "core/CHAppSettings.h"
#include "core/CHError.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CHAppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and separate tests from sharing a
        // file, so TearDown can remove the whole folder without touching another test's file.
        m_folder = fs::temp_directory_path() /
                   ("CHAppSettingsTest-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        path = (m_folder / "Zirazar Settings.config").string();
        settings.SetFileName(path);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Binary mode keeps "\r\n" and every other byte exactly as given, which the line-end cases
    // rely on.
    void WriteFile(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string ReadFile() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string path;
    CHAppSettings settings;

private:
    fs::path m_folder;
};

TEST_F(CHAppSettingsTest, WritesEveryTypeInTheFileFormat) {
    WriteFile("old contents\n");
    // ResetContents replaces whatever was there with only the header line.
    settings.ResetContents();
    EXPECT_EQ(ReadFile(), "Settings File v1\n");
    // Each SetValue appends a line rather than updating an existing key, which is why
    // "PlotAnalog:Visible" appears twice in the expected text.
    settings.SetValue("PlotAnalog:Visible", true);
    settings.SetValue("Config:Font size", -12);
    settings.SetValue("PlotAnalog:Xscale max value", 61.44e6);
    settings.SetValue("MainWindow:Rect", CHRect{10, 20, 300, 400});
    settings.SetValue("Analysis:Config file", "/home/u/a b.ftr");
    // A null text appends nothing: the expected file has only one "Analysis:Config file" line.
    settings.SetValue("Analysis:Config file", static_cast<const char*>(nullptr));
    settings.SetValue("PlotAnalog:Visible", false);
    // A rectangle is written with each pair swapped, so CHRect{10, 20, 300, 400} becomes "20 10
    // 400 300", and reading that text back below restores the original order.
    EXPECT_EQ(ReadFile(), "Settings File v1\n"
                          "PlotAnalog:Visible = 1\n"
                          "Config:Font size = -12\n"
                          "PlotAnalog:Xscale max value = 6.144000e+07\n"
                          "MainWindow:Rect = 20 10 400 300\n"
                          "Analysis:Config file = \"/home/u/a b.ftr\"\n"
                          "PlotAnalog:Visible = 0\n");

    // Read back; the first of two lines with the same key wins.
    bool visible = false;
    int fontSize = 0;
    double xMax = 0.0;
    CHRect rect;
    std::string fileName;
    // The key is found in the earlier "= 1" line, so the later "= 0" line is ignored and visible
    // comes back true.
    EXPECT_TRUE(settings.GetValue("PlotAnalog:Visible", visible));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(settings.GetValue("Config:Font size", fontSize));
    EXPECT_EQ(fontSize, -12);
    EXPECT_TRUE(settings.GetValue("PlotAnalog:Xscale max value", xMax));
    EXPECT_EQ(xMax, 61.44e6);
    EXPECT_TRUE(settings.GetValue("MainWindow:Rect", rect));
    EXPECT_EQ(rect, (CHRect{10, 20, 300, 400}));
    EXPECT_TRUE(settings.GetValue("Analysis:Config file", fileName));
    EXPECT_EQ(fileName, "/home/u/a b.ftr");
}

TEST_F(CHAppSettingsTest, ValueTextsParseByTheLookupRules) {
    // Lines end in "\r\n" or "\n" here, to show that both kinds parse.
    WriteFile("Settings File v1\r\n"
              "A:Flag = 5\r\n"
              "A:Word = yes\n"
              "A:Long key = 7\n"
              "A:Long = 8\n"
              "A:Signed = x+42\n"
              "A:Point = .25\n"
              "A:Three = 1 2 3\n"
              "A:Empty = \"\"\n"
              "A:Open = \"unfinished\n"
              "A:Name = \"x\" \"y\"\n");
    struct IntCase {
        const char* key;
        bool found;
        int value;
    };
    // The first line holding the key matches, so "A:Long" is found in the "A:Long key" line. Text
    // before the number is skipped, so "x+42" gives 42, but "yes" holds no number and fails. Every
    // failed lookup leaves the variable at -1.
    const IntCase ints[] = {
        {"A:Flag", true, 5},    {"A:Word", false, -1},
        {"A:Long", true, 7}, // contained in the earlier "A:Long key" line
        {"A:Signed", true, 42}, {"A:Missing", false, -1},
        {"", false, -1},
    };
    for (const IntCase& c : ints) {
        int value = -1;
        EXPECT_EQ(settings.GetValue(c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    bool flag = false;
    EXPECT_TRUE(settings.GetValue("A:Flag", flag));
    EXPECT_TRUE(flag);
    double point = 0.0;
    EXPECT_TRUE(settings.GetValue("A:Point", point));
    EXPECT_EQ(point, 0.25);
    CHRect rect{1, 1, 1, 1};
    // Three numbers are not a rectangle: the lookup fails and rect keeps its earlier value.
    EXPECT_FALSE(settings.GetValue("A:Three", rect));
    EXPECT_EQ(rect, (CHRect{1, 1, 1, 1}));

    struct StringCase {
        const char* key;
        bool found;
        const char* value;
    };
    // A string must be a non-empty quoted text that closes on its own line. Only the first quoted
    // text counts, so "x" "y" gives "x", and every failure leaves "kept" in place.
    const StringCase strings[] = {
        {"A:Empty", false, "kept"},
        {"A:Open", false, "kept"},
        {"A:Word", false, "kept"},
        {"A:Name", true, "x"},
    };
    for (const StringCase& c : strings) {
        std::string value = "kept";
        EXPECT_EQ(settings.GetValue(c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    std::string text;
    // FindValueString returns the raw rest of the line after the key, with the separator and the
    // line end included.
    EXPECT_TRUE(settings.FindValueString("A:Flag", text));
    EXPECT_EQ(text, " = 5\r\n");
}

TEST_F(CHAppSettingsTest, LinesAreReadIn1023CharacterPieces) {
    // The key of the first line starts at character 1023, so it is found in the second piece;
    // the key of the second line straddles the boundary and is not found.
    const std::string pad1023(1023, 'p');
    const std::string pad1020(1020, 'q');
    // Worked through: the 1023 p's make a whole piece, so "K:First = 1\n" is the next piece. The
    // third line's first piece is 1020 q's plus "K:S", which leaves "econd = 2\n" for the next
    // piece, so neither piece holds the whole key.
    WriteFile("Settings File v1\n" + pad1023 + "K:First = 1\n" + pad1020 + "K:Second = 2\n" +
              "K:Text = \"" + std::string(1100, 't') + "\"\n");
    int value = 0;
    EXPECT_TRUE(settings.GetValue("K:First", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(settings.GetValue("K:Second", value));
    std::string text;
    EXPECT_FALSE(settings.GetValue("K:Text", text)); // the closing quote is in a later piece
}

TEST_F(CHAppSettingsTest, SectionModeSearchesOnlyTheSectionsLines) {
    WriteFile("Settings File v1\n"
              "PlotAnalog:Visible = 1\n"
              "PlotDigital:Visible = 0\n"
              "PlotDigital:Window rect = 1 2 3 4\n"
              "PlotAnalog:Window rect = 5 6 7 8\n");
    {
        // The scope copies the lines starting with "PlotDigital:" into memory and turns section
        // mode on until it is destroyed. Lookups inside it use keys without the prefix.
        const CHAppSettings::SectionScope section(settings, "PlotDigital:");
        EXPECT_TRUE(settings.GetUseSection());
        // Emptying the file shows that the lookups below read only the copied section.
        WriteFile(""); // the section was taken before
        bool visible = true;
        CHRect rect;
        EXPECT_TRUE(settings.GetValue("Visible", visible));
        EXPECT_FALSE(visible);
        EXPECT_TRUE(settings.GetValue("Window rect", rect));
        // The text "1 2 3 4" is read back with its pairs swapped, as in the writing test.
        EXPECT_EQ(rect, (CHRect{2, 1, 4, 3}));
        // A line from another section is not in the copy, even when given its full key.
        EXPECT_FALSE(settings.GetValue("PlotAnalog:Visible", visible));
    }
    // Leaving the scope turns section mode off again.
    EXPECT_FALSE(settings.GetUseSection());
    // The file was emptied inside the scope, so this section holds no lines and the lookup below
    // fails.
    settings.ExtractSection("");
    settings.SetUseSection(true);
    int value = 0;
    EXPECT_FALSE(settings.GetValue("Visible", value));
}

TEST_F(CHAppSettingsTest, ASectionThatDoesNotFitFails) {
    // Each line is read as 1023 characters and then its line end alone (which lacks the
    // prefix); 64 pieces with their terminators take exactly the 65536 of the section.
    std::string text = "Settings File v1\n";
    // Each line is 2 + 1021 + 1 = 1024 characters long.
    for (int i = 0; i < 64; ++i)
        text += "S:" + std::string(1021, 'x') + "\n";
    WriteFile(text);
    try {
        // Construction throws here, so FAIL() is reached only if the section fitted.
        const CHAppSettings::SectionScope section(settings, "S:");
        FAIL() << "the section fitted";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Error creating section string.");
        EXPECT_EQ(e.GetCallStack(), "CHAppSettings::ExtractSection\n");
    }
    // A failed extraction leaves section mode off.
    EXPECT_FALSE(settings.GetUseSection());
    // One line fewer fits.
    text.resize(text.size() - 1024);
    // Dropping one 1024-character line leaves 63 lines, whose 63 pieces with terminators take
    // 64512 of the 65536.
    WriteFile(text);
    const CHAppSettings::SectionScope section(settings, "S:");
    std::string value;
    // Every copied line starts with "S:", so the bare prefix is found.
    EXPECT_TRUE(settings.FindValueString("S:", value));
}

TEST_F(CHAppSettingsTest, FileErrorsNameTheOperations) {
    struct Case {
        std::function<void(CHAppSettings&)> call;
        const char* message;
        const char* callStack;
    };
    const Case cases[] = {
        {[](CHAppSettings& s) { s.SetValue("K", 1); }, "Error opening settings file.",
         "CHAppSettings::OpenFileForAppending\nCHAppSettings::SetValue\n"},
        {[](CHAppSettings& s) {
             int value = 0;
             s.GetValue("K", value);
         },
         "Error opening settings file.",
         "CHAppSettings::OpenFileForReading\nCHAppSettings::FindValueString\n"
         "CHAppSettings::GetValue\n"},
        {[](CHAppSettings& s) { s.ResetContents(); }, "Error opening settings file.",
         "CHAppSettings::ResetContents\n"},
        {[](CHAppSettings& s) { s.ExtractSection("K:"); }, "Error opening settings file.",
         "CHAppSettings::OpenFileForReading\nCHAppSettings::ExtractSection\n"},
    };
    // The folder ending in ".missing" does not exist, so every operation fails when it opens the
    // file.
    settings.SetFileName(path + ".missing/settings.config");
    for (const Case& c : cases) {
        try {
            c.call(settings);
            // Printing the expected stack names the case that did not throw.
            ADD_FAILURE() << c.callStack;
        } catch (const CHError& e) {
            // The path and the system's reason follow on a line of their own.
            EXPECT_EQ(e.GetMessage(), std::string(c.message) + "\n" + path +
                                          ".missing/settings.config: No such file or directory");
            // The stack shows which internal open step was reached from which public call,
            // innermost first.
            EXPECT_EQ(e.GetCallStack(), c.callStack);
        }
    }
    // A settings object that was never given a file name fails at opening, with its own message
    // instead of a system reason.
    CHAppSettings unnamed;
    EXPECT_EQ(unnamed.GetFileName(), "");
    try {
        unnamed.SetValue("K", true);
        ADD_FAILURE();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Null pointer to input file name.");
        EXPECT_EQ(e.GetCallStack(),
                  "CHAppSettings::OpenFileForAppending\nCHAppSettings::SetValue\n");
    }
}

TEST_F(CHAppSettingsTest, NumbersUseThePointWhateverTheLocale) {
    // UseCommaLocale makes a locale that writes numbers with a comma, inside the test folder;
    // where localedef cannot make it, the test is skipped.
    if (!UseCommaLocale(fs::path(path).parent_path()))
        GTEST_SKIP() << "no comma locale could be made with localedef";
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.1f", 2.5);
    // Confirms that C formatting really uses the comma, so the point found in the file is shown to
    // be forced rather than the default.
    const bool commaActive = std::string(formatted) == "2,5";
    settings.ResetContents();
    settings.SetValue("K:X", 2.5);
    double value = 0.0;
    const bool found = settings.GetValue("K:X", value);
    // The locale is restored before any check, so the checks and later tests run under the C
    // locale.
    RestoreCLocale();
    EXPECT_TRUE(commaActive);
    EXPECT_EQ(ReadFile(), "Settings File v1\nK:X = 2.500000e+00\n");
    EXPECT_TRUE(found);
    EXPECT_EQ(value, 2.5);
}

} // namespace
