// Auto-scale and layout of the plot engine: the rounding rules per axis type and log axes.
#include "plot/CWPlot2D.h"

#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CWPlot2DScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    // A plot of 700 x 500 with one set whose y spans yLo..yHi and x spans xLo..xHi.
    void StoreRange(double xLo, double xHi, double yLo, double yHi) {
        // Three points are stored: both ends and the middle of each range.
        const std::vector<double> x = {xLo, (xLo + xHi) / 2, xHi};
        const std::vector<double> y = {yLo, (yLo + yHi) / 2, yHi};
        plot.SetDatasetData(x.data(), y.data(), 3, 1);
        plot.clientRect = {0, 0, 700, 500};
    }

    CWPlot2D plot;
};

// A step of zero or less makes NiceLimits search for one; the searched steps are named in the
// comments of the cases.
struct LimitsCase {
    double min, max, step;
    double expectedMin, expectedMax;
};

// Each result spans ten steps: -93.2..-1.4 with step 10 widens to -100..0; for -120..5 the top is
// kept at 10, so -90 becomes the bottom; for 1..9 the limits 1..11 are moved down one step to
// 0..10.
TEST_F(CWPlot2DScaleTest, NiceLimitsMakesTenDivisions) {
    const LimitsCase cases[] = {
        {-93.2, -1.4, 10.0, -100.0, 0.0}, // dB with 10 dB divisions
        {-120.0, 5.0, 10.0, -90.0, 10.0}, // the lowest 30 dB fall outside
        {-3.0, -1.0, -1.0, -3.0, -1.0},   // searched step 0.2
        {-95.0, -5.0, 10.0, -100.0, 0.0}, // a dragged zoom band
        {-97.0, -12.0, 10.0, -110.0, -10.0}, {-2.0, 3.0, 0.5, -2.0, 3.0},
        {0.0, 0.7, -1.0, -0.08, 0.72},  // step 0.08
        {12.0, 17.0, -1.0, 12.0, 17.0}, // step 0.5
        {1.0, 9.0, 1.0, 0.0, 10.0},     // moved up one step to centre the data
        {-1.0, 1.0, -1.0, -1.0, 1.0},        {0.0, 180.0, -1.0, -20.0, 180.0},
    };
    for (const LimitsCase& c : cases) {
        double min = c.min, max = c.max;
        CWPlot2D::NiceLimits(min, max, c.step);
        EXPECT_NEAR(min, c.expectedMin, 1e-9) << c.min << ".." << c.max << " step " << c.step;
        EXPECT_NEAR(max, c.expectedMax, 1e-9) << c.min << ".." << c.max << " step " << c.step;
    }
}

// Only the finite end is asserted for each range: it is left unchanged.
TEST_F(CWPlot2DScaleTest, NiceLimitsLeavesNonFiniteRangesAlone) {
    double min = -INFINITY, max = 3.0;
    CWPlot2D::NiceLimits(min, max, -1.0);
    EXPECT_EQ(max, 3.0);
    min = 0.0;
    max = NAN;
    CWPlot2D::NiceLimits(min, max, 10.0);
    EXPECT_EQ(min, 0.0);
}

// With the ends at ±170 the range widens to the full -180..180; 0..90 becomes -20..180, which is
// ten steps of 20.
TEST_F(CWPlot2DScaleTest, PhaseLimits) {
    double min = -170.0, max = 170.0;
    CWPlot2D::NicePhaseLimits(min, max);
    EXPECT_EQ(min, -180.0);
    EXPECT_EQ(max, 180.0);
    min = 0.0;
    max = 90.0;
    CWPlot2D::NicePhaseLimits(min, max);
    EXPECT_NEAR(min, -20.0, 1e-9);
    EXPECT_NEAR(max, 180.0, 1e-9);
}

struct AutoScaleCase {
    int yType;
    double yLo, yHi;
    double expectedMin, expectedMax;
};

TEST_F(CWPlot2DScaleTest, AutoScaleByYAxisType) {
    const AutoScaleCase cases[] = {
        {PlotAxisMagnitudeDb, -93.2, -1.4, -100.0, 0.0},
        // Headroom above a pass band at 0 dB; the floor stays in view (15 dB steps rather than
        // a total clipped at -90 dB).
        {PlotAxisMagnitudeDb, -60.0, 0.0, -90.0, 10.0},
        {PlotAxisMagnitudeDbm, -120.0, 5.0, -135.0, 15.0},
        {PlotAxisMagnitudeDb, -3.0, -1.0, -3.0, -1.0},
        {PlotAxisPhaseDeg, -170.0, 170.0, -180.0, 180.0},
        {PlotAxisUnwrappedPhaseDeg, 0.0, 90.0, -20.0, 180.0},
        {PlotAxisEvmPercent, -2.0, 3.0, 0.0, 5.0},            // step 0.5, shifted to start at 0
        {PlotAxisEvmPercent, 1.0, 9.0, 0.0, 10.0},            // step 1
        {PlotAxisAmplitude, 0.013, 0.087, 0.008, 0.088},      // searched step 0.008
        {PlotAxisGroupDelay, 1.5e-7, 3.7e-7, 1.2e-7, 4.2e-7}, // rounded in ns (step 30)
        {PlotAxisGroupDelay, 1e-6, 1e-6, 0.99e-6, 1.01e-6},   // flat: 2% of the delay
    };
    for (const AutoScaleCase& c : cases) {
        plot.yAxisType = c.yType;
        StoreRange(0.0, 1.0, c.yLo, c.yHi);
        // ComputeLayout runs the autoscale, which rounds the y range by the rule for the y axis
        // type.
        plot.ComputeLayout();
        EXPECT_NEAR(plot.yMin, c.expectedMin, 1e-9) << "type " << c.yType << " " << c.yLo;
        EXPECT_NEAR(plot.yMax, c.expectedMax, 1e-9) << "type " << c.yType << " " << c.yHi;
    }
}

TEST_F(CWPlot2DScaleTest, FrequencyAxisKeepsTheDataExtremesAndSetsTheUnit) {
    plot.xAxisType = PlotAxisFrequency;
    plot.yAxisType = PlotAxisMagnitudeDb;
    StoreRange(1.25e6, 61.44e6, -50.0, 0.0);
    plot.ComputeLayout();
    EXPECT_EQ(plot.xMin, 1.25e6);
    EXPECT_EQ(plot.xMax, 61.44e6);
    EXPECT_EQ(plot.xAxisLabel, "Frequency (MHz)");
    EXPECT_EQ(plot.xUnitDivisor, 1e6);
    EXPECT_EQ(plot.yAxisLabel, "Magnitude (dB)");
    EXPECT_DOUBLE_EQ(plot.xPixelsPerUnit, 603.0 / (61.44e6 - 1.25e6));
    EXPECT_DOUBLE_EQ(plot.yPixelsPerUnit, 450.0 / 100.0); // -90..10 dB
}

// A subcarrier axis starts at 0 even though the data start at 5.
TEST_F(CWPlot2DScaleTest, SubcarrierAxisStartsAtZeroAndMemoriesDoNotCount) {
    plot.xAxisType = PlotAxisSubcarrier;
    StoreRange(5.0, 52.0, 0.0, 1.0);
    const float memX[] = {-500.0f, 500.0f};
    // The memory spans -500..500 and is switched on, yet the x range still follows set 1 alone.
    plot.SetMemoryDatasetData(memX, memX, 2, 1);
    plot.memoryOn[0] = true;
    plot.ComputeLayout();
    EXPECT_EQ(plot.xMin, 0.0);
    EXPECT_EQ(plot.xMax, 52.0);
}

TEST_F(CWPlot2DScaleTest, LogAxesSpanAtMostSixDecades) {
    plot.xLog = true;
    plot.xAxisType = PlotAxisFrequency;
    // The top 2e7 goes to the nearest decade, 1e7, and the bottom is raised to six decades below
    // it: 1e7 / 1e6 = 10.
    StoreRange(3.0, 2e7, 0.0, 1.0);
    plot.ComputeLayout();
    EXPECT_DOUBLE_EQ(plot.xMax, 1e7); // 2e7 rounds to 1e7
    EXPECT_DOUBLE_EQ(plot.xMin, 10.0);
    EXPECT_EQ(plot.xAxisLabel, "Frequency (Hz)"); // the base unit on a log axis
    EXPECT_EQ(plot.xUnitDivisor, 1.0);
    // On a log axis the pixels per unit are counted per decade: 603 columns over 6 decades.
    EXPECT_DOUBLE_EQ(plot.xPixelsPerUnit, 603.0 / 6.0);

    plot.yLog = true;
    plot.xLog = false;
    StoreRange(0.0, 1.0, 150.0, 4e4);
    plot.ComputeLayout();
    EXPECT_DOUBLE_EQ(plot.yMax, 1e5); // log10(4e4) + 0.5 = 5.1
    // The lower end 150 goes down to the decade 100, which lies within six decades of 1e5.
    EXPECT_DOUBLE_EQ(plot.yMin, 100.0);
}

TEST_F(CWPlot2DScaleTest, MarginsAreTakenOnceWithRoomForTheTopTexts) {
    plot.legendOn = true;
    StoreRange(0.0, 1.0, 0.0, 1.0);
    plot.ComputeLayout();
    // With the legend on, the top margin is 17 rather than 10; the left margin is 67, the right 30
    // and the bottom 40.
    EXPECT_EQ(plot.plotRect, (CHRect{67, 17, 670, 460}));
    // The margins are taken by the first layout only, so the top stays 17 after the legend is
    // switched off and the window shrinks.
    plot.legendOn = false; // the margin stays as first taken
    plot.clientRect = {0, 0, 400, 300};
    plot.ComputeLayout();
    EXPECT_EQ(plot.plotRect, (CHRect{67, 17, 370, 260}));

    CWPlot2D plain;
    // The temporary vectors last until the end of the statement, so both pointers stay valid
    // during the call.
    plain.SetDatasetData(std::vector<float>{0, 1}.data(), std::vector<float>{0, 1}.data(), 2, 1);
    plain.clientRect = {0, 0, 400, 300};
    plain.ComputeLayout();
    EXPECT_EQ(plain.plotRect, (CHRect{67, 10, 370, 260}));
}

TEST_F(CWPlot2DScaleTest, ManualRangesStayAsSet) {
    StoreRange(0.0, 1.0, -93.2, -1.4);
    plot.xAutoScale = false;
    plot.yAutoScale = false;
    plot.xMin = -5.0;
    plot.xMax = 5.0;
    plot.yMin = -70.0;
    plot.yMax = -30.0;
    // With autoscale off, ComputeLayout neither rounds nor widens the ranges set by hand.
    plot.ComputeLayout();
    EXPECT_EQ(plot.xMin, -5.0);
    EXPECT_EQ(plot.yMax, -30.0);
}

} // namespace
