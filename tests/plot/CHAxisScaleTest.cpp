/*
 * Checks CHAxisScale's text formatting: choosing an axis label's unit from the larger magnitude of
 * the two ends together with its divisor, single-value labels that use shorter unit names, and the
 * CHError raised for bad axis types and over-long titles. It also covers how many decimals a
 * series or a single value needs, and how times and numbers are written with a unit prefix. Each
 * test compares exact strings and divisors for fixed inputs.
 */
#include "plot/CHAxisScale.h"

#include "core/CHError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AxisLabelCase {
    int type;
    double min;
    double max;
    const char* label;
    double divisor;
};

// The unit follows the larger magnitude of min and max: -2e6..1e3 is judged by 2e6, giving MHz and
// divisor 1e6. Boundaries step at 1000: 999999 stays kHz, 999 m stays meters and 1000 becomes
// kilometers. Q and the dB and percent types keep divisor 1 at any size.
TEST(CHAxisScaleTest, AxisLabelPicksUnitFromLargerMagnitude) {
    const AxisLabelCase cases[] = {
        {PlotAxisFrequency, 0.0, 999.0, "Frequency (Hz)", 1.0},
        {PlotAxisFrequency, -2e6, 1e3, "Frequency (MHz)", 1e6},
        {PlotAxisFrequency, 0.0, 1e9, "Frequency (GHz)", 1e9},
        {PlotAxisFrequency, 0.0, 999999.0, "Frequency (kHz)", 1e3},
        {PlotAxisRelativeFreq, -5e3, 5e3, "Relative Freq (kHz)", 1e3},
        {PlotAxisTime, 0.0, 0.5, "Time (msec)", 1e-3},
        {PlotAxisTime, 0.0, 2e-10, "Time (psec)", 1e-12},
        {PlotAxisTime, 0.0, 1e-9, "Time (nsec)", 1e-9},
        {PlotAxisTime, 0.0, 2.0, "Time (sec)", 1.0},
        {PlotAxisGroupDelay, 0.0, 5e-6, "Group Delay (microsec)", 1e-6},
        {PlotAxisLength, 0.0, 5e-4, "Length (micrometers)", 1e-6},
        {PlotAxisLength, 0.0, 5e-3, "Length (millimeters)", 1e-3},
        {PlotAxisLength, 0.0, 0.5, "Length (centimeters)", 1e-2},
        {PlotAxisLength, 0.0, 999.0, "Length (meters)", 1.0},
        {PlotAxisLength, 0.0, 1000.0, "Length (kilometers)", 1e3},
        {PlotAxisRange, -1000.0, 10.0, "Range (kilometers)", 1e3},
        {PlotAxisRange, 0.0, 999.0, "Range (meters)", 1.0},
        {PlotAxisMagnitudeDb, -100.0, 0.0, "Magnitude (dB)", 1.0},
        {PlotAxisEvmPercent, 0.0, 5.0, "EVM (%)", 1.0},
        {PlotAxisPercentTime, 0.0, 5.0, "Percent Time (%)", 1.0},
        {PlotAxisPowerAboveAverageDb, 0.0, 5.0, "Power Above Average (dB)", 1.0},
        {PlotAxisQ, 0.0, 1e9, "Q", 1.0},
    };
    for (const AxisLabelCase& c : cases) {
        std::string label;
        double divisor = 0.0;
        CHAxisScale::MakeAxisLabel(c.type, c.min, c.max, label, divisor);
        EXPECT_EQ(label, c.label) << "type " << c.type << " max " << c.max;
        // Exact comparison is used because each divisor is a power of ten that the code is
        // expected to return exactly.
        EXPECT_EQ(divisor, c.divisor) << c.label;
    }
}

// Single-value labels use short unit names (microns, km, m). Relative frequency is refused here
// although MakeAxisLabel accepts it. The call stack must name the function that threw.
TEST(CHAxisScaleTest, SingleValueLabelsUseShortUnitsAndRejectRelativeFrequency) {
    std::string label;
    double divisor = 0.0;
    CHAxisScale::MakeLabel(PlotAxisLength, 5e-4, label, divisor);
    EXPECT_EQ(label, "Length (microns)");
    CHAxisScale::MakeLabel(PlotAxisLength, -2500.0, label, divisor);
    EXPECT_EQ(label, "Length (km)");
    EXPECT_EQ(divisor, 1e3);
    CHAxisScale::MakeLabel(PlotAxisRange, 20.0, label, divisor);
    EXPECT_EQ(label, "Range (m)");
    CHAxisScale::MakeLabel(PlotAxisFrequency, 30.72e6, label, divisor);
    EXPECT_EQ(label, "Frequency (MHz)");

    try {
        CHAxisScale::MakeLabel(PlotAxisRelativeFreq, 1.0, label, divisor);
        // Reached only if MakeLabel did not throw.
        FAIL() << "type 3 accepted";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid axis type.");
        EXPECT_NE(e.GetCallStack().find("CHAxisScale::MakeLabel"), std::string::npos);
    }
    try {
        CHAxisScale::MakeAxisLabel(20, 0.0, 1.0, label, divisor);
        FAIL() << "type 20 accepted";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid axis type.");
        EXPECT_NE(e.GetCallStack().find("CHAxisScale::MakeAxisLabel"), std::string::npos);
    }
    // Negative types are rejected like those past the end.
    EXPECT_THROW(CHAxisScale::MakeAxisLabel(-1, 0.0, 1.0, label, divisor), CHError);
}

// The cut keeps the space before the parenthesis, and a title with no parenthesis comes back
// whole. 63 characters is the longest title accepted; 64 throws.
TEST(CHAxisScaleTest, StripUnitsCutsBeforeTheParenthesis) {
    EXPECT_EQ(CHAxisScale::StripUnitsFromText("Magnitude (dB)"), "Magnitude ");
    EXPECT_EQ(CHAxisScale::StripUnitsFromText("Real"), "Real");
    EXPECT_EQ(CHAxisScale::StripUnitsFromText(std::string(63, 'a')), std::string(63, 'a'));
    try {
        CHAxisScale::StripUnitsFromText(std::string(64, 'a'));
        FAIL() << "a 64-character title fits";
    } catch (const CHError& e) {
        EXPECT_EQ(e.GetMessage(), "Error copying string.");
    }
}

// Decimals needed for n evenly spaced values from a to b, with step (b-a)/(n-1). For example,
// -3..-1 over 11 values steps 0.2, needing 1 decimal; 0..61.44 over 6 values steps 12.288, needing
// 3. Steps that never end stop at 6 decimals, and with n of 1 only a is looked at.
TEST(CHAxisScaleTest, DecimalsForSeriesAndValue) {
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(-100.0, 0.0, 11), 0);
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(-3.0, -1.0, 11), 1); // -3, -2.8, ...
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(0.0, 1.0, 11), 1);
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(0.0, 0.25, 2), 2);
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(0.0, 61.44, 6), 3); // 12.288, 24.576, ...
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(0.0, 1.0, 4), 6);   // thirds never end
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(7.5, 99.0, 1), 1);  // only a counts
    EXPECT_EQ(CHAxisScale::DecimalsForSeries(1e6, 2e6, 3), 0);

    // 1.23456 gives 4 decimals, not 5, matching the "1.2346 msec" that FormatTime prints below;
    // 1e-6 gives 0.
    EXPECT_EQ(CHAxisScale::DecimalsForValue(0.0), 0);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(1e-6), 0);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(2.5), 1);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(0.05), 2);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(30.72), 2);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(1.23456), 4);
    EXPECT_EQ(CHAxisScale::DecimalsForValue(-1500.0), 0);
}

// micro holds the bytes that both functions use for the micro unit. Values under a picosecond stay
// in psec (3e-13 prints 0.3 psec), zero prints "0.0 sec", and FormatWithPrefix writes zero with
// the p prefix and 42 with an empty prefix.
TEST(CHAxisScaleTest, FormatTimeAndPrefix) {
    const std::string micro = "\xC2\xB5";
    EXPECT_EQ(CHAxisScale::FormatTime(2.5e-9), "2.5 nsec");
    EXPECT_EQ(CHAxisScale::FormatTime(0.0), "0.0 sec");
    EXPECT_EQ(CHAxisScale::FormatTime(1.23456e-3), "1.2346 msec");
    EXPECT_EQ(CHAxisScale::FormatTime(-20e-6), "-20 " + micro + "sec");
    EXPECT_EQ(CHAxisScale::FormatTime(3e-13), "0.3 psec");
    EXPECT_EQ(CHAxisScale::FormatTime(12.0), "12 sec");
    EXPECT_EQ(CHAxisScale::FormatWithPrefix(30720000.0), "30.72 M");
    EXPECT_EQ(CHAxisScale::FormatWithPrefix(0.0), "0 p");
    EXPECT_EQ(CHAxisScale::FormatWithPrefix(5e-6), "5 " + micro);
    EXPECT_EQ(CHAxisScale::FormatWithPrefix(42.0), "42 ");
    EXPECT_EQ(CHAxisScale::FormatWithPrefix(2.4e9), "2.4 G");
}

} // namespace
