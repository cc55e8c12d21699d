/*
 * Checks the file helpers: taking a file name from a path, replacing a file's contents without
 * losing the old file on failure, the colour table, and a reader bounded by size. The FileTargets
 * fixture gives each test a fresh temporary folder. It covers targets that must be written through
 * rather than replaced: links, FIFOs and devices. A failed write is also recorded as the last
 * write failure, with its path and the system's reason.
 */
#include "core/CHFileUtils.h"
#include "core/CHError.h"
#include "core/CWColors.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Wraps ExpectCHError for GetNameWithExtension, whose stack on failure is that single function.
void ExpectFailure(const char* path, const std::string& message) {
    ExpectCHError([&] { CHFileUtils::GetNameWithExtension(path); }, message,
                  "CHFileUtils::GetNameWithExtension\n");
}

TEST(CHFileUtils, NameWithExtensionTakesTheLastPathPart) {
    // Both backslash and slash separate path parts, even when mixed, and a path ending in a
    // separator names no file.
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
    // 259 characters is the longest name accepted; one more character fails below.
    const std::string longest(259, 'a');
    EXPECT_EQ(CHFileUtils::GetNameWithExtension(("dir/" + longest).c_str()), longest);
    // 259 two-byte characters are still 259 characters.
    std::string wide;
    for (int i = 0; i < 259; ++i)
        wide += "\xC3\xA9";
    // The limit counts characters, not bytes, so these 518 bytes pass.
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
    // The result converts to true on success, and otherwise carries the step that failed.
    ASSERT_TRUE(static_cast<bool>(CHFileUtils::ReplaceFileContents(target, "new\n")));
    std::stringstream text;
    text << std::ifstream(target).rdbuf();
    EXPECT_EQ(text.str(), "new\n");
    // A target that is a folder cannot be created as a file; nothing else may be left behind.
    std::filesystem::create_directories(dir / "sub");
    EXPECT_EQ(CHFileUtils::ReplaceFileContents((dir / "sub").string(), "x").step,
              CHFileUtils::ReplaceResult::kCreateFailed);
    EXPECT_EQ(CHFileUtils::ReplaceFileContents((dir / "none" / "x").string(), "x").step,
              CHFileUtils::ReplaceResult::kCreateFailed);
    // Only data.txt and sub remain, so the failed calls left no other file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}

TEST(CWColors, TableAndInvalidNumbers) {
    // Numbers 0 to 17 are valid; 18 and -1 throw.
    EXPECT_EQ(CWColors::GetRGBColor(0), (CWColors::RGB{0, 0, 0}));
    EXPECT_EQ(CWColors::GetRGBColor(4), (CWColors::RGB{0, 160, 50}));
    EXPECT_EQ(CWColors::GetRGBColor(16), (CWColors::RGB{254, 100, 0}));
    EXPECT_EQ(CWColors::GetRGBColor(17), (CWColors::RGB{127, 50, 0}));
    for (const int bad : {18, -1}) {
        ExpectCHError([&] { CWColors::GetRGBColor(bad); }, "Invalid color.",
                      "CWColors::GetRGBColor\n");
    }
}

// Targets a writer must write into rather than replace, and the reader's refusals.
class FileTargets : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zirazar-fileutils-XXXXXX";
        // mkdtemp replaces the Xs in place, so pattern then holds the name of the created folder.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
};

TEST_F(FileTargets, ASymbolicLinkIsFollowedAndKept) {
    std::ofstream(Path("real.txt")) << "old";
    ::chmod(Path("real.txt").c_str(), 0640);
    std::filesystem::create_symlink("real.txt", Path("link.txt"));
    // The text is written through the link: the link stays a link, and the file it names gets the
    // text.
    ASSERT_TRUE(CHFileUtils::ReplaceFileContents(Path("link.txt"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt")));
    EXPECT_EQ(Read(Path("real.txt")), "new");
    // The replaced file keeps its permission bits.
    struct stat status {};
    ASSERT_EQ(::stat(Path("real.txt").c_str(), &status), 0);
    // The replaced file keeps mode 0640, and no other file is left beside the two names.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(FileTargets, AFIFOIsWrittenNotReplaced) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing waits until a reader opens it, so the reader runs on its own
    // thread before the write starts.
    std::thread reader([&] { received = Read(Path("fifo")); });
    const auto written = CHFileUtils::ReplaceFileContents(Path("fifo"), "through");
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, "through");
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
    // A device target is written to, not replaced by a regular file.
    ASSERT_TRUE(CHFileUtils::ReplaceFileContents("/dev/null", "x"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(FileTargets, FailuresNameTheReasonAndLeaveTheTarget) {
    std::ofstream(Path("locked.txt")) << "keep";
    ::chmod(Path("locked.txt").c_str(), 0444);
    // Clears the record so that the reason checked below comes from this call.
    CHFileUtils::ClearLastWriteFailure();
    const auto written = CHFileUtils::ReplaceFileContents(Path("locked.txt"), "new");
    // The superuser is not stopped by the read-only mode, so the outcome depends on who runs the
    // test.
    if (::geteuid() == 0) {
        // The superuser may write any file: it is written, and stays read-only.
        EXPECT_TRUE(written);
        struct stat status {};
        ASSERT_EQ(::stat(Path("locked.txt").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u);
    } else {
        EXPECT_FALSE(written);
        EXPECT_EQ(Read(Path("locked.txt")), "keep");
        EXPECT_EQ(CHFileUtils::LastWriteFailure().reason, "Permission denied");
    }
    // Writing to a folder fails at the create step and records the folder's path with "Is a
    // directory".
    EXPECT_EQ(CHFileUtils::ReplaceFileContents(m_dir.string(), "x").step,
              CHFileUtils::ReplaceResult::kCreateFailed);
    EXPECT_EQ(CHFileUtils::LastWriteFailure().path, m_dir.string());
    EXPECT_EQ(CHFileUtils::LastWriteFailure().reason, "Is a directory");
    EXPECT_FALSE(CHFileUtils::ReplaceFileContents(Path("no/folder.txt"), "x"));
    EXPECT_EQ(CHFileUtils::LastWriteFailure().reason, "No such file or directory");
}

TEST_F(FileTargets, TheBoundedReaderRefusesStreamsAndOversizeFiles) {
    using Read = CHFileUtils::BoundedRead;
    // /dev/zero never ends, so it is refused as not a regular file. A FIFO and a folder are
    // refused the same way, and the folder is also flagged as one.
    EXPECT_EQ(CHFileUtils::ReadBoundedFile("/dev/zero").status, Read::kNotRegular);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(CHFileUtils::ReadBoundedFile(Path("fifo")).status, Read::kNotRegular);
    const Read folder = CHFileUtils::ReadBoundedFile(m_dir.string());
    EXPECT_TRUE(folder.status == Read::kNotRegular && folder.isDirectory);
    std::ofstream(Path("five.txt")) << "12345";
    // The limit is inclusive: five bytes fit a limit of 5, while a limit of 4 gives kTooLarge with
    // the real size.
    EXPECT_EQ(CHFileUtils::ReadBoundedFile(Path("five.txt"), 5).content, "12345");
    const Read big = CHFileUtils::ReadBoundedFile(Path("five.txt"), 4);
    EXPECT_EQ(big.status, Read::kTooLarge);
    EXPECT_EQ(big.size, 5u);
    const Read missing = CHFileUtils::ReadBoundedFile(Path("missing"));
    EXPECT_EQ(missing.status, Read::kOpenFailed);
    // SystemReason turns the saved error number into the system's text.
    EXPECT_EQ(CHFileUtils::SystemReason(missing.systemError), "No such file or directory");
}

} // namespace
