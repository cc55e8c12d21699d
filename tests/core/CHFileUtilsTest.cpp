#include "core/CHFileUtils.h"
#include "core/CHError.h"
#include "core/CWColors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void ExpectFailure(const char* path, const std::string& message) {
    try {
        CHFileUtils::GetNameWithExtension(path);
        ADD_FAILURE() << "no error for " << (path ? path : "null");
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), message);
        EXPECT_EQ(e.GetCallStack(), "CHFileUtils::GetNameWithExtension\n");
    }
}

TEST(CHFileUtils, NameWithExtensionTakesTheLastPathPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\filters\\LTE20.ftr", "LTE20.ftr"},
        {"/home/rf/LTE20.ftr", "LTE20.ftr"},
        {"mixed/dir\\name.ftr", "name.ftr"},
        {"plain.ftr", "plain.ftr"},
        {"folder\\", ""},
        {"folder/", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(CHFileUtils::GetNameWithExtension(path), name);
}

TEST(CHFileUtils, NameLengthLimitAndBadInput) {
    const std::string longest(259, 'a');
    EXPECT_EQ(CHFileUtils::GetNameWithExtension(("dir/" + longest).c_str()), longest);
    // 259 two-byte characters are still 259 characters.
    std::string wide;
    for (int i = 0; i < 259; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(CHFileUtils::GetNameWithExtension(wide.c_str()), wide);
    ExpectFailure(("dir/" + longest + "b").c_str(),
                  "Name string not long enough for file name with extension.");
    ExpectFailure(nullptr, "Null pointer to file name string.");
    ExpectFailure("", "Invalid length for file name string.");
}

TEST(CHFileUtils, ReplaceFileContentsKeepsTheOldFileOnFailure) {
    const auto dir = std::filesystem::temp_directory_path() / "zirazar_replace_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "data.txt").string();
    std::ofstream(target) << "old";
    ASSERT_TRUE(static_cast<bool>(CHFileUtils::ReplaceFileContents(target, "new\n")));
    std::stringstream text;
    text << std::ifstream(target).rdbuf();
    EXPECT_EQ(text.str(), "new\n");
    // A target that is a folder cannot be replaced; nothing else may be left behind.
    std::filesystem::create_directories(dir / "sub");
    EXPECT_EQ(CHFileUtils::ReplaceFileContents((dir / "sub").string(), "x").step,
              CHFileUtils::ReplaceResult::kWriteFailed);
    EXPECT_EQ(CHFileUtils::ReplaceFileContents((dir / "none" / "x").string(), "x").step,
              CHFileUtils::ReplaceResult::kCreateFailed);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}

TEST(CWColors, TableAndInvalidNumbers) {
    EXPECT_EQ(CWColors::GetRGBColor(0), (CWColors::RGB{0, 0, 0}));
    EXPECT_EQ(CWColors::GetRGBColor(4), (CWColors::RGB{0, 160, 50}));
    EXPECT_EQ(CWColors::GetRGBColor(16), (CWColors::RGB{254, 100, 0}));
    EXPECT_EQ(CWColors::GetRGBColor(17), (CWColors::RGB{127, 50, 0}));
    for (const int bad : {18, -1}) {
        try {
            CWColors::GetRGBColor(bad);
            ADD_FAILURE() << bad;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), "Invalid color.");
            EXPECT_EQ(e.GetCallStack(), "CWColors::GetRGBColor\n");
        }
    }
}

} // namespace
