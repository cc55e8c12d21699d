/*
 * Tests CHBBConfigText::AD936XLines, which turns an AD936X configuration into rows, each with a
 * row number, a column, text and a warning flag. LineY and PlainText, which place and print those
 * rows, are tested too. Most cases start from Lte20Config, change one field and find the row they
 * care about with FindLine. Warnings come from rate and bandwidth limits that allow 1 Hz of slack,
 * from CHAD936XLoadingRules for FIR rows and clocking, and from the chosen device. One test also
 * checks that rates keep a decimal point under a comma locale.
 */
#include "config_window/CHBBConfigText.h"
#include "models/ad936x/CHAD936XLoadingRules.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Returns the first row with that row number, or nullptr; row numbers have gaps (1 and 9 are
// separators), so an index into the vector would not match them.
const CHBBConfigTextLine* FindLine(const std::vector<CHBBConfigTextLine>& lines, int k) {
    for (const CHBBConfigTextLine& line : lines)
        if (line.line == k) return &line;
    return nullptr;
}

// A 30.72 Msps chain well inside every limit.
CHAD936XBBConfig Lte20Config() {
    // Each Tx stage doubles the rate: 30.72 to 61.44 to 122.88 to 245.76 MHz. HB3 is bypassed, so
    // the DAC runs at the T2 rate. The Rx side halves 491.52 MHz four times back to 30.72 MHz.
    CHAD936XBBConfig c;
    c.BBPLLRate = 983040000;
    c.TxInputRate = 30720000, c.TFRate = 61440000, c.T1Rate = 122880000;
    c.T2Rate = 245760000, c.DACRate = 245760000;
    c.TxFIRFactor = 2, c.TxHB1Factor = 2, c.TxHB2Factor = 2, c.TxHB3Factor = 0;
    c.TxFIRTapCount = 128;
    // The cutoff shown is half the bandwidth: 19365438 / 2 = 9682719 Hz, printed as 9.682719 MHz.
    c.TxBandwidth = 19365438;
    c.RxBandwidth = 19365514;
    c.ADCRate = 491520000, c.R2Rate = 245760000, c.R1Rate = 122880000;
    c.RFRate = 61440000, c.RxOutputRate = 30720000;
    c.RxHB3Factor = 2, c.RxHB2Factor = 2, c.RxHB1Factor = 2, c.RxFIRFactor = 2;
    c.RxFIRTapCount = 128;
    c.RxFIRGain = -6;
    return c;
}

TEST(CHBBConfigText, AD936XLinesOfAChainInsideItsLimits) {
    const std::vector<CHBBConfigTextLine> lines = CHBBConfigText::AD936XLines(Lte20Config());
    // Rate rows sit at column 5 and stage rows at column 25.
    const std::vector<CHBBConfigTextLine> expected = {
        {0, 5, "Baseband PLL = 983.040000 MHz", false},
        {2, 5, "Tx input = 30.720000 Msps", false},
        {3, 25, "FIR 128 taps, interpolate by 2, gain 0 dB", false},
        {4, 25, "HB1 interpolate by 2", false},
        {5, 25, "HB2 interpolate by 2", false},
        {6, 25, "HB3 bypassed", false},
        {7, 5, "Tx DAC = 245.760000 Msps", false},
        {8, 5, "Tx analog cutoff = 9.682719 MHz, corner 13.555851 MHz", false},
        {10, 5, "Rx analog cutoff = 9.682757 MHz, corner 12.049646 MHz", false},
        {11, 5, "Rx ADC = 491.520000 Msps", false},
        {12, 25, "HB3 decimate by 2", false},
        {13, 25, "HB2 decimate by 2", false},
        {14, 25, "HB1 decimate by 2", false},
        {15, 25, "FIR 128 taps, decimate by 2, gain -6 dB", false},
        {16, 5, "Rx output = 30.720000 Msps", false},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].line, expected[i].line);
        EXPECT_EQ(lines[i].x, expected[i].x);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].warning, expected[i].warning) << lines[i].text;
    }
}

TEST(CHBBConfigText, StageTextsForEveryValue) {
    struct Case {
        std::function<void(CHAD936XBBConfig&, int)> set;
        int line;
        std::vector<std::string> byValue; // values 0 to 5
    };
    const Case cases[] = {
        {[](CHAD936XBBConfig& c, int v) { c.TxFIRFactor = v; },
         3,
         {"FIR bypassed", "FIR 48 taps, no interpolation, gain 0 dB",
          "FIR 48 taps, interpolate by 2, gain 0 dB", "FIR unknown setting 3",
          "FIR 48 taps, interpolate by 4, gain 0 dB", "FIR unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.TxHB1Factor = v; },
         4,
         {"HB1 bypassed", "HB1 unknown setting 1", "HB1 interpolate by 2", "HB1 unknown setting 3",
          "HB1 unknown setting 4", "HB1 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.TxHB2Factor = v; },
         5,
         {"HB2 bypassed", "HB2 unknown setting 1", "HB2 interpolate by 2", "HB2 unknown setting 3",
          "HB2 unknown setting 4", "HB2 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.TxHB3Factor = v; },
         6,
         {"HB3 bypassed", "HB3 unknown setting 1", "HB3 interpolate by 2", "INT3 interpolate by 3",
          "HB3 unknown setting 4", "HB3 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.RxHB3Factor = v; },
         12,
         {"HB3 bypassed", "HB3 unknown setting 1", "HB3 decimate by 2", "INT3 decimate by 3",
          "HB3 unknown setting 4", "HB3 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.RxHB2Factor = v; },
         13,
         {"HB2 bypassed", "HB2 unknown setting 1", "HB2 decimate by 2", "HB2 unknown setting 3",
          "HB2 unknown setting 4", "HB2 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.RxHB1Factor = v; },
         14,
         {"HB1 bypassed", "HB1 unknown setting 1", "HB1 decimate by 2", "HB1 unknown setting 3",
          "HB1 unknown setting 4", "HB1 unknown setting 5"}},
        {[](CHAD936XBBConfig& c, int v) { c.RxFIRFactor = v; },
         15,
         {"FIR bypassed", "FIR 48 taps, no decimation, gain -6 dB",
          "FIR 48 taps, decimate by 2, gain -6 dB", "FIR unknown setting 3",
          "FIR 48 taps, decimate by 4, gain -6 dB", "FIR unknown setting 5"}},
    };
    for (const Case& c : cases) {
        for (int value = 0; value < static_cast<int>(c.byValue.size()); ++value) {
            CHAD936XBBConfig config = Lte20Config();
            // Both tap counts are set to 48 so every FIR text shows that count.
            config.TxFIRTapCount = config.RxFIRTapCount = 48;
            c.set(config, value);
            const std::vector<CHBBConfigTextLine> lines = CHBBConfigText::AD936XLines(config);
            const CHBBConfigTextLine* line = FindLine(lines, c.line);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text, c.byValue[static_cast<std::size_t>(value)]);
            EXPECT_EQ(line->x, CHBBConfigText::kStageX);
            // The driver refuses a FIR ratio other than 1, 2 or 4.
            const bool firRefused = (c.line == 3 || c.line == 15) && (value == 3 || value == 5);
            // Every other unknown setting gives text but no warning.
            EXPECT_EQ(line->warning, firRefused) << line->text;
        }
    }
    // A negative factor also takes the unknown-setting text.
    CHAD936XBBConfig negative = Lte20Config();
    negative.TxHB1Factor = -1;
    EXPECT_EQ(FindLine(CHBBConfigText::AD936XLines(negative), 4)->text, "HB1 unknown setting -1");
}

// Each limit accepts a value 1 Hz past it and flags one 2 Hz past it; for the PLL, 714999999 Hz
// passes and 714999998 Hz is flagged.
TEST(CHBBConfigText, LimitsAllowOneHertzOutside) {
    struct Case {
        const char* what;
        std::function<void(CHAD936XBBConfig&)> set;
        int line;
        bool warning;
    };
    // For bandwidths the cutoff is half the value: 1080000 gives 540 kHz, and 5 x 540 kHz = 2.7
    // MHz; 1000000 gives 5 x 500 kHz = 2.5 MHz, which is flagged. For Rx, 799998 gives 2.5 x
    // 399999 = 999997.5 Hz, 2.5 Hz short of 1 MHz.
    const Case cases[] = {
        {"PLL 1 Hz below", [](CHAD936XBBConfig& c) { c.BBPLLRate = 715000000 - 1; }, 0, false},
        {"PLL 2 Hz below", [](CHAD936XBBConfig& c) { c.BBPLLRate = 715000000 - 2; }, 0, true},
        {"PLL 1 Hz above", [](CHAD936XBBConfig& c) { c.BBPLLRate = 1430000000 + 1; }, 0, false},
        {"PLL 2 Hz above", [](CHAD936XBBConfig& c) { c.BBPLLRate = 1430000000 + 2; }, 0, true},
        // Lowest sample rate 520833.333... Hz: 520832 is 1.33 Hz below.
        {"Tx input lowest", [](CHAD936XBBConfig& c) { c.TxInputRate = 520833; }, 2, false},
        {"Tx input too low", [](CHAD936XBBConfig& c) { c.TxInputRate = 520832; }, 2, true},
        {"Tx input too high", [](CHAD936XBBConfig& c) { c.TxInputRate = 61440002; }, 2, true},
        {"Rx output too low", [](CHAD936XBBConfig& c) { c.RxOutputRate = 520832; }, 16, true},
        {"Rx output highest", [](CHAD936XBBConfig& c) { c.RxOutputRate = 61440001; }, 16, false},
        {"DAC lowest", [](CHAD936XBBConfig& c) { c.DACRate = 24999999; }, 7, false},
        {"DAC too high", [](CHAD936XBBConfig& c) { c.DACRate = 320000002; }, 7, true},
        {"ADC highest", [](CHAD936XBBConfig& c) { c.ADCRate = 640000001; }, 11, false},
        {"ADC too low", [](CHAD936XBBConfig& c) { c.ADCRate = 24999998; }, 11, true},
        // Tx: 1.6 x cutoff within 625 kHz..32 MHz and 5 x cutoff within 2.7..100 MHz.
        {"Tx 1 MHz fails the 5x rule", [](CHAD936XBBConfig& c) { c.TxBandwidth = 1000000; }, 8,
         true},
        {"Tx 5x at 2.7 MHz", [](CHAD936XBBConfig& c) { c.TxBandwidth = 1080000; }, 8, false},
        {"Tx 1.6x at 32 MHz", [](CHAD936XBBConfig& c) { c.TxBandwidth = 40000000; }, 8, false},
        {"Tx 1.6x above 32 MHz", [](CHAD936XBBConfig& c) { c.TxBandwidth = 40000004; }, 8, true},
        // Rx: 1.4 x cutoff within 200 kHz..39.2 MHz and 2.5 x cutoff within 1..70 MHz.
        {"Rx 2.5x at 1 MHz", [](CHAD936XBBConfig& c) { c.RxBandwidth = 800000; }, 10, false},
        {"Rx 2.5x below 1 MHz", [](CHAD936XBBConfig& c) { c.RxBandwidth = 799998; }, 10, true},
        {"Rx 1.4x at 39.2 MHz", [](CHAD936XBBConfig& c) { c.RxBandwidth = 56000000; }, 10, false},
        {"Rx 1.4x above 39.2 MHz", [](CHAD936XBBConfig& c) { c.RxBandwidth = 56000004; }, 10, true},
    };
    for (const Case& c : cases) {
        CHAD936XBBConfig config = Lte20Config();
        c.set(config);
        // The FIR lines follow the loading rules, which these rates move too (tested below);
        // a chain the driver cannot clock also marks the line it objects to.
        const bool driverRefuses = CHAD936XLoadingRules::ClockProblem(config, {}).has_value();
        for (const CHBBConfigTextLine& line : CHBBConfigText::AD936XLines(config)) {
            // FIR rows follow their own rules and are checked in the next test.
            if (line.line == 3 || line.line == 15) continue;
            if (!driverRefuses) {
                EXPECT_EQ(line.warning, line.line == c.line && c.warning)
                    << c.what << ": " << line.text;
            } else if (line.line == c.line && c.warning) {
                EXPECT_TRUE(line.warning) << c.what << ": " << line.text;
            }
        }
    }
}

TEST(CHBBConfigText, FIRLinesWarnWhereTheChipWouldNotLoadTheTaps) {
    struct Case {
        const char* what;
        std::function<void(CHAD936XBBConfig&)> set;
        bool txWarning;
        bool rxWarning;
    };
    // Returns a setter that captures count by value and sets both tap counts.
    const auto setTaps = [](int count) {
        return [count](CHAD936XBBConfig& c) { c.TxFIRTapCount = c.RxFIRTapCount = count; };
    };
    const Case cases[] = {
        {"LTE 20 as it is", [](CHAD936XBBConfig&) {}, false, false},
        {"100 taps", setTaps(100), true, true},
        {"200 taps", setTaps(200), true, true},
        {"8 taps", setTaps(8), true, true},
        // (491.52 / 2) / 61.44 x 16 = 64 taps at most.
        {"fast baseband", [](CHAD936XBBConfig& c) { c.TxInputRate = c.RxOutputRate = 61440000; },
         true, true},
        {"Tx without interpolation", [](CHAD936XBBConfig& c) { c.TxFIRFactor = 1; }, true, false},
        {"Tx gain -12", [](CHAD936XBBConfig& c) { c.TxFIRGain = -12; }, true, false},
        {"Rx gain -12", [](CHAD936XBBConfig& c) { c.RxFIRGain = -12; }, false, false},
        {"Rx gain 3", [](CHAD936XBBConfig& c) { c.RxFIRGain = 3; }, false, true},
    };
    for (const Case& c : cases) {
        CHAD936XBBConfig config = Lte20Config();
        c.set(config);
        const auto lines = CHBBConfigText::AD936XLines(config);
        EXPECT_EQ(FindLine(lines, 3)->warning, c.txWarning) << c.what;
        EXPECT_EQ(FindLine(lines, 15)->warning, c.rxWarning) << c.what;
    }
}

// Each case expects exactly one marked row, chosen by the clocking rules for that device: an RF
// rate too high marks Rx HB1 (row 14), a T2 rate too high marks Tx HB3 (row 6), and the CMOS case
// marks the Rx output.
TEST(CHBBConfigText, LinesTheDriverObjectsToAreMarked) {
    const struct {
        const char* what;
        std::function<void(CHAD936XBBConfig&)> set;
        CHAD936XDevice device;
        int line;
    } cases[] = {
        {"RF above 122.88 MHz", [](CHAD936XBBConfig& c) { c.RFRate = 122880001; }, {}, 14},
        {"T2 above 320 MHz", [](CHAD936XBBConfig& c) { c.T2Rate = 320000001; }, {}, 6},
        {"DAC a third of the ADC", [](CHAD936XBBConfig& c) { c.DACRate = 163840000; }, {}, 7},
        {"30.72 MS/s over CMOS on two channels",
         [](CHAD936XBBConfig& c) { c.RxOutputRate = 40960000; },
         {CHAD936XDeviceModel::kAD9363, CHAD936XDataPort::kCMOS},
         16},
    };
    for (const auto& c : cases) {
        CHAD936XBBConfig config = Lte20Config();
        // With zero taps the FIR rows stay unmarked in these cases, so the list holds only the
        // clocking warning.
        config.TxFIRTapCount = config.RxFIRTapCount = 0;
        c.set(config);
        std::vector<int> warned;
        for (const CHBBConfigTextLine& line : CHBBConfigText::AD936XLines(config, c.device))
            if (line.warning) warned.push_back(line.line);
        EXPECT_EQ(warned, std::vector<int>{c.line}) << c.what;
    }
    // Clocks derived from a sample rate say so, in the units that suit the rate.
    const auto derivedLine = [](std::uint32_t rateHz) {
        const auto lines = CHBBConfigText::AD936XLines(Lte20Config(), {}, rateHz);
        return FindLine(lines, 18) ? FindLine(lines, 18)->text : std::string();
    };
    EXPECT_EQ(derivedLine(541666), "clocks derived from 541.666 ksps as the driver does");
    EXPECT_EQ(derivedLine(30720000), "clocks derived from 30.72 Msps as the driver does");
    EXPECT_EQ(derivedLine(0), "");
}

TEST(CHBBConfigText, FIRLinesShowTheGainWithItsSign) {
    const struct {
        int txGain;
        int rxGain;
        const char* txText;
        const char* rxText;
    } cases[] = {
        {0, 6, "FIR 128 taps, interpolate by 2, gain 0 dB",
         "FIR 128 taps, decimate by 2, gain +6 dB"},
        {-6, -12, "FIR 128 taps, interpolate by 2, gain -6 dB",
         "FIR 128 taps, decimate by 2, gain -12 dB"},
    };
    for (const auto& c : cases) {
        CHAD936XBBConfig config = Lte20Config();
        config.TxFIRGain = c.txGain;
        config.RxFIRGain = c.rxGain;
        const auto lines = CHBBConfigText::AD936XLines(config);
        EXPECT_EQ(FindLine(lines, 3)->text, c.txText);
        EXPECT_EQ(FindLine(lines, 15)->text, c.rxText);
    }
}

// In a default-constructed config every rate is zero, so every rate and bandwidth row warns while
// the stage rows, having no limits, do not.
TEST(CHBBConfigText, ResetConfigurationWarnsOnEveryLimitedLine) {
    const CHAD936XBBConfig reset;
    std::vector<int> warned;
    for (const CHBBConfigTextLine& line : CHBBConfigText::AD936XLines(reset))
        if (line.warning) warned.push_back(line.line);
    EXPECT_EQ(warned, (std::vector<int>{0, 2, 7, 8, 10, 11, 16}));
    EXPECT_EQ(FindLine(CHBBConfigText::AD936XLines(reset), 0)->text, "Baseband PLL = 0.000000 MHz");
    EXPECT_EQ(FindLine(CHBBConfigText::AD936XLines(reset), 3)->text, "FIR bypassed");
}

// UseCommaLocale switches to a locale whose decimal mark is a comma, and the test is skipped if
// that locale cannot be built. The C locale is restored before the check so a failure does not
// leave it switched.
TEST(CHBBConfigText, RatesUseAPointInAnyLocale) {
    const auto folder = std::filesystem::temp_directory_path() / "zirazar_comma_locale_config";
    std::filesystem::create_directories(folder);
    if (!UseCommaLocale(folder)) GTEST_SKIP() << "no comma locale could be made with localedef";
    // Index 1 is the Tx input row, since the PLL row comes first.
    const std::string text = CHBBConfigText::AD936XLines(Lte20Config())[1].text;
    RestoreCLocale();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(text, "Tx input = 30.720000 Msps");
}

// LineY gives the row times the pitch for the font size, plus one pitch when a file name is shown:
// (16 + 1) x 20 = 340, and 3 x 14 = 42.
TEST(CHBBConfigText, LineRowsMoveDownBelowAFileName) {
    EXPECT_EQ(CHBBConfigText::LineY(0, false, 16), 0);
    EXPECT_EQ(CHBBConfigText::LineY(0, true, 16), 16);
    EXPECT_EQ(CHBBConfigText::LineY(16, true, 20), 340);
    EXPECT_EQ(CHBBConfigText::LineY(3, false, 14), 42);
    EXPECT_EQ(CHBBConfigText::LineY(3, false, 18), 54);
    // Sizes other than 14, 16, 18 and 20 use the pitch of 16.
    EXPECT_EQ(CHBBConfigText::LineY(2, false, 30), 32);
}

// PlainText keeps the name after the last slash or backslash, shifts each row down by one under
// that name, writes "" for missing rows, indents column-25 rows by four spaces and appends "  [out
// of range]" to warned rows.
TEST(CHBBConfigText, PlainTextLayout) {
    const std::vector<CHBBConfigTextLine> lines = {
        {0, 5, "Rate = 1.000000 MHz", false},
        {2, 25, "HB1 bypassed", false},
        {3, 5, "Low = 0.100000 Msps", true},
    };
    EXPECT_EQ(CHBBConfigText::PlainText("C:\\filters\\name.ftr", lines),
              (std::vector<std::string>{"name.ftr", "Rate = 1.000000 MHz", "", "    HB1 bypassed",
                                        "Low = 0.100000 Msps  [out of range]"}));
    // An empty path adds no name row, so row 0 comes first.
    EXPECT_EQ(CHBBConfigText::PlainText("", lines).front(), "Rate = 1.000000 MHz");
    // With no rows only the file name is left.
    EXPECT_EQ(CHBBConfigText::PlainText("/tmp/a.ftr", {}), std::vector<std::string>{"a.ftr"});
}

} // namespace
