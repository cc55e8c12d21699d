// The accept rules of the axes limits dialogs and their field texts.
#include "plot/CHAxesLimits.h"

#include <gtest/gtest.h>

namespace {

// Limits now in use: x 0..20 MHz, y -100..0 dB, both auto-scaled.
const CHAxesLimits kCurrent{0.0, 20e6, -100.0, 0.0, true, true};

// yMinOrPerDivision fills both yMin and yPerDivision, because the dialog mode decides which of the
// two Accept reads.
struct AcceptCase {
    const char* what;
    int toolbarKind;
    double xMin, xMax;
    bool xAuto;
    double yMax, yMinOrPerDivision;
    bool yAuto;
    CHAxesLimits expected;
};

// x is typed in MHz and multiplied by the 1e6 divisor. In mode 1, yMin is the maximum minus ten
// divisions: 10 - 10*5 = -40. A division of 0 is taken as 1, giving 0 - 10 = -10. A rejected x
// pair keeps the old 0..20e6. Kinds 2 and 3 leave x, including its auto-scale flag, untouched.
TEST(CHAxesLimitsDialogTest, AcceptTakesTheTypedValuesByTheRulesOfEachDialog) {
    const AcceptCase cases[] = {
        {"x and y as typed, times the divisors",
         0,
         2.0,
         5.0,
         false,
         -10.0,
         -60.0,
         false,
         {2e6, 5e6, -60.0, -10.0, false, false}},
        {"x minimum above maximum keeps the old x pair",
         0,
         5.0,
         2.0,
         false,
         2.0,
         5.0,
         false,
         {0.0, 20e6, 5.0, 2.0, false, false}},
        {"equal x ends keep the old x pair",
         0,
         3.0,
         3.0,
         true,
         0.0,
         -50.0,
         true,
         {0.0, 20e6, -50.0, 0.0, true, true}},
        {"mode 1: maximum less ten divisions, y fixed",
         1,
         1.0,
         4.0,
         true,
         10.0,
         5.0,
         true,
         {1e6, 4e6, -40.0, 10.0, true, false}},
        {"mode 1: a division of 0 counts as 1",
         1,
         1.0,
         4.0,
         false,
         0.0,
         0.0,
         false,
         {1e6, 4e6, -10.0, 0.0, false, false}},
        {"y dialog, manual: y limits taken, x untouched",
         2,
         7.0,
         9.0,
         false,
         -5.0,
         -95.0,
         false,
         {0.0, 20e6, -95.0, -5.0, true, false}},
        {"y dialog, auto: only the switch",
         2,
         7.0,
         9.0,
         false,
         -5.0,
         -95.0,
         true,
         {0.0, 20e6, -100.0, 0.0, true, true}},
        {"y dialog mode 1, manual",
         3,
         0.0,
         0.0,
         false,
         0.0,
         2.0,
         false,
         {0.0, 20e6, -20.0, 0.0, true, false}},
    };
    for (const AcceptCase& c : cases) {
        // MakeValues fills the fields from kCurrent, with x shown divided by 1e6 and y by 1.0. The
        // test then overwrites them as if the user had typed the case's values.
        CHAxesLimitsDialogValues typed =
            CHAxesLimitsDialog::MakeValues(kCurrent, 1e6, 1.0, c.toolbarKind);
        typed.xMin = c.xMin;
        typed.xMax = c.xMax;
        typed.xAutoScale = c.xAuto;
        typed.yMax = c.yMax;
        // Both y fields get the same value so the case works whichever mode the dialog uses.
        typed.yMin = c.yMinOrPerDivision;
        typed.yPerDivision = c.yMinOrPerDivision;
        typed.yAutoScale = c.yAuto;
        const CHAxesLimits result = CHAxesLimitsDialog::Accept(kCurrent, typed);
        EXPECT_DOUBLE_EQ(result.xMin, c.expected.xMin) << c.what;
        EXPECT_DOUBLE_EQ(result.xMax, c.expected.xMax) << c.what;
        EXPECT_DOUBLE_EQ(result.yMin, c.expected.yMin) << c.what;
        EXPECT_DOUBLE_EQ(result.yMax, c.expected.yMax) << c.what;
        EXPECT_EQ(result.xAutoScale, c.expected.xAutoScale) << c.what;
        EXPECT_EQ(result.yAutoScale, c.expected.yAutoScale) << c.what;
    }
}

// Kind 3 gives the y-only dialog in mode 1, where the 100 dB span is split over ten divisions of
// 10. Kind 0 gives the x and y dialog, with 20e6 Hz shown as 20.
TEST(CHAxesLimitsDialogTest, ValuesShowTheLimitsInTheUnitsOfTheTitles) {
    const CHAxesLimitsDialogValues y = CHAxesLimitsDialog::MakeValues(kCurrent, 1e6, 1.0, 3);
    EXPECT_FALSE(y.withXAxis);
    EXPECT_EQ(y.mode, 1);
    EXPECT_DOUBLE_EQ(y.yPerDivision, 10.0);
    const CHAxesLimitsDialogValues xy = CHAxesLimitsDialog::MakeValues(kCurrent, 1e6, 1.0, 0);
    EXPECT_TRUE(xy.withXAxis);
    EXPECT_EQ(xy.mode, 0);
    EXPECT_DOUBLE_EQ(xy.xMax, 20.0);
    // Fields are formatted with six decimals.
    EXPECT_EQ(CHAxesLimitsDialog::FormatField(xy.xMax), "20.000000");
    EXPECT_EQ(CHAxesLimitsDialog::FormatField(-0.5), "-0.500000");
}

// ParseField skips leading spaces and stops at the first character that cannot be part of the
// number, so "7 MHz" reads 7 and "1,5" reads 1. Text with no number returns false and leaves the
// value untouched, which the -99 sentinel checks.
TEST(CHAxesLimitsDialogTest, FieldsReadLikeScanf) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12.5", true, 12.5}, {"  -3", true, -3.0}, {"+4e6", true, 4e6},
                 {"7 MHz", true, 7.0}, {"", false, 0.0},     {"abc", false, 0.0},
                 {"  ", false, 0.0},   {"1,5", true, 1.0}};
    for (const auto& c : cases) {
        double value = -99.0;
        EXPECT_EQ(CHAxesLimitsDialog::ParseField(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99.0) << c.text;
    }
}

} // namespace
