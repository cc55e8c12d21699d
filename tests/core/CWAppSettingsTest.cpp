/*
 * Checks the application's identity and the start-up of the settings services. Type 175 names the
 * application, and the user directory is made under the XDG configuration folder or under HOME.
 * The settings object is then pointed at the normal or the startup settings file in that
 * directory. The services keep process-wide state, so the check of what happens before start-up
 * runs in a fresh copy of the program.
 */
#include "core/CWAppSettings.h"
#include "core/CHAppSettings.h"
#include "core/CHAppType.h"
#include "core/CHError.h"
#include "core/CWAppDirectories.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(CHAppType, NamesAndVersionText) {
    // 175 is the only type shown to be accepted; 174 and 0 throw.
    EXPECT_EQ(CHAppType::MakeAppNameString(175), "Zirazar");
    EXPECT_EQ(CHAppType::MakeAppFileNameString(175), "zirazar");
    ExpectCHError([] { CHAppType::MakeAppNameString(174); }, "Unknown application type.",
                  "CHAppType::MakeAppNameString\n");
    ExpectCHError([] { CHAppType::MakeAppFileNameString(0); }, "Unknown application type.",
                  "CHAppType::MakeAppFileNameString\n");
    const std::pair<const char*, const char*> versions[] = {
        {"4.17.0.0", "4.17.0"}, {"1.0.0.0", "1.0.0"}, {"1.2.3", "1.2.3"},
        {"1.2", "1.2"},         {"7", "7"},           {"1.2.3.4.5", "1.2.3"},
    };
    // The version shown keeps at most its first three parts.
    for (const auto& [file, shown] : versions)
        EXPECT_EQ(CHAppType::MakeVersionText(file), shown);
}

// Process-wide state: start-up happens once per process, so what must hold before it is
// checked in a fresh process of its own, and every test works whatever ran before it.
class CWAppSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A folder for this process whose "config" part is not made yet, so start-up is seen to
        // create it.
        s_config = fs::temp_directory_path() / ("CWAppSettingsTest-" + std::to_string(::getpid())) /
                   "config";
        ::setenv("XDG_CONFIG_HOME", s_config.c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(s_config.parent_path()); }

    static fs::path s_config;
};

fs::path CWAppSettingsTest::s_config;

TEST_F(CWAppSettingsTest, BeforeStartUpTheServicesRefuseToWork) {
    // "threadsafe" runs the statement in a newly started copy of this test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if none of its checks failed, so the parent's exit-code check
    // carries the child's result.
    EXPECT_EXIT(
        {
            ExpectCHError([] { CWAppDirectories::GetUserDirectory(); },
                          "Programming error: CWAppDirectories::Initialize() must be called "
                          "during application start up.",
                          "CWAppDirectories::GetUserDirectory\n");
            ExpectCHError([] { CWAppSettings::Initialize(); },
                          "Programming error: CWAppDirectories::Initialize() must be called "
                          "during application start up.",
                          "CWAppDirectories::GetUserDirectory\nCWAppSettings::Initialize\n");
            ExpectCHError([] { CWAppSettings::SetFileNameToStartupSettings(); },
                          "Invalid app type.", "CWAppSettings::SetFileNameToStartupSettings\n");
            EXPECT_EQ(CHAppType::GetAppType(), 0);
            EXPECT_EQ(CHAppType::GetVersion(), "");
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CWAppSettingsTest, StartUpMakesTheUserDirectoryAndNamesTheSettingsFiles) {
    CHAppType::Initialize();
    EXPECT_EQ(CHAppType::GetAppType(), 175);
    EXPECT_EQ(CHAppType::GetAppName(), "Zirazar");
    EXPECT_EQ(CHAppType::GetVersion(), CHAppType::MakeVersionText(ZIRAZAR_VERSION));

    // The configuration folder itself is missing at first; everything below it is made.
    const std::string userDirectory = s_config.string() + "/Riziru Zuzezar/Zirazar/";
    // Creates the nested folders below the configuration folder.
    CWAppDirectories::Initialize();
    EXPECT_EQ(CWAppDirectories::GetUserDirectory(), userDirectory);
    EXPECT_TRUE(fs::is_directory(userDirectory));

    // Initialize names the normal settings file, and SetFileNameToStartupSettings switches the
    // same object to the startup file.
    CWAppSettings::Initialize();
    CHAppSettings& settings = CWAppSettings::GetAppSettings();
    EXPECT_EQ(settings.GetFileName(), userDirectory + "Zirazar Settings.config");
    CWAppSettings::SetFileNameToStartupSettings();
    EXPECT_EQ(settings.GetFileName(), userDirectory + "Zirazar Startup Settings.config");
    // Writes the header line, which creates the file.
    CWAppSettings::ResetContents();
    std::ifstream in(settings.GetFileName());
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine, "Settings File v1");

    // A second start-up reuses the folders (and the file in them).
    CWAppDirectories::Initialize();
    // Starting up again gives the same directory and keeps the existing file.
    EXPECT_EQ(CWAppDirectories::GetUserDirectory(), userDirectory);
    EXPECT_TRUE(fs::exists(userDirectory + "Zirazar Startup Settings.config"));
}

TEST_F(CWAppSettingsTest, WithoutXdgConfigHomeTheFolderIsUnderHome) {
    CHAppType::Initialize();
    const std::string home = s_config.parent_path().string() + "/home";
    // HOME and XDG_CONFIG_HOME are restored before the checks, so later tests still use the
    // suite's folder.
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome ? savedHome : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    CWAppDirectories::Initialize();
    const std::string directory = CWAppDirectories::GetUserDirectory();
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, so the
    // folder under HOME is used again.
    CWAppDirectories::Initialize();
    const std::string withRelative = CWAppDirectories::GetUserDirectory();
    ::setenv("HOME", restoreHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", s_config.c_str(), 1);
    EXPECT_EQ(directory, home + "/.config/Riziru Zuzezar/Zirazar/");
    EXPECT_EQ(withRelative, directory);
    EXPECT_TRUE(fs::is_directory(directory));
}

} // namespace
