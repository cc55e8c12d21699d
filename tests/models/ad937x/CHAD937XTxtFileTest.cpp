/*
 * Tests the profile text parser. Text comes from SetText, or from SetFileName and ReadFile.
 * ParseFile fills the CHAD937XBBConfig returned by GetConfig, and failures throw CHError with a
 * message and a call stack naming the failing method. Most cases start from the small profile
 * below and change one substring, so each test isolates one field, one derived rate or one
 * failure. Further tests cover the state left after a failed parse, refusals at read time, CRLF
 * text, every corpus profile, and the config's own copy and tap setters.
 */
#include "models/ad937x/CHAD937XTxtFile.h"
#include "core/CHError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A small profile in the layout of the real ones (an <obs> section between <rx> and <tx>).
const std::string kProfile = R"(<profile AD9371 version=0 name=Test>
 <rx>
  <rxFirDecimation=2>
  <rxDec5Decimation=5>
  <enHighRejDec5=1>
  <rhb1Decimation=1>
  <iqRate_kHz=122880>
  <rxBbf3dBCorner_kHz=100000>

  <filter FIR gain=-6 num=4>
  -5

  40000
  32317
  -26
  </filter>
 </rx>
 <obs>
  <rxFirDecimation=1>
  <filter FIR gain=0 num=2>
  1
  2
  </filter>
 </obs>
 <tx>
  <txFirInterpolation=1>
  <thb1Interpolation=2>
  <thb2Interpolation=2>
  <iqRate_kHz=122880>
  <txDac3dBCorner_kHz=100000>
  <txBbf3dBCorner_kHz=50000>
  <filter FIR gain=6 num=3>
  -86
  20330
  -86
  </filter>
 </tx>
</profile>
)";

// Replaces only the first occurrence. The EXPECT_NE makes a pattern that no longer matches fail
// right here, rather than leaving the profile unchanged and failing later with a misleading value.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Parses on a fresh object for each call, so no earlier parse leaves state behind, and returns the
// message or "no error". Every parse failure must carry a call stack naming only ParseFile.
std::string ParseError(const std::string& text) {
    CHAD937XTxtFile file;
    file.SetText(text);
    try {
        file.ParseFile();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetCallStack(), "CHAD937XTxtFile::ParseFile\n");
        return e.GetMessage();
    }
    return "no error";
}

TEST(CHAD937XTxtFile, ParsesRatesStagesAndTaps) {
    CHAD937XTxtFile file;
    file.SetText(kProfile);
    file.ParseFile();
    const CHAD937XBBConfig& c = *file.GetConfig();
    // Values in kHz are scaled by 1000. With the FIR at ×1, the HB1 input equals the 122.88 MHz
    // input rate; HB1 ×2 gives 245.76 MHz into HB2, and HB2 ×2 gives the 491.52 MHz DAC rate.
    EXPECT_EQ(c.TxInputRate, 122880000u);
    EXPECT_EQ(c.TxHB1InputRate, 122880000u);
    EXPECT_EQ(c.TxHB2InputRate, 245760000u);
    EXPECT_EQ(c.DACRate, 491520000u);
    EXPECT_EQ(c.TxDACCorner, 100000000u);
    EXPECT_EQ(c.TxBBFCorner, 50000000u);
    EXPECT_EQ(c.TxValid, 1);
    // The FIR code for interpolation 1 is 1, while HB factors are stored as the ratio itself.
    EXPECT_EQ(c.TxFIRCode, 1);
    EXPECT_EQ(c.TxHB1Factor, 2);
    EXPECT_EQ(c.TxHB2Factor, 2);
    ASSERT_EQ(c.TxFIRTapCount, 3);
    EXPECT_EQ(c.GetTxFIRTaps()[1], 20330);

    EXPECT_EQ(c.RxOutputRate, 122880000u);
    // Receive rates run back from the 122.88 MHz output. FIR decimation 2 gives 245.76 MHz at its
    // input, HB1 by 1 leaves that unchanged, and Dec5 by 5 gives 1228.8 MHz at the ADC.
    EXPECT_EQ(c.RxFIRInputRate, 245760000u);
    EXPECT_EQ(c.RxHB1InputRate, 245760000u);
    EXPECT_EQ(c.ADCRate, 1228800000u);
    EXPECT_EQ(c.RxBBFCorner, 100000000u);
    EXPECT_EQ(c.RxValid, 1);
    EXPECT_EQ(c.RxFIRCode, 2);
    // A bypassed HB1 (decimation 1) is stored as factor 0, and Dec5 by 5 with enHighRejDec5=1 is
    // stored as mode 5.
    EXPECT_EQ(c.RxHB1Factor, 0);
    EXPECT_EQ(c.RxDec5Mode, 5);
    // The blank line is skipped; 40000 keeps its low 16 bits; the <obs> taps are not read.
    ASSERT_EQ(c.RxFIRTapCount, 4);
    const std::vector<std::int16_t> rxTaps(c.GetRxFIRTaps(), c.GetRxFIRTaps() + 4);
    // The second tap works out as 40000 − 65536 = −25536.
    EXPECT_EQ(rxTaps, (std::vector<std::int16_t>{-5, -25536, 32317, -26}));
}

// Each case changes one ratio and reads one derived field. FIR ratios 1, 2 and 4 map to codes 1, 2
// and 3; HB ratio 2 stays 2 and ratio 1 becomes 0. Dec5 by 5 becomes mode 5 or 4 by the
// high-rejection flag, or mode 0 when its decimation is 1.
TEST(CHAD937XTxtFile, CodesFollowTheRatios) {
    const struct {
        const char* from;
        const char* to;
        // Reads back the field under test, so one table covers fields of both directions.
        std::function<int(const CHAD937XBBConfig&)> field;
        int expected;
    } cases[] = {
        {"<txFirInterpolation=1>", "<txFirInterpolation=4>",
         [](const CHAD937XBBConfig& c) { return c.TxFIRCode; }, 3},
        {"<txFirInterpolation=1>", "<txFirInterpolation=2>",
         [](const CHAD937XBBConfig& c) { return c.TxFIRCode; }, 2},
        {"<thb1Interpolation=2>", "<thb1Interpolation=1>",
         [](const CHAD937XBBConfig& c) { return c.TxHB1Factor; }, 0},
        {"<thb2Interpolation=2>", "<thb2Interpolation=1>",
         [](const CHAD937XBBConfig& c) { return c.TxHB2Factor; }, 0},
        {"<rxFirDecimation=2>", "<rxFirDecimation=4>",
         [](const CHAD937XBBConfig& c) { return c.RxFIRCode; }, 3},
        {"<rhb1Decimation=1>", "<rhb1Decimation=2>",
         [](const CHAD937XBBConfig& c) { return c.RxHB1Factor; }, 2},
        {"<enHighRejDec5=1>", "<enHighRejDec5=0>",
         [](const CHAD937XBBConfig& c) { return c.RxDec5Mode; }, 4},
        {"<rxDec5Decimation=5>", "<rxDec5Decimation=1>",
         [](const CHAD937XBBConfig& c) { return c.RxDec5Mode; }, 0},
    };
    for (const auto& c : cases) {
        CHAD937XTxtFile file;
        // The rest of the profile stays valid, so ParseFile must succeed; a throw here fails the
        // test.
        file.SetText(Replace(kProfile, c.from, c.to));
        file.ParseFile();
        EXPECT_EQ(c.field(*file.GetConfig()), c.expected) << c.to;
    }
}

// Each case breaks one item of the valid profile and expects its own message. A renamed key gives
// a "finding" message, and a value that is not a number gives a "parsing" message. A ratio outside
// the accepted set gives an "invalid" message. A kHz value outside 32-bit Hz, a zero rate, or a
// rate product above 4294967295 Hz gives the range and zero messages.
TEST(CHAD937XTxtFile, EachFaultHasItsMessage) {
    const struct {
        // Where the text occurs twice, as iqRate_kHz=122880 does in both sections, the pattern
        // takes in the start of the next line so that its first match falls in the intended
        // section: "<txDac" picks transmit and "<rxBbf" picks receive.
        const char* from;
        // A tap count above the lines present (num=4 with three taps, num=5 with four) reaches
        // "</filter>" where a tap should be. That is reported with the same taps parsing message
        // as a malformed tap.
        const char* to;
        // Worked range numbers: 4294967 kHz is 4294967000 Hz and fits, while 4294968 kHz does not.
        // 1073742 kHz × 4 = 4294968000 Hz at the DAC and 429497 kHz × 10 = 4294970000 Hz at the
        // ADC both exceed 4294967295.
        const char* message;
    } cases[] = {
        {"<tx>", "<tX>", "Error finding Tx configuration in file."},
        {"</tx>", "</tX>", "Error finding Tx configuration in file."},
        {"txFirInterpolation=", "txFirInterp=", "Error finding Tx FIR interpolation rate in file."},
        {"txFirInterpolation=1", "txFirInterpolation=x",
         "Error parsing Tx FIR interpolation rate in file."},
        {"thb1Interpolation=", "thb1=", "Error finding Tx HB1 interpolation rate in file."},
        {"thb1Interpolation=2", "thb1Interpolation=>",
         "Error parsing Tx HB1 interpolation rate in file."},
        {"thb2Interpolation=", "thb2=", "Error finding Tx HB2 interpolation rate in file."},
        {"thb2Interpolation=2",
         "thb2Interpolation=", "Error parsing Tx HB2 interpolation rate in file."},
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate=122880>\n  <txDac",
         "Error finding Tx input sample rate in file."},
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=?>\n  <txDac",
         "Error parsing Tx input sample rate in file."},
        {"txDac3dBCorner_kHz=", "txDacCorner=", "Error finding Tx DAC 3dB frequency in file."},
        {"txDac3dBCorner_kHz=100000", "txDac3dBCorner_kHz=a",
         "Error parsing Tx DAC 3dB frequency in file."},
        {"txBbf3dBCorner_kHz=", "txBbfCorner=", "Error finding Tx BBF 3dB frequency in file."},
        {"txBbf3dBCorner_kHz=50000",
         "txBbf3dBCorner_kHz=", "Error parsing Tx BBF 3dB frequency in file."},
        // "num=" alone is not enough: the section must hold a FIR filter.
        {"<filter FIR gain=6 num=3>", "<filter IIR gain=6 num=3>",
         "Error finding Tx FIR filter in file."},
        {"<filter FIR gain=6 num=3>", "<filter FIR gain=6 n=3>",
         "Error finding the number of Tx FIR filter taps in file."},
        {"<filter FIR gain=6 num=3>", "<filter FIR gain=6 num=three>",
         "Error parsing the number of Tx FIR filter taps in file."},
        {"<filter FIR gain=6 num=3>", "<filter FIR gain=6 num=4>",
         "Error parsing the Tx FIR filter taps in file."},
        {"  -86\n  20330", "  -86\n  x20330", "Error parsing the Tx FIR filter taps in file."},
        {"<rx>", "<Rx>", "Error finding Rx configuration in file."},
        {"rxFirDecimation=2", "rxFirDec=2", "Error finding Rx FIR decimation rate in file."},
        {"rxFirDecimation=2", "rxFirDecimation=-", "Error parsing Rx FIR decimation rate in file."},
        {"rhb1Decimation=", "rhb1=", "Error finding Rx HB1 decimation rate in file."},
        {"rhb1Decimation=1", "rhb1Decimation=z", "Error parsing Rx HB1 decimation rate in file."},
        {"rxDec5Decimation=", "rxDec5=", "Error finding Rx Dec5 decimation rate in file."},
        {"rxDec5Decimation=5", "rxDec5Decimation=q",
         "Error parsing Rx Dec5 decimation rate in file."},
        {"enHighRejDec5=", "enHighRej=", "Error finding Rx high reject Dec5 enable in file."},
        {"enHighRejDec5=1", "enHighRejDec5=y", "Error parsing Rx high reject Dec5 enable in file."},
        {"<iqRate_kHz=122880>\n  <rxBbf", "<iqRate=122880>\n  <rxBbf",
         "Error finding Rx output sample rate in file."},
        {"<iqRate_kHz=122880>\n  <rxBbf", "<iqRate_kHz=>\n  <rxBbf",
         "Error parsing Rx output sample rate in file."},
        {"rxBbf3dBCorner_kHz=", "rxBbfCorner=", "Error finding Rx bandwidth in file."},
        {"rxBbf3dBCorner_kHz=100000", "rxBbf3dBCorner_kHz=k",
         "Error parsing Rx bandwidth in file."},
        {"<filter FIR gain=-6 num=4>", "<filter gain=-6 num=4>",
         "Error finding Rx FIR filter in file."},
        {"<filter FIR gain=-6 num=4>", "<filter FIR gain=-6>",
         "Error finding the number of Rx FIR filter taps in file."},
        {"<filter FIR gain=-6 num=4>", "<filter FIR gain=-6 num=-4>",
         "Error parsing the number of Rx FIR filter taps in file."},
        {"<filter FIR gain=-6 num=4>", "<filter FIR gain=-6 num=5>",
         "Error parsing the Rx FIR filter taps in file."},
        {"<txFirInterpolation=1>", "<txFirInterpolation=3>",
         "The Tx FIR interpolation value is invalid."},
        {"<thb1Interpolation=2>", "<thb1Interpolation=0>",
         "The Tx HB1 interpolation value is invalid."},
        {"<thb2Interpolation=2>", "<thb2Interpolation=4>",
         "The Tx HB2 interpolation value is invalid."},
        {"<rxFirDecimation=2>", "<rxFirDecimation=8>", "The Rx FIR decimation value is invalid."},
        {"<rhb1Decimation=1>", "<rhb1Decimation=3>", "The Rx HB1 decimation value is invalid."},
        {"<rxDec5Decimation=5>", "<rxDec5Decimation=4>",
         "The Rx Dec5 decimation value is invalid."},
        // A value that does not fit 32 bits in Hz, or a negative one, is refused, not wrapped
        // (4294968 kHz would have become 704 Hz).
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=4294968>\n  <txDac",
         "The Tx input sample rate in file is out of range (0 to 4294967 kHz)."},
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=-1>\n  <txDac",
         "The Tx input sample rate in file is out of range (0 to 4294967 kHz)."},
        {"txDac3dBCorner_kHz=100000", "txDac3dBCorner_kHz=99999999999999999999",
         "The Tx DAC 3dB frequency in file is out of range (0 to 4294967 kHz)."},
        {"txBbf3dBCorner_kHz=50000", "txBbf3dBCorner_kHz=5000000",
         "The Tx BBF 3dB frequency in file is out of range (0 to 4294967 kHz)."},
        {"<iqRate_kHz=122880>\n  <rxBbf", "<iqRate_kHz=4294968>\n  <rxBbf",
         "The Rx output sample rate in file is out of range (0 to 4294967 kHz)."},
        {"rxBbf3dBCorner_kHz=100000", "rxBbf3dBCorner_kHz=-100000",
         "The Rx bandwidth in file is out of range (0 to 4294967 kHz)."},
        // A zero rate has no response grid.
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=0>\n  <txDac",
         "The Tx input sample rate in file is zero."},
        {"<iqRate_kHz=122880>\n  <rxBbf", "<iqRate_kHz=0>\n  <rxBbf",
         "The Rx output sample rate in file is zero."},
        // The input rate fits, its product with the stage ratios does not: x4 for the DAC and
        // x10 for the ADC here.
        {"<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=1073742>\n  <txDac",
         "The Tx DAC rate (input rate times the interpolation) exceeds 4294967295 Hz."},
        {"<iqRate_kHz=122880>\n  <rxBbf", "<iqRate_kHz=429497>\n  <rxBbf",
         "The Rx ADC rate (output rate times the decimation) exceeds 4294967295 Hz."},
    };
    // Each comparison carries the case's replacement text, so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(Replace(kProfile, c.from, c.to)), c.message) << c.to;
}

// The second text differs in two places: the 1000 kHz input rate shows which parse stored the
// rate, and the HB1 ratio 7 makes that parse throw. The same object is reused, so the second parse
// writes into the first one's config. TxHB1Factor therefore still holds the 2 from the first
// parse.
TEST(CHAD937XTxtFile, InvalidCodeKeepsThePreviousParse) {
    CHAD937XTxtFile file;
    file.SetText(kProfile);
    file.ParseFile();
    file.SetText(Replace(Replace(kProfile, "<thb1Interpolation=2>", "<thb1Interpolation=7>"),
                         "<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=1000>\n  <txDac"));
    EXPECT_THROW(file.ParseFile(), CHError);
    // The rates of the failing step are stored, the invalid factor is not.
    EXPECT_EQ(file.GetConfig()->TxInputRate, 1000000u);
    EXPECT_EQ(file.GetConfig()->TxHB1Factor, 2);
}

// At the top of the range, 1073741 kHz is 1073741000 Hz, and × 4 gives 4294964000 Hz, 3295 Hz
// under the limit. The BBF corner of 4294967 kHz scales to 4294967000 Hz, so the largest accepted
// values come through without rounding.
TEST(CHAD937XTxtFile, RatesAtTheTopOfTheRangeAreExact) {
    CHAD937XTxtFile file;
    file.SetText(Replace(
        Replace(kProfile, "<iqRate_kHz=122880>\n  <txDac", "<iqRate_kHz=1073741>\n  <txDac"),
        "txBbf3dBCorner_kHz=50000", "txBbf3dBCorner_kHz=4294967"));
    file.ParseFile();
    EXPECT_EQ(file.GetConfig()->TxInputRate, 1073741000u);
    EXPECT_EQ(file.GetConfig()->DACRate, 4294964000u);
    EXPECT_EQ(file.GetConfig()->TxBBFCorner, 4294967000u);
}

// With num=0, the three tap lines that still follow are not read as taps and raise no error. The
// taps pointer is null, and the receive FIR keeps its four taps.
TEST(CHAD937XTxtFile, AFIRWithoutTapsParses) {
    // "num=0": no taps, the FIR ratio still sets the rates (the response skips the stage).
    CHAD937XTxtFile file;
    file.SetText(Replace(kProfile, "<filter FIR gain=6 num=3>", "<filter FIR gain=6 num=0>"));
    file.ParseFile();
    const CHAD937XBBConfig& c = *file.GetConfig();
    EXPECT_EQ(c.TxFIRTapCount, 0);
    EXPECT_EQ(c.GetTxFIRTaps(), nullptr);
    EXPECT_EQ(c.TxFIRCode, 1);
    EXPECT_EQ(c.TxValid, 1);
    EXPECT_EQ(c.RxFIRTapCount, 4);
}

TEST(CHAD937XTxtFile, AFailedParseClearsBothValidFlags) {
    // Failures before, between and after the two directions' steps.
    const std::pair<const char*, const char*> faults[] = {
        {"<tx>", "<tX>"},
        {"<rx>", "<Rx>"},
        {"<rxDec5Decimation=5>", "<rxDec5Decimation=4>"},
    };
    // Each failing text is parsed on an object whose previous parse set both flags, as the sum
    // check confirms. The zeros afterwards therefore show that a failed parse clears flags set
    // earlier, not just that they kept their defaults.
    for (const auto& [from, to] : faults) {
        CHAD937XTxtFile file;
        file.SetText(kProfile);
        file.ParseFile();
        ASSERT_EQ(file.GetConfig()->TxValid + file.GetConfig()->RxValid, 2);
        file.SetText(Replace(kProfile, from, to));
        EXPECT_THROW(file.ParseFile(), CHError) << to;
        EXPECT_EQ(file.GetConfig()->TxValid, 0) << to;
        EXPECT_EQ(file.GetConfig()->RxValid, 0) << to;
    }
}

TEST(CHAD937XTxtFile, EmptyAndMissingTexts) {
    CHAD937XTxtFile file;
    EXPECT_EQ(ParseError(""), "no error");
    // A new object that was never given text or a file throws from ParseFile.
    try {
        file.ParseFile();
        FAIL();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "No data to parse in txt file.");
    }
    try {
        // SetFileName rejects a null name at once, with a call stack naming SetFileName itself.
        file.SetFileName(nullptr);
        FAIL();
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Null pointer to file name.");
        EXPECT_EQ(e.GetCallStack(), "CHAD937XTxtFile::SetFileName\n");
    }
}

// Each kind of path must throw from ReadFile itself with its own message. The folder under the
// temporary directory is removed at the end.
TEST(CHAD937XTxtFile, ReadFileReportsMissingEmptyNonRegularAndOversizeFiles) {
    const auto folder = std::filesystem::temp_directory_path() / "chad937x_read_test";
    std::filesystem::create_directories(folder);
    const std::string empty = (folder / "empty.txt").string();
    std::ofstream(empty).close();
    const std::string missing = (folder / "missing.txt").string();
    const std::string fifo = (folder / "fifo.txt").string();
    // A FIFO left by an earlier run would make mkfifo fail, so any old one is removed first.
    std::filesystem::remove(fifo);
    // Without a writer, opening this FIFO for reading would block, so the test can only finish if
    // the file type is checked before the file is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file one byte beyond the bound: no disk space, and no reader may load it.
    const std::string large = (folder / "large.txt").string();
    std::ofstream(large).close();
    // The bound in the expected message is 16777216 bytes, so this file is 16777217 bytes long;
    // resize_file extends it without writing any data.
    std::filesystem::resize_file(large, CHAD937XTxtFile::kMaxFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Error opening AD937x txt file \"" + missing + "\": No such file or directory."},
        {empty, "Empty txtfile."},
        {folder.string(),
         "Error opening AD937x txt file \"" + folder.string() + "\": Is a directory."},
        // Streams, devices and oversize files are refused before anything is read.
        {"/dev/zero", "The AD937x txt file \"/dev/zero\" is not a regular file (a device, FIFO "
                      "or socket); it is not read."},
        {fifo, "The AD937x txt file \"" + fifo +
                   "\" is not a regular file (a device, FIFO or socket); it is not read."},
        {large, "The AD937x txt file \"" + large + "\" is too large: 16777217 bytes, at most " +
                    "16777216 are read."},
    };
    for (const auto& [path, message] : cases) {
        CHAD937XTxtFile file;
        file.SetFileName(path.c_str());
        try {
            file.ReadFile();
            // Reaching here means ReadFile accepted the path. ADD_FAILURE records it and the loop
            // goes on to the next case.
            ADD_FAILURE() << path;
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage(), message);
            EXPECT_EQ(e.GetCallStack(), "CHAD937XTxtFile::ReadFile\n");
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(CHAD937XTxtFile, CrLfLineEndsAreAccepted) {
    std::string crlf;
    // Every newline gets a carriage return before it, including the blank line among the receive
    // taps. Unchanged tap counts show that the carriage return disturbs no key, number or
    // blank-line skip.
    for (const char ch : kProfile) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    CHAD937XTxtFile file;
    file.SetText(crlf);
    file.ParseFile();
    EXPECT_EQ(file.GetConfig()->RxFIRTapCount, 4);
    EXPECT_EQ(file.GetConfig()->TxFIRTapCount, 3);
}

TEST(CHAD937XTxtFile, EveryCorpusProfileLoads) {
    const std::filesystem::path folder = std::filesystem::path(ZIRAZAR_CORPUS_DIR) / "ad937x";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "corpus absent: " << folder;
    int files = 0;
    // Every corpus profile must load with both directions valid, taps in both FIRs, and converter
    // rates that are whole multiples of the baseband rates. The count of 7 catches files that go
    // missing or are added.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        CHAD937XTxtFile file;
        file.SetFileName(entry.path().string().c_str());
        file.ReadFile();
        file.ParseFile();
        const CHAD937XBBConfig& c = *file.GetConfig();
        EXPECT_EQ(c.TxValid, 1) << entry.path();
        EXPECT_EQ(c.RxValid, 1);
        EXPECT_GT(c.TxFIRTapCount, 0);
        EXPECT_GT(c.RxFIRTapCount, 0);
        EXPECT_EQ(c.DACRate % c.TxInputRate, 0u);
        EXPECT_EQ(c.ADCRate % c.RxOutputRate, 0u);
        ++files;
    }
    EXPECT_EQ(files, 7);

    // One profile is checked field by field: 30.72 MHz × 4 × 2 × 5 = 1228.8 MHz at the ADC,
    // matching FIR code 3, HB1 factor 2 and Dec5 mode 5.
    CHAD937XTxtFile rx20;
    rx20.SetFileName(
        (folder / "analogdevicesinc__iio-oscilloscope__profile_TxBW100_ORxBW100_RxBW20.txt")
            .string()
            .c_str());
    rx20.ReadFile();
    rx20.ParseFile();
    const CHAD937XBBConfig& c = *rx20.GetConfig();
    EXPECT_EQ(c.RxOutputRate, 30720000u);
    EXPECT_EQ(c.RxFIRCode, 3);
    EXPECT_EQ(c.RxHB1Factor, 2);
    EXPECT_EQ(c.RxDec5Mode, 5);
    EXPECT_EQ(c.ADCRate, 1228800000u);
    EXPECT_EQ(c.RxFIRTapCount, 72);
    EXPECT_EQ(c.TxFIRTapCount, 16);
    EXPECT_EQ(c.DACRate, 491520000u);
}

TEST(CHAD937XBBConfig, CopyFromAndTapSetters) {
    CHAD937XBBConfig source;
    source.ADCRate = 5;
    source.TxBBFCorner = 7;
    source.RxDec5Mode = 4;
    const std::int16_t taps[] = {1, 2, 3};
    source.SetTxFIRTaps(taps, 3);
    source.RxFIRTapCount = 2; // a count without taps is not copied
    CHAD937XBBConfig copy;
    // CopyFrom takes rates, modes and taps from the source. CopyFrom(nullptr) right after leaves
    // the copy as it was, as the values checked below show.
    copy.CopyFrom(&source);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.ADCRate, 5u);
    EXPECT_EQ(copy.TxBBFCorner, 7u);
    EXPECT_EQ(copy.RxDec5Mode, 4);
    EXPECT_EQ(copy.TxFIRTapCount, 3);
    EXPECT_EQ(copy.GetTxFIRTaps()[2], 3);
    // The source's count of 2 had no taps behind it, so the copy gets count 0 and a null pointer.
    EXPECT_EQ(copy.RxFIRTapCount, 0);
    EXPECT_EQ(copy.GetRxFIRTaps(), nullptr);

    // A null pointer with count 0 clears the taps; with a nonzero count, both setters throw, as
    // the cases below check.
    copy.SetTxFIRTaps(nullptr, 0);
    EXPECT_EQ(copy.TxFIRTapCount, 0);
    // Message and call stack are joined with "|" so one comparison checks both.
    const std::pair<std::function<void()>, std::string> errors[] = {
        {[&] { copy.SetRxFIRTaps(nullptr, 2); },
         "Null pointer to FIR receive tap coefficients.|CHAD937XBBConfig::SetRxFIRTaps\n"},
        {[&] { copy.SetTxFIRTaps(nullptr, 2); },
         "Null pointer to FIR transmit tap coefficients.|CHAD937XBBConfig::SetTxFIRTaps\n"},
    };
    for (const auto& [action, expected] : errors) {
        try {
            action();
            ADD_FAILURE();
        } catch (const CHError& e) {
            EXPECT_EQ(e.GetMessage() + "|" + e.GetCallStack(), expected);
        }
    }
    // Reset returns rates and tap counts to zero.
    copy.Reset();
    EXPECT_EQ(copy.ADCRate, 0u);
    EXPECT_EQ(copy.TxFIRTapCount, 0);
}

} // namespace
