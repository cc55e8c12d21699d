/*
 * Checks CHAD936XFtrFile, which turns filter text into a CHAD936XBBConfig and writes such a
 * configuration back as text. The text is made of TX, RX, RTX, RRX, BWTX and BWRX lines followed
 * by tap pairs. Most tests build that text from FtrLines, overriding one member at a time, and
 * write it into a folder made for each test. They then run SetFileName, ReadFile and ParseFile in
 * that order through the fixture's ParseError, and Parsed copies the result so it outlives the
 * next parse. Other tests cover the writer's round trip, error messages with their call stacks, a
 * folder of sample files when it exists, and random damaged input.
 */
#include "models/ad936x/CHAD936XFtrFile.h"
#include "core/CHError.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Header errors of a file of another kind: the message and a line that says what the file is.
constexpr const char* kProfileError = "Error finding Tx FIR configuration in ftr file.\n"
                                      "The file is not an AD936x filter file: it is an "
                                      "AD937x-family profile.";
// Expected when neither rate line appears; the corpus entries for files without rate lines and the
// random-input test's message set use it too.
constexpr const char* kNoRateLinesError =
    "The ftr file has no rate lines (RTX and RRX), as early .ftr files do: the driver derives "
    "the clocks from the sample rate the device is set to. Give that rate to analyse the file "
    "(zirazar-cli: --rate R; the analysis dialog: the sample rate field).";
// Expected when only RTX is present; the case with only RRX spells out its own message inline.
constexpr const char* kNoRRXError = "The file has an RTX line but no RRX line; the driver uses "
                                    "the rate lines only when both are there.";

// The lines of a small .ftr text; an empty member leaves its line out.
struct FtrLines {
    std::string header = "# Data Sample Frequency = 30720000 Hz\n";
    std::string tx = "TX 3 GAIN 0 INT 2";
    std::string rx = "RX 3 GAIN -6 DEC 2";
    // Fields, as ParsesTheWholeChain reads them: PLL, DAC, T2, T1, TF, Tx input; factors are
    // ratios of neighbours, e.g. T1 122880000 over TF 61440000 gives TxHB1Factor 2.
    std::string rtx = "RTX 983040000 245760000 245760000 122880000 61440000 30720000";
    // Fields: PLL, ADC, R2, R1, RF, Rx output; ADC 491520000 at twice R2 gives RxHB3Factor 2,
    // while Tx has DAC equal to T2.
    std::string rrx = "RRX 983040000 491520000 245760000 122880000 61440000 30720000";
    std::string bwtx = "BWTX 19365438";
    std::string bwrx = "BWRX 19365514";
    // Each pair is one Tx tap then one Rx tap, so the defaults give Tx {-5, 12} and Rx {-9, 30}.
    std::string taps = "-5,-9\n12,30\n";

    // Keeps the order header, TX, RX, RTX, RRX, BWTX, BWRX, taps, which the tests that name a line
    // number depend on; taps is appended as is because it carries its own line ends and may be
    // empty.
    std::string Text() const {
        std::string text = header;
        for (const std::string* line : {&tx, &rx, &rtx, &rrx, &bwtx, &bwrx})
            if (!line->empty()) text += *line + "\n";
        return text + taps;
    }
};

class FtrFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test, named after it, so tests never share files; remove_all first clears
        // what an earlier run that stopped early may have left.
        m_dir = fs::temp_directory_path() /
                ("zirazar_ftr_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps "\r\n" and zero bytes exactly as given; the stream is a temporary, so it
    // is flushed and closed before the path is returned.
    std::string WriteText(const std::string& bytes, const std::string& name = "test.ftr") const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads and parses bytes; the error message, or "" on success.
    std::string ParseError(const std::string& bytes) {
        try {
            // A fresh object on each call, so GetConfig after a failure shows only what this parse
            // stored.
            m_file = std::make_unique<CHAD936XFtrFile>();
            m_file->SetFileName(WriteText(bytes).c_str());
            m_file->ReadFile();
            m_file->ParseFile();
            return "";
        } catch (const CHError& e) {
            return e.GetMessage();
        }
    }

    // The configuration parsed from bytes, as a copy of its own.
    CHAD936XBBConfig Parsed(const std::string& bytes) {
        const std::string error = ParseError(bytes);
        // Printing the bytes on failure shows which generated text was refused.
        EXPECT_EQ(error, "") << bytes;
        CHAD936XBBConfig parsed;
        // Copied because m_file is replaced by the next ParseError; tests bind the returned value
        // to a const reference, which extends its life, so an earlier result stays valid after a
        // later parse.
        parsed.CopyFrom(m_file->GetConfig());
        return parsed;
    }

    fs::path m_dir;
    std::unique_ptr<CHAD936XFtrFile> m_file;
};

std::vector<std::int16_t> TxTaps(const CHAD936XBBConfig& c) {
    // Null pointer means no taps were stored: an empty vector, which makes a whole-list comparison
    // fail clearly rather than read through null.
    if (!c.GetTxFIRTaps()) return {};
    return {c.GetTxFIRTaps(), c.GetTxFIRTaps() + c.TxFIRTapCount};
}

std::vector<std::int16_t> RxTaps(const CHAD936XBBConfig& c) {
    if (!c.GetRxFIRTaps()) return {};
    return {c.GetRxFIRTaps(), c.GetRxFIRTaps() + c.RxFIRTapCount};
}

// Read in binary mode so the test sees the exact bytes the writer produced, line ends included.
std::string FileContents(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Default text parses into every rate of both chains; equal DAC and T2 give TxHB3Factor 0 rather
// than 1, and TF 61440000 over input 30720000 gives TxFIRFactor 2.
TEST_F(FtrFileTest, ParsesTheWholeChain) {
    const CHAD936XBBConfig& c = Parsed(FtrLines{}.Text());
    EXPECT_EQ(c.BBPLLRate, 983040000u);
    EXPECT_EQ(c.DACRate, 245760000u);
    EXPECT_EQ(c.T2Rate, 245760000u);
    EXPECT_EQ(c.T1Rate, 122880000u);
    EXPECT_EQ(c.TFRate, 61440000u);
    EXPECT_EQ(c.TxInputRate, 30720000u);
    EXPECT_EQ(c.TxFIRFactor, 2);
    EXPECT_EQ(c.TxHB1Factor, 2);
    EXPECT_EQ(c.TxHB2Factor, 2);
    EXPECT_EQ(c.TxHB3Factor, 0);
    EXPECT_EQ(c.TxBandwidth, 19365438u);
    EXPECT_EQ(c.TxFIRGain, 0);
    EXPECT_EQ(c.ADCRate, 491520000u);
    EXPECT_EQ(c.RxHB3Factor, 2);
    EXPECT_EQ(c.RxFIRFactor, 2);
    EXPECT_EQ(c.RxOutputRate, 30720000u);
    EXPECT_EQ(c.RxBandwidth, 19365514u);
    EXPECT_EQ(c.RxFIRGain, -6);
    EXPECT_EQ(TxTaps(c), (std::vector<std::int16_t>{-5, 12}));
    EXPECT_EQ(RxTaps(c), (std::vector<std::int16_t>{-9, 30}));
    // A full parse sets every validity flag of both directions.
    EXPECT_TRUE(c.RxValid && c.RxAnalogValid && c.RxDigitalValid);
    EXPECT_TRUE(c.TxValid && c.TxAnalogValid && c.TxDigitalValid);
}

// Each case overrides one or two lines of the default text; designated initializers leave the
// other members at their defaults.
TEST_F(FtrFileTest, EveryParseErrorHasItsMessage) {
    struct Case {
        FtrLines lines;
        const char* message;
    };
    // Ratio cases: TF 122880000 over input 30720000 is 4 against INT 2; T1 184320000 over TF
    // 61440000 is 3; T2 368640000 over T1 122880000 is 3; DAC 983040000 over T2 245760000 is 4;
    // the Rx cases mirror these with R1, R2 and ADC.
    const Case cases[] = {
        {{.tx = "TX 3 GAIN 0 INT"}, "Error finding Tx FIR configuration in ftr file."},
        {{.tx = "TX 3 GAIN zero INT 2"}, "Error finding Tx FIR configuration in ftr file."},
        {{.rx = ""}, "Error finding Rx FIR configuration in ftr file."},
        {{.rtx = "RTX 983040000 245760000 245760000 122880000 61440000"},
         "Error finding Tx configuration in ftr file."},
        // A negative or too large rate is no rate.
        {{.rtx = "RTX 983040000 245760000 245760000 122880000 61440000 -30720000"},
         "Error finding Tx configuration in ftr file."},
        {{.rtx = "RTX 983040000 245760000 245760000 122880000 61440000 4294967296"},
         "Error finding Tx configuration in ftr file."},
        {{.rrx = ""}, kNoRRXError},
        {{.bwtx = "BWTX twenty"}, "Error finding Tx filter cutoff in ftr file."},
        {{.bwrx = "BWRX"}, "Error finding Rx filter cutoff in ftr file."},
        // The PLL check comes before any rate check.
        {{.tx = "TX 3 GAIN 0 INT 3", .rrx = "RRX 1 2 3 4 5 6"},
         "The Tx and Rx baseband PLL rates are not the same."},
        {{.tx = "TX 3 GAIN 0 INT 0"}, "The Tx FIR interpolation value is invalid."},
        {{.tx = "TX 3 GAIN 0 INT 3"}, "The Tx FIR interpolation value is invalid."},
        {{.tx = "TX 3 GAIN 0 INT 4"}, "The Tx FIR interpolation value is inconsistent."},
        {{.rtx = "RTX 983040000 245760000 245760000 122880000 122880000 30720000"},
         "The Tx FIR interpolation value is inconsistent."},
        // 2 x 2147483649 wraps to 2 in 32 bits; the rates still do not fit.
        {{.rtx = "RTX 983040000 8 4 2 2 2147483649"},
         "The Tx FIR interpolation value is inconsistent."},
        {{.rtx = "RTX 983040000 245760000 245760000 184320000 61440000 30720000"},
         "The Tx tf & t1 sample rates are inconsistent."},
        {{.rtx = "RTX 983040000 368640000 368640000 122880000 61440000 30720000"},
         "The Tx t1 & t2 sample rates are inconsistent."},
        {{.rtx = "RTX 983040000 983040000 245760000 122880000 61440000 30720000"},
         "The Tx t2 & DAC sample rates are inconsistent."},
        {{.rx = "RX 3 GAIN -6 DEC 8"}, "The Rx FIR decimation value is invalid."},
        {{.rx = "RX 3 GAIN -6 DEC 1"}, "The Rx FIR decimation value is inconsistent."},
        {{.rrx = "RRX 983040000 491520000 245760000 122880000 30720000 30720000"},
         "The Rx FIR decimation value is inconsistent."},
        {{.rrx = "RRX 983040000 491520000 245760000 245760000 61440000 30720000"},
         "The Rx rf & r1 sample rates are inconsistent."},
        {{.rrx = "RRX 983040000 491520000 491520000 122880000 61440000 30720000"},
         "The Rx r1 & r2 sample rates are inconsistent."},
        {{.rrx = "RRX 983040000 983040000 245760000 122880000 61440000 30720000"},
         "The Rx r2 & ADC sample rates are inconsistent."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseError(c.lines.Text()), c.message) << c.lines.Text();
        // A failed parse leaves every validity flag false.
        const CHAD936XBBConfig* config = m_file->GetConfig();
        // ASSERT stops the loop before a null config would be read.
        ASSERT_NE(config, nullptr);
        EXPECT_FALSE(config->RxValid || config->TxValid || config->TxDigitalValid);
    }
}

TEST_F(FtrFileTest, FailedParseKeepsWhatWasStoredBeforeTheFailingStep) {
    EXPECT_EQ(ParseError(FtrLines{.rrx = "RRX 983040000 491520000 491520000 122880000 61440000 "
                                         "30720000"}
                             .Text()),
              "The Rx r1 & r2 sample rates are inconsistent.");
    // The r1 & r2 check fails after the Tx chain and part of the Rx chain were stored: RxHB1Factor
    // 2, from R1 122880000 over RF 61440000, is kept, RxHB2Factor is still 0, and no flag is set.
    const CHAD936XBBConfig& c = *m_file->GetConfig();
    EXPECT_EQ(c.BBPLLRate, 983040000u);
    EXPECT_EQ(c.TxHB2Factor, 2);
    EXPECT_EQ(c.RxHB1Factor, 2);
    EXPECT_EQ(c.RxHB2Factor, 0);
    EXPECT_FALSE(c.RxValid || c.RxAnalogValid || c.RxDigitalValid);
    EXPECT_FALSE(c.TxValid || c.TxAnalogValid || c.TxDigitalValid);
}

TEST_F(FtrFileTest, FirFactorOneIsInUseOnlyWithTaps) {
    const FtrLines byOne{
        .tx = "TX 3 GAIN -6 INT 1",
        .rx = "RX 3 GAIN 0 DEC 1",
        .rtx = "RTX 1280000000 160000000 80000000 40000000 40000000 40000000",
        .rrx = "RRX 1280000000 160000000 80000000 40000000 40000000 40000000",
    };
    // TF equals the input at 40000000, so the FIR changes no rate; with taps present the factor
    // reads 1 and the gain is still taken.
    const CHAD936XBBConfig& withTaps = Parsed(byOne.Text());
    EXPECT_EQ(withTaps.TxFIRFactor, 1);
    EXPECT_EQ(withTaps.RxFIRFactor, 1);
    EXPECT_EQ(withTaps.TxFIRGain, -6);
    FtrLines noTaps = byOne;
    noTaps.taps = "";
    // The same rates without taps give factor 0, no tap count and a null tap pointer, marking a
    // FIR not in use.
    const CHAD936XBBConfig& without = Parsed(noTaps.Text());
    EXPECT_EQ(without.TxFIRFactor, 0);
    EXPECT_EQ(without.RxFIRFactor, 0);
    EXPECT_EQ(without.TxFIRTapCount, 0);
    EXPECT_EQ(without.GetTxFIRTaps(), nullptr);
}

TEST_F(FtrFileTest, BandwidthLinesAreOptional) {
    // Without BWTX and BWRX the bandwidths stay 0 and the tap scan still finds the two default
    // pairs.
    const CHAD936XBBConfig& c = Parsed(FtrLines{.bwtx = "", .bwrx = ""}.Text());
    EXPECT_EQ(c.TxBandwidth, 0u);
    EXPECT_EQ(c.RxBandwidth, 0u);
    EXPECT_EQ(c.TxFIRTapCount, 2);
}

TEST_F(FtrFileTest, TapLineRules) {
    const CHAD936XBBConfig& c = Parsed(FtrLines{.taps = "1,2\n"
                                                        "3 ,4\n"         // space before the comma
                                                        "5, 6\n"         // space after it
                                                        "\n"             // empty line
                                                        " \t \n"         // blanks only
                                                        "\t-7,\t-8\n"    // tabs before numbers
                                                        "32767,-32768\n" // 16-bit limits
                                                        "9,10 trailing text\n"
                                                        "11;12\n"
                                                        "# 13,14\n"
                                                        "15,16"} // no final line end
                                           .Text());
    // The expected lists show the rules. Blanks and tabs around numbers and the comma are taken.
    // Text after the second value is ignored, and blank-only lines are skipped. A ';' separator or
    // a leading '#' drops the line. The last line needs no line end.
    EXPECT_EQ(TxTaps(c), (std::vector<std::int16_t>{1, 5, -7, 32767, 9, 15}));
    EXPECT_EQ(RxTaps(c), (std::vector<std::int16_t>{2, 6, -8, -32768, 10, 16}));
}

// A keyword counts only when it begins a line that is not a comment; blanks before it are allowed,
// and a "TX" inside "RTX" or "BWTX" is not a TX line.
TEST_F(FtrFileTest, KeywordsCountOnlyAtLineStartsOutsideComments) {
    // A commented-out BWTX line before the real one.
    EXPECT_EQ(Parsed(FtrLines{.rrx = "RRX 983040000 491520000 245760000 122880000 61440000 "
                                     "30720000\n# BWTX 35301580",
                              .bwtx = "BWTX 20172411"}
                         .Text())
                  .TxBandwidth,
              20172411u);
    // Keywords inside comment lines, including indented ones, are not taken.
    const CHAD936XBBConfig& commented = Parsed(
        FtrLines{.header = "# TX 3 GAIN 6 INT 4\n  \t# RX 3 GAIN 6 DEC 4\n#BWRX 1\n"}.Text());
    // The comment lines in the header name gain 6 and factor 4; the defaults are still read, so
    // none of those lines was taken.
    EXPECT_EQ(commented.TxFIRGain, 0);
    EXPECT_EQ(commented.RxFIRGain, -6);
    EXPECT_EQ(commented.RxBandwidth, 19365514u);
    // Blanks and tabs before a keyword are allowed.
    EXPECT_EQ(Parsed(FtrLines{.tx = " \tTX 3 GAIN -6 INT 2"}.Text()).TxFIRGain, -6);
    // Without a TX line, the "TX" inside "RTX" and "BWTX" is not taken.
    EXPECT_EQ(ParseError(FtrLines{.tx = ""}.Text()),
              "Error finding Tx FIR configuration in ftr file.");
    // Only a commented BWTX: no bandwidth and no error.
    EXPECT_EQ(Parsed(FtrLines{.bwtx = "# BWTX x"}.Text()).TxBandwidth, 0u);
    // The old header of 2013 files names the keywords in comments.
    EXPECT_EQ(ParseError(FtrLines{.header = "#RX [1,2,3(both)] GAIN [-12, -6, 0, 6] DEC [1,2,4]\n"
                                            "#TX [1,2,3(both)] GAIN [-6, 0] INT [1,2,4]\n#tx,rx\n",
                                  .rtx = "",
                                  .rrx = ""}
                             .Text()),
              kNoRateLinesError);
}

TEST_F(FtrFileTest, TapScanStartsAfterTheLastHeaderLine) {
    // Without BWRX the scan starts after BWTX; without both, after the last rate line. A pair
    // between header lines is never a tap.
    const CHAD936XBBConfig& noBwrx = Parsed(FtrLines{.rtx = "1,1\nRTX 983040000 245760000 "
                                                            "245760000 122880000 61440000 30720000",
                                                     .bwrx = ""}
                                                .Text());
    // The pair "1,1" sits between RX and RTX, before the last header line, so only the two default
    // pairs become taps.
    EXPECT_EQ(TxTaps(noBwrx), (std::vector<std::int16_t>{-5, 12}));
    EXPECT_EQ(noBwrx.TxBandwidth, 19365438u);
    const CHAD936XBBConfig& noBandwidths =
        Parsed(FtrLines{.bwtx = "", .bwrx = "", .taps = "7,8\n"}.Text());
    // With neither bandwidth line the scan starts after RRX, so the one pair "7,8" gives a single
    // Tx tap.
    EXPECT_EQ(TxTaps(noBandwidths), std::vector<std::int16_t>{7});
    // Header lines in any order: the scan starts after the BWRX line wherever it is.
    const std::string bwrxFirst = "BWRX 19365514\n" + FtrLines{.bwrx = ""}.Text();
    EXPECT_EQ(RxTaps(Parsed(bwrxFirst)), (std::vector<std::int16_t>{-9, 30}));
}

TEST_F(FtrFileTest, CarriageReturnLineEndsReadTheSame) {
    std::string crlf;
    // Each "\n" becomes "\r\n"; the same rate, bandwidth and taps must come out, so the '\r' is
    // not taken into any number.
    for (const char ch : FtrLines{}.Text())
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const CHAD936XBBConfig& c = Parsed(crlf);
    EXPECT_EQ(c.RxOutputRate, 30720000u);
    EXPECT_EQ(c.RxBandwidth, 19365514u);
    EXPECT_EQ(RxTaps(c), (std::vector<std::int16_t>{-9, 30}));
}

TEST_F(FtrFileTest, DamagedTextAndOneValueTapLines) {
    const FtrLines lines;
    const std::string header = lines.Text().substr(0, lines.Text().size() - lines.taps.size());
    const struct {
        std::string text;
        const char* error; // empty: parses
    } cases[] = {
        // A zero byte would cut the text short; the file is refused, naming the line.
        {std::string("\0TX 3 GAIN 0 INT 2\n", 19),
         "The ftr file holds a zero byte in line 1; it is not a text file."},
        {header + std::string("1,\0", 3) + lines.taps,
         "The ftr file holds a zero byte in line 8; it is not a text file."},
        // One value a line: the same tap both ways, as the chip's driver reads it.
        {header + "-9\n30 \n", ""},
        {header + "-9\n30,31\n", "The ftr file mixes tap lines of one and of two values (line 9)."},
        {"TX 3 GAIN 0 INT 1\nRX 3 GAIN 0 DEC 1\nRTX 0 0 0 0 0 0\nRRX 0 0 0 0 0 0\n",
         "The sample rates of the ftr file (RTX and RRX lines) are all zero."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
        // Only the one-value text parses; its single values are checked as both the Tx and the Rx
        // taps.
        if (*c.error) continue;
        const CHAD936XBBConfig& config = *m_file->GetConfig();
        EXPECT_EQ(RxTaps(config), (std::vector<std::int16_t>{-9, 30}));
        EXPECT_EQ(config.TxFIRTapCount, 2);
        EXPECT_EQ(config.GetTxFIRTaps()[1], 30);
    }
}

TEST_F(FtrFileTest, HeaderErrorsSayWhenTheFileIsOfAnotherKind) {
    // TX, RX and taps with no rate lines; the cases below put a comment line before it or add one
    // rate line after it.
    const std::string noRates = "TX 3 GAIN 0 INT 2\nRX 3 GAIN -6 DEC 2\n-5,-9\n12,30\n";
    // A "<profile" or "<tx>" tag adds a second message line saying what kind of file it is; text
    // without any of these gets only the first line.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        // An early .ftr file: FIR lines and taps, no clock rates.
        {"#tx,rx\n" + noRates, kNoRateLinesError},
        // One of the two rate lines present: the driver would ignore it.
        {noRates + FtrLines{}.rrx + "\n",
         "The file has an RRX line but no RTX line; the driver uses the rate lines only when "
         "both are there."},
        {FtrLines{.rrx = ""}.Text(), kNoRRXError},
        {"\n <profile AD9371 version=0 name=Rx 80>\n <rx>\n </rx>\n", kProfileError},
        {"<tx>\nTX 3 GAIN 0 INT 2\n</tx>\n",
         "Error finding Rx FIR configuration in ftr file.\nThe file is not an AD936x filter "
         "file: it is an AD937x-family profile."},
        {"just text\n", "Error finding Tx FIR configuration in ftr file."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

TEST_F(FtrFileTest, InMemoryTextParsesLikeAFile) {
    CHAD936XFtrFile memory;
    // ParseText takes the text directly, with no file name and no ReadFile, and must give the same
    // configuration.
    memory.ParseText(FtrLines{}.Text());
    const CHAD936XBBConfig& fromFile = Parsed(FtrLines{}.Text());
    ASSERT_NE(memory.GetConfig(), nullptr);
    EXPECT_EQ(memory.GetConfig()->RxBandwidth, fromFile.RxBandwidth);
    EXPECT_EQ(RxTaps(*memory.GetConfig()), RxTaps(fromFile));
    try {
        memory.ParseText("RX");
        ADD_FAILURE();
    } catch (const CHError& e) {
        // The stack lists ParseFile then ParseText, so the error raised while parsing passes
        // through both names.
        EXPECT_EQ(e.GetCallStack(), "CHAD936XFtrFile::ParseFile\nCHAD936XFtrFile::ParseText\n");
    }
}

TEST_F(FtrFileTest, ReadAndNameErrors) {
    const auto expectError = [](const auto& action, const std::string& message,
                                const std::string& callStack) {
        ExpectCHError(action, message, callStack);
    };
    CHAD936XFtrFile file;
    // ParseFile before any ReadFile has no text to work on.
    expectError([&] { file.ParseFile(); }, "No data to parse in ftr file.",
                "CHAD936XFtrFile::ParseFile\n");
    expectError([&] { file.SetFileName(nullptr); }, "Null pointer to file name.",
                "CHAD936XFtrFile::SetFileName\n");
    const std::string missing = (m_dir / "missing.ftr").string();
    file.SetFileName(missing.c_str());
    // The message appends the system's error text for the failed open.
    expectError([&] { file.ReadFile(); },
                "Error opening ftr file \"" + missing + "\": No such file or directory.",
                "CHAD936XFtrFile::ReadFile\n");
    file.SetFileName(m_dir.string().c_str());
    expectError([&] { file.ReadFile(); },
                "Error opening ftr file \"" + m_dir.string() + "\": Is a directory.",
                "CHAD936XFtrFile::ReadFile\n");
    // An empty file is refused by ReadFile, before any parse.
    file.SetFileName(WriteText("", "empty.ftr").c_str());
    expectError([&] { file.ReadFile(); }, "Empty ftr file.", "CHAD936XFtrFile::ReadFile\n");
    // Parse errors carry the parser's name.
    expectError(
        [&] {
            // ReadFile succeeds here, so the stack names only ParseFile: INT 9 fails inside the
            // parser.
            file.SetFileName(WriteText(FtrLines{.tx = "TX 3 GAIN 0 INT 9"}.Text()).c_str());
            file.ReadFile();
            file.ParseFile();
        },
        "The Tx FIR interpolation value is invalid.", "CHAD936XFtrFile::ParseFile\n");
}

// The LTE 20 MHz chain with taps the driver loads (16 or more, same count both ways).
CHAD936XBBConfig Lte20Config(std::vector<std::int16_t> tx, std::vector<std::int16_t> rx) {
    CHAD936XBBConfig config;
    config.BBPLLRate = 983040000;
    config.DACRate = config.T2Rate = 245760000;
    config.T1Rate = 122880000, config.TFRate = 61440000, config.TxInputRate = 30720000;
    config.TxFIRFactor = 2, config.TxHB1Factor = 2, config.TxHB2Factor = 2, config.TxHB3Factor = 0;
    config.ADCRate = 491520000, config.R2Rate = 245760000, config.R1Rate = 122880000;
    config.RFRate = 61440000, config.RxOutputRate = 30720000;
    config.RxFIRFactor = 2, config.RxHB1Factor = 2, config.RxHB2Factor = 2, config.RxHB3Factor = 2;
    config.TxBandwidth = 19365438, config.RxBandwidth = 19365514;
    config.TxFIRGain = 0, config.RxFIRGain = -6;
    // Pads the Tx taps with zeros to at least 16 and sets Rx to the same count, padding or cutting
    // it, so the writer's equal-count check passes.
    tx.resize(std::max<std::size_t>(tx.size(), 16));
    rx.resize(tx.size());
    config.SetTxFIRTaps(tx.data(), static_cast<int>(tx.size()));
    config.SetRxFIRTaps(rx.data(), static_cast<int>(rx.size()));
    return config;
}

TEST_F(FtrFileTest, WritesTheFormatAndReadsItBack) {
    std::vector<std::int16_t> tx = {-5, 32767, -32768};
    std::vector<std::int16_t> rx = {-9, 0, 7};
    const CHAD936XBBConfig config = Lte20Config(tx, rx);
    // Pad the expected lists as Lte20Config padded the stored taps, so all 16 compare on
    // read-back.
    tx.resize(16);
    rx.resize(16);

    // The file already holds text; the expected contents below show the writer replaces it rather
    // than appending.
    const std::string path = WriteText("old contents", "written.ftr");
    CHAD936XFtrFile writer;
    writer.SetFileName(path.c_str());
    writer.SetFileComment("# Generated by Zirazar\n");
    writer.SetConfig(&config);
    writer.WriteToFile();
    // Comment first, then the six header lines in fixed order, then one "Tx,Rx" pair per line; the
    // 16-bit limits come out as plain numbers.
    EXPECT_EQ(
        FileContents(path), "# Generated by Zirazar\n"
                            "TX 3 GAIN 0 INT 2\n"
                            "RX 3 GAIN -6 DEC 2\n"
                            "RTX 983040000 245760000 245760000 122880000 61440000 30720000\n"
                            "RRX 983040000 491520000 245760000 122880000 61440000 30720000\n"
                            "BWTX 19365438\n"
                            "BWRX 19365514\n"
                            "-5,-9\n"
                            "32767,0\n"
                            "-32768,7\n" +
                                [] {
                                    // Taps 3 to 15 are the padding: 13 lines of "0,0".
                                    std::string zeros;
                                    for (int i = 3; i < 16; ++i)
                                        zeros += "0,0\n";
                                    return zeros;
                                }());

    // Reading the written text back must return every value, including R2, R1 and RF, which
    // ParsesTheWholeChain does not check.
    const CHAD936XBBConfig& back = Parsed(FileContents(path));
    EXPECT_EQ(back.BBPLLRate, config.BBPLLRate);
    for (const auto& [read, written] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {back.DACRate, config.DACRate},
             {back.T2Rate, config.T2Rate},
             {back.T1Rate, config.T1Rate},
             {back.TFRate, config.TFRate},
             {back.TxInputRate, config.TxInputRate},
             {back.ADCRate, config.ADCRate},
             {back.R2Rate, config.R2Rate},
             {back.R1Rate, config.R1Rate},
             {back.RFRate, config.RFRate},
             {back.RxOutputRate, config.RxOutputRate},
             {back.TxBandwidth, config.TxBandwidth},
             {back.RxBandwidth, config.RxBandwidth}})
        EXPECT_EQ(read, written);
    for (const auto& [read, written] :
         std::vector<std::pair<int, int>>{{back.TxFIRFactor, config.TxFIRFactor},
                                          {back.TxHB1Factor, config.TxHB1Factor},
                                          {back.TxHB2Factor, config.TxHB2Factor},
                                          {back.TxHB3Factor, config.TxHB3Factor},
                                          {back.RxFIRFactor, config.RxFIRFactor},
                                          {back.RxHB1Factor, config.RxHB1Factor},
                                          {back.RxHB2Factor, config.RxHB2Factor},
                                          {back.RxHB3Factor, config.RxHB3Factor},
                                          {back.TxFIRGain, config.TxFIRGain},
                                          {back.RxFIRGain, config.RxFIRGain}})
        EXPECT_EQ(read, written);
    EXPECT_EQ(TxTaps(back), tx);
    EXPECT_EQ(RxTaps(back), rx);
}

TEST_F(FtrFileTest, BypassedFirComesBackAsFactorOneWithTaps) {
    // No FIR factor is set and TF equals the Tx input at 40000000, so the FIR passes the rate
    // through unchanged.
    CHAD936XBBConfig config;
    config.BBPLLRate = 1280000000;
    config.DACRate = config.ADCRate = 160000000;
    config.T2Rate = config.R2Rate = 80000000;
    config.T1Rate = config.R1Rate = 40000000;
    config.TFRate = config.RFRate = config.TxInputRate = config.RxOutputRate = 40000000;
    config.TxHB2Factor = config.TxHB3Factor = config.RxHB2Factor = config.RxHB3Factor = 2;
    const std::string path = (m_dir / "bypassed.ftr").string();
    CHAD936XFtrFile writer;
    writer.SetFileName(path.c_str());
    writer.SetConfig(&config);
    // Without taps the driver refuses the file: nothing is written.
    EXPECT_THROW(writer.WriteToFile(), CHError);
    // The refused write leaves no file behind.
    EXPECT_FALSE(fs::exists(path));

    const std::vector<std::int16_t> taps(16, 1);
    config.SetTxFIRTaps(taps.data(), 16);
    config.SetRxFIRTaps(taps.data(), 16);
    writer.SetConfig(&config);
    writer.WriteToFile();
    // 18 characters is the whole first line: with taps, the unchanged rate is written as INT 1.
    EXPECT_EQ(FileContents(path).substr(0, 18), "TX 3 GAIN 0 INT 1\n");
    EXPECT_EQ(Parsed(FileContents(path)).TxFIRFactor, 1);
    EXPECT_EQ(Parsed(FileContents(path)).RxFIRFactor, 1);
}

TEST_F(FtrFileTest, WriteErrorsLeaveTheTargetAlone) {
    // Each write error must name WriteToFile alone on its call stack.
    const auto expectWriteError = [](const CHAD936XFtrFile& file, const std::string& message) {
        try {
            file.WriteToFile();
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), message);
            EXPECT_EQ(e.GetCallStack(), "CHAD936XFtrFile::WriteToFile\n");
        }
    };
    const std::string path = WriteText("keep me", "target.ftr");
    CHAD936XFtrFile file;
    file.SetFileName(path.c_str());
    // No configuration set yet: refused before anything else is checked.
    expectWriteError(file, "Null pointer to configuration.");

    CHAD936XBBConfig config;
    const std::int16_t taps[] = {1, 2, 3};
    config.SetTxFIRTaps(taps, 3);
    config.SetRxFIRTaps(taps, 2);
    file.SetConfig(&config);
    // Tx has 3 taps and Rx 2: refused before the file is touched.
    expectWriteError(file, "Unable to handle a different number of FIR coefficients for "
                           "transmitter and receiver.");
    EXPECT_EQ(FileContents(path), "keep me");

    // What the driver refuses is never written, and the error gives its reason.
    config.SetRxFIRTaps(taps, 3);
    file.SetConfig(&config);
    // Equal counts of 3 pass the check above but fail the driver's rule of 16 to 128 taps in steps
    // of 16.
    expectWriteError(file, "The driver would refuse this file; it is not written.\nThe FIR has "
                           "3 taps; the driver takes 16 to 128 in steps of 16.");
    EXPECT_EQ(FileContents(path), "keep me");
    const CHAD936XBBConfig loadable = Lte20Config({1}, {1});
    file.SetConfig(&loadable);
    // 4096 comment bytes plus the 253 bytes of the Lte20 text give 4349, over the 4096 limit; the
    // text is 18 + 19 + 62 + 62 + 14 + 14, plus 64 for sixteen tap lines, and no line end is added
    // after the comment.
    file.SetFileComment(std::string(4096, '#').c_str());
    expectWriteError(file, "The driver would refuse this file; it is not written.\nThe file is "
                           "4349 bytes long; the driver reads at most 4096 bytes and would cut "
                           "the rest.");
    EXPECT_EQ(FileContents(path), "keep me");
    // Cleared so the cases below fail on the path rather than on the size.
    file.SetFileComment(nullptr);

    // The parent folder does not exist, so creation fails and nothing is made.
    const std::string unwritable = (m_dir / "no such folder" / "x.ftr").string();
    file.SetFileName(unwritable.c_str());
    expectWriteError(file,
                     "Error creating ftr file \"" + unwritable + "\": No such file or directory.");
    EXPECT_FALSE(fs::exists(unwritable));

    // A folder holds the name: no file can be created there.
    const fs::path folder = m_dir / "folder.ftr";
    // A folder takes the target name, so no file can be created there and the folder survives.
    fs::create_directory(folder);
    file.SetFileName(folder.string().c_str());
    expectWriteError(file, "Error creating ftr file \"" + folder.string() + "\": Is a directory.");
    EXPECT_TRUE(fs::is_directory(folder));
}

// Expected results of every corpus file, taken from the files' own header lines.
struct CorpusCase {
    const char* name;
    const char* error; // null when the file parses
    // Zero defaults let the error-only entries give just a name and a message; txInputHz is
    // checked against both the Tx input and the Rx output rate.
    std::uint32_t pllHz = 0, txInputHz = 0, dacHz = 0, adcHz = 0;
    int txFIR = 0, txHB3 = 0, rxFIR = 0, rxHB3 = 0, taps = 0, txGain = 0, rxGain = 0;
    std::uint32_t bwtxHz = 0, bwrxHz = 0;
    std::int16_t firstTx = 0, firstRx = 0;
};

// Positional fields: name, error, PLL, Tx input, DAC, ADC, Tx FIR, Tx HB3, Rx FIR, Rx HB3, tap
// count, Tx gain, Rx gain, BWTX, BWRX, first Tx tap, first Rx tap.
const CorpusCase kCorpus[] = {
    {"HAMNET-Access-Protocol__HNAP4PlutoSDR__AD9361_256kSPS.ftr", nullptr, 1048576000, 2048000,
     65536000, 65536000, 4, 2, 4, 2, 128, 0, -6, 1701126, 1703632, 84, 191},
    {"analogdevicesinc__MathWorks_tools__ead704c__LTE10_MHz.ftr", nullptr, 983040000, 15360000,
     245760000, 245760000, 2, 2, 2, 2, 128, 0, -6, 9037204, 9113183, -5, -9},
    {"analogdevicesinc__MathWorks_tools__ead704c__SOM.ftr",
     "Error finding Tx FIR configuration in ftr file.\nThe file is a Talise (ADRV9009-family) "
     "profile: its rate and filter blocks do not match the AD937x profile layout, and Talise "
     "profiles are not supported."},
    {"analogdevicesinc__MathWorks_tools__modem_20MHz.ftr", nullptr, 1280000000, 20000000, 160000000,
     160000000, 1, 2, 1, 2, 48, 0, 0, 35301580, 16810342, 38, 5},
    {"analogdevicesinc__MathWorks_tools__modem_filter.ftr", nullptr, 1280000000, 20000000,
     160000000, 160000000, 1, 2, 1, 2, 48, 0, 0, 17650790, 16810342, 38, 40},
    {"analogdevicesinc__TransceiverToolbox__LTE10_MHz.ftr", nullptr, 983040000, 15360000, 245760000,
     245760000, 2, 2, 2, 2, 128, 0, -6, 9037204, 9113183, -5, -9},
    {"analogdevicesinc__TransceiverToolbox__LTE1p4_MHz.ftr", nullptr, 737280000, 1920000, 92160000,
     92160000, 4, 3, 4, 3, 128, 0, -12, 1613786, 1613792, 5, 26},
    {"analogdevicesinc__TransceiverToolbox__LTE20_MHz.ftr", nullptr, 983040000, 30720000, 245760000,
     491520000, 2, 0, 2, 2, 128, 0, -6, 19365438, 19365514, -5, -9},
    {"analogdevicesinc__TransceiverToolbox__customAD9361filter.ftr", nullptr, 768000000, 3000000,
     96000000, 96000000, 4, 2, 4, 2, 128, 0, -12, 2521541, 2521551, 87, 197},
    {"analogdevicesinc__TransceiverToolbox__custom_filter.ftr", nullptr, 983040000, 30720000,
     122880000, 245760000, 1, 2, 1, 2, 48, 0, 0, 27111613, 25820686, -7, -4},
    // Old 2013 layout: TX and RX lines but no rate lines.
    {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE10_MHz.ftr", kNoRateLinesError},
    {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE1p4_MHz.ftr", kNoRateLinesError},
    {"analogdevicesinc__iio-oscilloscope__44adcf0__LTE20_MHz.ftr", kNoRateLinesError},
    {"analogdevicesinc__iio-oscilloscope__61_44_28MHz.ftr", nullptr, 983040000, 61440000, 245760000,
     491520000, 2, 0, 2, 2, 64, 0, -6, 33889517, 51641372, -1152, -75},
    {"analogdevicesinc__iio-oscilloscope__AD936x_LP_180kHz_521kSPS.ftr", nullptr, 800256000, 521000,
     25008000, 25008000, 4, 3, 4, 3, 128, 0, -12, 1254008, 400374, -170, 531},
    {"analogdevicesinc__iio-oscilloscope__AD936x_LP_256kHz_768kSPS.ftr", nullptr, 1179648000,
     768000, 36864000, 36864000, 4, 3, 4, 3, 128, 0, -12, 1251305, 963258, -170, -400},
    {"analogdevicesinc__iio-oscilloscope__AD936x_LP_333kHz_1MSPS.ftr", nullptr, 1024000000, 1000000,
     32000000, 32000000, 4, 2, 4, 2, 128, 0, -12, 1260770, 836162, -538, -298},
    {"analogdevicesinc__iio-oscilloscope__AD936x_LP_666kHz_2MSPS.ftr", nullptr, 1024000000, 2000000,
     64000000, 64000000, 4, 2, 4, 2, 128, 0, -12, 1681027, 1681034, -538, -298},
    {"analogdevicesinc__iio-oscilloscope__ATSC_10M72Hz.ftr", nullptr, 1372160000, 10720000,
     171520000, 171520000, 2, 2, 2, 2, 128, 0, -6, 7884019, 6552977, 2, 14},
    {"analogdevicesinc__iio-oscilloscope__GSM.ftr", kNoRateLinesError},
    {"analogdevicesinc__iio-oscilloscope__LTE10_MHz.ftr", nullptr, 983040000, 15360000, 245760000,
     245760000, 2, 2, 2, 2, 128, 0, -6, 9037204, 9113183, -5, -9},
    {"analogdevicesinc__iio-oscilloscope__LTE15_MHz.ftr", nullptr, 737280000, 23040000, 184320000,
     368640000, 2, 0, 2, 2, 128, 0, -6, 14524078, 14524135, -5, -9},
    {"analogdevicesinc__iio-oscilloscope__LTE1p4_MHz.ftr", nullptr, 737280000, 1920000, 92160000,
     92160000, 4, 3, 4, 3, 128, 0, -12, 1613786, 1613792, 5, 26},
    {"analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr", nullptr, 983040000, 30720000, 245760000,
     491520000, 2, 0, 2, 2, 128, 0, -6, 19365438, 19365514, -5, -9},
    {"analogdevicesinc__iio-oscilloscope__LTE3_MHz.ftr", nullptr, 737280000, 3840000, 184320000,
     184320000, 4, 3, 4, 3, 128, 0, -12, 3279630, 3227585, 28, 81},
    {"analogdevicesinc__iio-oscilloscope__LTE5_MHz.ftr", nullptr, 983040000, 7680000, 122880000,
     122880000, 2, 2, 2, 2, 128, 0, -6, 4372840, 4694670, -5, -10},
    {"analogdevicesinc__iio-oscilloscope__UMTS.ftr", kNoRateLinesError},
    {"open-sdr__openwifi__7d48624__openwifi_ad9361_fir_tx_0MHz_11n.ftr", nullptr, 1280000000,
     40000000, 320000000, 320000000, 1, 2, 1, 2, 48, -6, -6, 25215414, 25215513, 41, 56},
    {"open-sdr__openwifi__openwifi_ad9361_fir.ftr", nullptr, 1280000000, 40000000, 160000000,
     160000000, 1, 2, 1, 2, 32, 0, -6, 35301580, 20172411, -2628, -2628},
    // Its commented-out "# BWTX 35301580" line must not be taken.
    {"open-sdr__openwifi__openwifi_ad9361_fir_tx_0MHz.ftr", nullptr, 1280000000, 40000000,
     160000000, 160000000, 1, 2, 1, 2, 32, 0, -6, 20172411, 20172411, -2628, -2628},
    {"open-sdr__openwifi__openwifi_ad9361_fir_tx_0MHz_11n.ftr", nullptr, 1280000000, 40000000,
     320000000, 320000000, 1, 2, 1, 2, 48, -6, -6, 25215414, 25215513, 41, 56},
    {"open-sdr__openwifi__openwifi_ad9361_fir_tx_0MHz_11n_narrow1.ftr", nullptr, 1280000000,
     40000000, 320000000, 320000000, 1, 2, 1, 2, 48, -6, -6, 25215414, 25215513, 41, -12},
};

TEST(FtrFileCorpus, EveryFileParsesOrNamesWhatIsMissing) {
    const fs::path dir = fs::path(ZIRAZAR_CORPUS_DIR) / "ftr";
    // The corpus folder is optional; without it the test is skipped rather than failed.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "corpus absent: " << dir;
    std::map<std::string, const CorpusCase*> expected;
    for (const CorpusCase& c : kCorpus)
        expected[c.name] = &c;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto found = expected.find(name);
        // Every file in the folder must have an entry, so a new file cannot pass unchecked.
        ASSERT_NE(found, expected.end()) << "corpus file without expected result";
        const CorpusCase& want = *found->second;
        CHAD936XFtrFile file;
        file.SetFileName(entry.path().string().c_str());
        std::string error;
        try {
            file.ReadFile();
            file.ParseFile();
        } catch (const CHError& e) {
            error = e.GetMessage();
        }
        ++checked;
        if (want.error) {
            EXPECT_EQ(error, want.error);
            continue;
        }
        ASSERT_EQ(error, "");
        const CHAD936XBBConfig& c = *file.GetConfig();
        EXPECT_EQ(c.BBPLLRate, want.pllHz);
        EXPECT_EQ(c.TxInputRate, want.txInputHz);
        EXPECT_EQ(c.RxOutputRate, want.txInputHz);
        EXPECT_EQ(c.DACRate, want.dacHz);
        EXPECT_EQ(c.ADCRate, want.adcHz);
        EXPECT_EQ(c.TxFIRFactor, want.txFIR);
        EXPECT_EQ(c.TxHB3Factor, want.txHB3);
        EXPECT_EQ(c.RxFIRFactor, want.rxFIR);
        EXPECT_EQ(c.RxHB3Factor, want.rxHB3);
        EXPECT_EQ(c.TxFIRTapCount, want.taps);
        EXPECT_EQ(c.RxFIRTapCount, want.taps);
        EXPECT_EQ(c.TxFIRGain, want.txGain);
        EXPECT_EQ(c.RxFIRGain, want.rxGain);
        EXPECT_EQ(c.TxBandwidth, want.bwtxHz);
        EXPECT_EQ(c.RxBandwidth, want.bwrxHz);
        // Stops before indexing the first tap of an empty list.
        ASSERT_GT(c.TxFIRTapCount, 0);
        EXPECT_EQ(c.GetTxFIRTaps()[0], want.firstTx);
        EXPECT_EQ(c.GetRxFIRTaps()[0], want.firstRx);
    }
    // With the lookup above and the distinct names in kCorpus, equal counts show no listed file is
    // missing from the folder.
    EXPECT_EQ(checked, static_cast<int>(std::size(kCorpus)));
}

// The older public files carry no rate lines: given the sample rate, the clocks are derived as
// the driver does, with the request's bandwidths.
TEST(FtrFileCorpus, FilesWithoutRateLinesReadWithAGivenRate) {
    const fs::path gsm =
        fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__GSM.ftr";
    if (!fs::exists(gsm)) GTEST_SKIP() << "corpus absent: " << gsm;
    CHAD936XFtrFile file;
    file.SetFileName(gsm.string().c_str());
    // Sample rate 541666 with bandwidths 400000 for Tx and 300000 for Rx; the second member is
    // left empty.
    file.SetClockRequest(CHAD936XFtrFile::ClockRequest{541666, {}, 400000, 300000});
    file.ReadFile();
    file.ParseFile();
    const CHAD936XBBConfig& c = *file.GetConfig();
    EXPECT_EQ(file.DerivedFromRateHz(), 541666u);
    // 541666 times the factors 3 x 2 x 2 x 4 = 48 is 25999968 at ADC and DAC; times 32 that gives
    // the PLL rate 831998976.
    EXPECT_EQ(c.ADCRate, 25999968u);
    EXPECT_EQ(c.DACRate, 25999968u);
    EXPECT_EQ(c.BBPLLRate, 831998976u);
    EXPECT_EQ((std::array{c.TxHB3Factor, c.TxHB2Factor, c.TxHB1Factor, c.TxFIRFactor}),
              (std::array{3, 2, 2, 4}));
    EXPECT_EQ((std::array{c.RxHB3Factor, c.RxHB2Factor, c.RxHB1Factor, c.RxFIRFactor}),
              (std::array{3, 2, 2, 4}));
    EXPECT_EQ(c.TxBandwidth, 400000u);
    EXPECT_EQ(c.RxBandwidth, 300000u);
    EXPECT_EQ(c.TxFIRTapCount, 128);
    EXPECT_EQ(c.RxFIRGain, -12);

    // A file with rate lines keeps its own whatever the request says.
    const fs::path lte =
        fs::path(ZIRAZAR_CORPUS_DIR) / "ftr" / "analogdevicesinc__iio-oscilloscope__LTE20_MHz.ftr";
    // The clock request from the GSM case is still set; a file with its own rate lines ignores it
    // and reports no derived rate.
    file.SetFileName(lte.string().c_str());
    file.ReadFile();
    file.ParseFile();
    EXPECT_EQ(file.DerivedFromRateHz(), 0u);
    EXPECT_EQ(file.GetConfig()->RxOutputRate, 30720000u);

    // A rate the driver cannot derive: its reason.
    file.SetFileName(gsm.string().c_str());
    // With the file's DEC 4, 61440000 x 4 = 245760000 exceeds 122880000, the bound the message
    // names.
    file.SetClockRequest(CHAD936XFtrFile::ClockRequest{61440000});
    file.ReadFile();
    try {
        file.ParseFile();
        ADD_FAILURE() << "61.44 MS/s with DEC 4 derived";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Failed RX max rate check (245760000 > 122880000)");
    }
}

// What the driver would cut or change is refused as the text comes in.
TEST_F(FtrFileTest, TextTheDriverWouldChangeIsRefused) {
    const std::string wide = ParseError(FtrLines{.taps = "-5,-9\n99999,30\n"}.Text());
    EXPECT_EQ(wide, "The tap 99999 in line 9 is outside -32768 to 32767; the driver would keep its "
                    "low 16 bits (-31073) and run another filter.");
    // 5000 bytes: comment lines before a valid file.
    std::string text = FtrLines{}.Text();
    // One comment line sized so the whole text is exactly 5000 bytes.
    text = std::string(5000 - text.size() - 1, '#') + "\n" + text;
    ASSERT_EQ(text.size(), 5000u);
    EXPECT_EQ(ParseError(text), "The file is 5000 bytes long; the driver reads at most 4096 bytes "
                                "and would cut the rest.");
    // Removes 904 '#' bytes to reach exactly 4096, which is accepted; setting the first byte to
    // '#' keeps the first line a comment.
    text.erase(0, 5000 - 4096);
    text[0] = '#';
    EXPECT_EQ(ParseError(text), "");
}

// Any bytes end in a configuration or a CHError; the sanitizer build watches for reads past
// the buffer.
TEST_F(FtrFileTest, AnyBytesEndInAConfigurationOrAnError) {
    // Every parse message that names no line; the random input must produce only these or one of
    // the line messages.
    const std::set<std::string> parseMessages = {
        "Error finding Tx FIR configuration in ftr file.",
        "Error finding Rx FIR configuration in ftr file.",
        "Error finding Tx configuration in ftr file.",
        "Error finding Rx configuration in ftr file.",
        "Error finding Tx filter cutoff in ftr file.",
        "Error finding Rx filter cutoff in ftr file.",
        "The Tx and Rx baseband PLL rates are not the same.",
        "The Tx FIR interpolation value is invalid.",
        "The Tx FIR interpolation value is inconsistent.",
        "The Tx tf & t1 sample rates are inconsistent.",
        "The Tx t1 & t2 sample rates are inconsistent.",
        "The Tx t2 & DAC sample rates are inconsistent.",
        "The Rx FIR decimation value is invalid.",
        "The Rx FIR decimation value is inconsistent.",
        "The Rx rf & r1 sample rates are inconsistent.",
        "The Rx r1 & r2 sample rates are inconsistent.",
        "The Rx r2 & ADC sample rates are inconsistent.",
        "The sample rates of the ftr file (RTX and RRX lines) are all zero.",
        kNoRateLinesError,
        kNoRRXError,
        "The file has an RRX line but no RTX line; the driver uses the rate lines only when both "
        "are there.",
    };
    // Messages that name a line.
    const auto isLineMessage = [](const std::string& error) {
        return error.rfind("The ftr file holds a zero byte in line ", 0) == 0 ||
               error.rfind("The tap ", 0) == 0 ||
               error.rfind("The ftr file mixes tap lines of one and of two values (line ", 0) == 0;
    };
    const auto parseSurvives = [&](const std::string& bytes) {
        std::string error = ParseError(bytes);
        // A header error may carry a second line on what the file is.
        if (const std::size_t lineEnd = error.find('\n'); lineEnd != std::string::npos) {
            const std::string cause = error.substr(lineEnd + 1);
            // The second line must be the one on the other file kind, i.e. the text after the
            // first line of kProfileError.
            EXPECT_EQ(cause, std::strchr(kProfileError, '\n') + 1);
            error.resize(lineEnd);
        }
        if (error.empty()) {
            // A parse without error must leave a configuration marked valid.
            EXPECT_TRUE(m_file->GetConfig()->TxValid);
        } else {
            EXPECT_TRUE(parseMessages.count(error) || isLineMessage(error)) << error;
        }
    };
    // Truncations start at length 1: empty text fails in ReadFile with "Empty ftr file.", which is
    // not a parse message.
    const std::string valid = FtrLines{}.Text();
    // Every truncation of a valid file.
    for (std::size_t length = 1; length <= valid.size(); ++length)
        parseSurvives(valid.substr(0, length));

    // A fixed seed, so a failing input comes back on every run.
    std::mt19937 random(20261213);
    // Keywords, separators, signs and numbers at and past the 32-bit limit, so random text often
    // reaches the checks beyond simple syntax.
    const std::string pieces[] = {"TX", "RX", "RTX",        "RRX",         "BWTX", "BWRX",
                                  "#",  "\n", "\r\n",       " ",           "\t",   ",",
                                  "-",  "+",  "4294967295", "99999999999", "0"};
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        // Random edits of the valid text.
        std::string edited = valid;
        // 1 to 8 edits, cycling with the round number.
        const int edits = 1 + round % 8;
        for (int e = 0; e < edits; ++e) {
            // at may equal the size: insert then appends, and erase removes nothing.
            const std::size_t at = random() % (edited.size() + 1);
            switch (random() % 3) {
            case 0:
                edited.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 1:
                // Removes 0 to 5 bytes; erase stops at the end of the string.
                edited.erase(at, random() % 6);
                break;
            default:
                if (at < edited.size()) edited[at] = static_cast<char>(byte(random));
            }
        }
        // An emptied text is skipped for the same reason as the truncations.
        if (!edited.empty()) parseSurvives(edited);
        // Random bytes built from pieces and raw bytes.
        std::string noise;
        // 1 to 30 pieces, each at least one byte, so noise is never empty.
        for (int p = 0; p < 1 + round % 30; ++p) {
            if (random() % 2)
                noise += pieces[random() % std::size(pieces)];
            else
                noise += static_cast<char>(byte(random));
        }
        parseSurvives(noise);
    }
}

} // namespace
