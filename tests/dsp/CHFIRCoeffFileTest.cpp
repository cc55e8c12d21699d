/*
 * Checks the text layouts for filter coefficients byte for byte, including line wrapping and short
 * designs, and the layout names in number order. It then checks
 * CHLowPassFIRDesign::SaveCoeffsToFile in a temporary folder: that it writes the held design in
 * the chosen layout, and the order of its checks. The expected strings show float arrays breaking
 * after six entries and integer arrays after ten.
 */
#include "dsp/CHFIRCoeffFile.h"
#include "dsp/CHLowPassFIRDesign.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Seven floats and eleven shorts, including the 16-bit extremes 32767 and -32768; 1/3 prints as
// 0.333333343 because it is held as a float.
const float kTaps[] = {0.5f, -0.25f, 0.125f, 1.0f / 3.0f, -0.001f, 0.75f, 0.0625f};
const short kIntTaps[] = {-12, 3, 32767, -32768, 0, 7, 100, -1, 5, 6, 42};

std::string Format(int format, int count) {
    return CHFIRCoeffFile::FormatCoeffs(format, kTaps, kIntTaps, count);
}

TEST(CHFIRCoeffFile, WritesEveryLayoutByteForByte) {
    EXPECT_EQ(Format(0, 7), "{0.500000000f, -0.250000000f, 0.125000000f, 0.333333343f, "
                            "-0.001000000f, 0.750000000f, \n0.062500000f}\n");
    EXPECT_EQ(Format(1, 7), "{-12, 3, 32767, -32768, 0, 7, 100}\n");
    EXPECT_EQ(Format(1, 11), "{-12, 3, 32767, -32768, 0, 7, 100, -1, 5, 6, \n42}\n");
    EXPECT_EQ(Format(2, 3), "0.500000000\n-0.250000000\n0.125000000\n");
    EXPECT_EQ(Format(3, 3), "-12\n3\n32767\n");
    // Layout 4 writes each integer twice, comma-separated, one pair per line.
    EXPECT_EQ(Format(4, 3), "-12,-12\n3,3\n32767,32767\n");
    EXPECT_EQ(Format(5, 3), "0.500000000, -0.250000000, 0.125000000");
    EXPECT_EQ(Format(6, 3), "-12, 3, 32767");
}

// A count that fills no full line closes the brace right after the last entry; exactly six floats
// wrap nowhere.
TEST(CHFIRCoeffFile, ShortDesignsCloseTheirArrays) {
    EXPECT_EQ(Format(0, 2), "{0.500000000f, -0.250000000f}\n");
    EXPECT_EQ(Format(0, 6), "{0.500000000f, -0.250000000f, 0.125000000f, 0.333333343f, "
                            "-0.001000000f, 0.750000000f}\n");
    EXPECT_EQ(Format(0, 1), "{0.500000000f}\n");
    EXPECT_EQ(Format(1, 1), "{-12}\n");
    EXPECT_EQ(Format(5, 1), "0.500000000");
    EXPECT_EQ(Format(4, 1), "-12,-12\n");
}

TEST(CHFIRCoeffFile, NamesTheFormatsInNumberOrder) {
    EXPECT_STREQ(CHFIRCoeffFile::FormatName(0), "C array (float)");
    EXPECT_STREQ(CHFIRCoeffFile::FormatName(4), "Double column (integer)");
    EXPECT_STREQ(CHFIRCoeffFile::FormatName(6), "Comma separated (integer)");
}

class SaveCoeffsToFile : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of the pattern in place; TearDown removes the file before the
    // folder, since rmdir fails on a folder that is not empty.
    void SetUp() override {
        char pattern[] = "/tmp/zirazar-coeffs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::remove(Path().c_str());
        ::rmdir(m_folder.c_str());
    }
    std::string Path() const { return m_folder + "/taps.txt"; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
};

// Eight taps are designed, then the count is set to 100 without Compute; every layout must still
// write the eight held taps.
TEST_F(SaveCoeffsToFile, WritesTheHeldTapsInTheChosenLayout) {
    CHLowPassFIRDesign designer;
    designer.SetBands(8.2e6, 0.01f, 11.8e6, 74.0f, 40e6);
    designer.SetNumCoeffs(8);
    designer.Compute();
    // A new tap count without a new design does not change what is written.
    designer.SetNumCoeffs(100);
    for (int format = 0; format < CHFIRCoeffFile::kNumFormats; ++format) {
        designer.SaveCoeffsToFile(Path(), format);
        EXPECT_EQ(Read(Path()), CHFIRCoeffFile::FormatCoeffs(format, designer.GetCoeffs(),
                                                             designer.GetIntCoeffs(), 8))
            << format;
    }
}

TEST_F(SaveCoeffsToFile, ChecksComeInTheirOrderAndWriteNothing) {
    CHLowPassFIRDesign designer;
    // With no count set, the missing coefficients are reported even for an invalid format, so that
    // check comes first.
    CHError error = CatchCHError([&] { designer.SaveCoeffsToFile(Path(), 9); });
    EXPECT_EQ(error.GetMessage(), "No coefficients to output.");
    EXPECT_EQ(error.GetCallStack(), "CHLowPassFIRDesign::SaveCoeffsToFile\n");
    designer.SetNumCoeffs(8);
    // Once a count is set, the format is checked before the designed taps are, and both 7 and -1
    // are out of range.
    for (const int format : {7, -1})
        EXPECT_EQ(CatchCHError([&] { designer.SaveCoeffsToFile(Path(), format); }).GetMessage(),
                  "Invalid save format for filter coefficients.");
    EXPECT_EQ(CatchCHError([&] { designer.SaveCoeffsToFile(Path(), 2); }).GetMessage(),
              "No coefficients to output.");
    // None of the failed calls may create the file.
    EXPECT_NE(::access(Path().c_str(), F_OK), 0);

    designer.SetBands(8.2e6, 0.01f, 11.8e6, 74.0f, 40e6);
    designer.Compute();
    EXPECT_EQ(CatchCHError([&] {
                  // A path in a missing folder fails, and the message joins the path with the
                  // system's error text.
                  designer.SaveCoeffsToFile(m_folder + "/missing/taps.txt", 2);
              }).GetMessage(),
              "Error creating output file.\n" + m_folder +
                  "/missing/taps.txt: No such file or directory");
}

} // namespace
