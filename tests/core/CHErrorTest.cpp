/*
 * Checks CHError. Generic codes map to fixed messages, while errors made from text carry code 0
 * and a call stack that each handler extends. DialogLines turns the message and the stack into
 * display lines. Details files are written with a timestamp into the working folder.
 */
#include "core/CHError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CHError, GenericCodesCarryTheirMessages) {
    const std::pair<int, const char*> cases[] = {
        {1, "Error allocating memory."},
        {2, "Error in Intel math library routine."},
        {3, "Null pointer to input data."},
        {4, "Error while writing to a file."},
        {5, "Error while appending to a file."},
        {6, "The number of points in the pulse exceeds the maximum allowed."},
        {7, "Unknown error."},
        {-1, "Unknown error."},
    };
    // Codes 1 to 6 have their own messages; any other non-zero code, here 7 or -1, gives "Unknown
    // error." None of these errors has a call stack.
    for (const auto& [code, message] : cases) {
        const CHError error(code);
        EXPECT_EQ(error.GetCode(), code);
        EXPECT_EQ(error.GetMessage(), message);
        EXPECT_FALSE(error.HasCallStack());
    }
    // Code 0 and a null text both mean no message, and DialogLines then gives one placeholder
    // line, with or without details.
    const CHError none(0);
    EXPECT_FALSE(none.HasMessage());
    EXPECT_EQ(none.DialogLines(true), Lines{"No error information"});
    const CHError nullText(static_cast<const char*>(nullptr));
    EXPECT_FALSE(nullText.HasMessage());
    EXPECT_EQ(nullText.DialogLines(false), Lines{"No error information"});
}

TEST(CHError, CallStackGrowsInnermostFirstThroughHandlers) {
    try {
        try {
            try {
                throw CHError("Bad thing.", "Inner::Throw");
            } catch (CHError& e) {
                e.AppendToCallStack("Middle::Handle");
                throw;
            }
        } catch (CHError& e) {
            // A null name adds nothing to the stack.
            e.AppendToCallStack(nullptr);
            e.AppendToCallStack("Outer::Handle");
            throw;
        }
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_STREQ(e.what(), "Bad thing.");
        EXPECT_EQ(e.GetCallStack(), "Inner::Throw\nMiddle::Handle\nOuter::Handle\n");
        // With details, the message is followed by a spacer line, a heading and one line for each
        // stack entry. The stack's final line break gives the trailing empty line.
        EXPECT_EQ(e.DialogLines(true), (Lines{"Bad thing.", " ", "Call stack:", "Inner::Throw",
                                              "Middle::Handle", "Outer::Handle", ""}));
    }
}

TEST(CHError, DialogLinesSplitMessageAtEveryLineBreak) {
    EXPECT_EQ(CHError("one\ntwo").DialogLines(false), (Lines{"one", "two"}));
    // A trailing line break gives an empty last line.
    EXPECT_EQ(CHError("one\n").DialogLines(false), (Lines{"one", ""}));
    // Without a call stack, details show only the message.
    EXPECT_EQ(CHError("one").DialogLines(true), Lines{"one"});
}

class CHErrorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name make the folder unique for each run and each test.
        m_dir =
            std::filesystem::temp_directory_path() /
            ("zirazar_error_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_oldDir = std::filesystem::current_path();
        // Details files are written by relative name, so each test works inside its own folder.
        // TearDown returns to the old folder before it removes this one.
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(m_oldDir);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir, m_oldDir;
};

TEST_F(CHErrorFileTest, DetailsFileFormat) {
    const CHError bare(0);
    ASSERT_TRUE(bare.WriteToFile("bare.txt"));
    const std::regex bareFormat(
        R"(Time: \d{1,2}-\d{1,2}-\d{4} \d{1,2}:\d{1,2}:\d{1,2}\.\d{3}
Error: None specified
Call Stack: None specified


)");
    // An error with no message and no stack writes "None specified" for both, after a time given
    // with milliseconds.
    EXPECT_TRUE(std::regex_match(ReadAll("bare.txt"), bareFormat)) << ReadAll("bare.txt");

    const CHError full("Disk full.", "A::B");
    ASSERT_TRUE(full.WriteToFile("full.txt"));
    const std::string text = ReadAll("full.txt");
    EXPECT_NE(text.find("\nError: Disk full.\nCall Stack: A::B\n\n\n"), std::string::npos) << text;
    // The stack already ends in a line break; three more follow it.
    EXPECT_EQ(text.substr(text.size() - 5), "B\n\n\n\n");
}

TEST_F(CHErrorFileTest, DetailsFilesAreNumberedFromOneAndOverwritten) {
    // A longer file already named with number 2 shows that the numbering does not skip existing
    // files, and that a file is cut down to the new contents.
    std::ofstream("Error Details 2.txt") << "old contents that are longer than the new ones";
    const CHError error("x");
    EXPECT_EQ(error.WriteNextDetailsFile(), "Error Details 1.txt");
    EXPECT_EQ(error.WriteNextDetailsFile(), "Error Details 2.txt");
    EXPECT_EQ(ReadAll("Error Details 2.txt").find("old"), std::string::npos);
    EXPECT_NE(ReadAll("Error Details 2.txt").find("Error: x\n"), std::string::npos);
}

TEST_F(CHErrorFileTest, UnwritableFolderWritesNothing) {
    // A missing folder is reported as a failure and is not created.
    EXPECT_FALSE(CHError("x").WriteToFile("no such folder/file.txt"));
    EXPECT_FALSE(std::filesystem::exists("no such folder"));
}

} // namespace
