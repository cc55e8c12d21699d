// Values to pixels and back on linear and log axes, the batch mapping and its scratch arrays.
#include "plot/CWPlot2D.h"

#include "core/CHError.h"
#include "plot/CWGuiApplication.h"
#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The parameter picks the axes: false gives linear x and y axes, true gives log axes.
class CWPlot2DMappingTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }

    // A 603 x 450 plot area; log axes when the parameter is set.
    void SetUp() override {
        const bool log = GetParam();
        plot.xLog = plot.yLog = log;
        // Autoscale is switched off so that ComputeLayout keeps the ranges set below.
        plot.xAutoScale = plot.yAutoScale = false;
        plot.xMin = log ? 10.0 : -2e6;
        plot.xMax = log ? 1e7 : 3e6;
        plot.yMin = log ? 1e-3 : -100.0;
        plot.yMax = log ? 10.0 : 5.0;
        const float point[] = {1.0f};
        // A single stored point marks the plot as holding data before the layout is computed.
        plot.SetDatasetData(point, point, 1, 1);
        plot.clientRect = {0, 0, 700, 500};
        // The layout has to be computed before any mapping, since it sets plotRect and the pixels
        // per unit used by every conversion.
        plot.ComputeLayout();
    }

    CWPlot2D plot;
};

// The round trip is tried on every 7th column and every 5th row of the plot area, through both the
// single mapping and the batch mapping.
TEST_P(CWPlot2DMappingTest, PixelToValueAndBackIsExact) {
    for (int px = plot.plotRect.left; px <= plot.plotRect.right; px += 7) {
        for (int py = plot.plotRect.top; py <= plot.plotRect.bottom; py += 5) {
            double x = 0.0, y = 0.0;
            plot.PixelToValue(px, py, x, y);
            int backX = 0, backY = 0;
            EXPECT_TRUE(plot.ValueToPixel(x, y, backX, backY));
            EXPECT_EQ(backX, px);
            EXPECT_EQ(backY, py);
            int batchX = 0, batchY = 0;
            plot.ProjectAPoint(&x, &y, &batchX, &batchY, 1);
            EXPECT_EQ(batchX, px);
            EXPECT_EQ(batchY, py);
        }
    }
}

TEST_P(CWPlot2DMappingTest, AxisEndsMapToThePlotEdgesAndValuesOutsideAreClamped) {
    // The third x lies a hundredfold past the top of the range, and the NaN inputs show where an
    // undefined value lands.
    std::vector<double> x = {plot.xMin, plot.xMax, plot.xMax * 100.0,
                             std::numeric_limits<double>::quiet_NaN()};
    // On a log axis the value below the range has to stay positive, so it is divided rather than
    // reduced by a subtraction.
    const double belowRange = GetParam() ? plot.yMin / 1e6 : plot.yMin - 1e6;
    std::vector<double> y = {plot.yMin, plot.yMax, belowRange,
                             std::numeric_limits<double>::quiet_NaN()};
    std::vector<int> px(4), py(4);
    plot.ProjectAPoint(x.data(), y.data(), px.data(), py.data(), 4);
    // xMin and xMax land on columns 67 and 670; the out-of-range x clamps to 670 and NaN lands on
    // the left edge, 67.
    EXPECT_EQ(px, (std::vector<int>{67, 670, 670, 67}));
    // Rows grow downward: yMin is row 460, yMax is row 10, the low value clamps to 460 and NaN
    // lands on the bottom row as well.
    EXPECT_EQ(py, (std::vector<int>{460, 10, 460, 460}));
    EXPECT_EQ(x[2], plot.xMax); // the inputs are clamped in place
    EXPECT_EQ(y[2], plot.yMin);

    int cx = 0, cy = 0;
    plot.ClampToPixel(plot.xMax * 100.0, plot.yMax * 100.0, cx, cy);
    EXPECT_EQ(cx, 670);
    EXPECT_EQ(cy, 10);
    // ValueToPixel returns false for a value outside the range and hands back the pixel it
    // computed without clamping it.
    EXPECT_FALSE(plot.ValueToPixel(plot.xMax * 100.0, plot.yMin, cx, cy));
    EXPECT_GT(cx, 670); // ValueToPixel does not clamp
}

INSTANTIATE_TEST_SUITE_P(LinearAndLog, CWPlot2DMappingTest, ::testing::Bool());

class CWPlot2DBatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWGuiApplication::EnsureExists(); }
    CWPlot2D plot;
};

// With ten divisions fixed, 0.5 MHz maps to 67 + 0.5 × 603 = 368.5; MapToPoints rounds that tie to
// the even 368, while ClampToPixel rounds it away from zero to 369.
TEST_F(CWPlot2DBatchTest, BatchRoundsTiesToEvenSinglePointsAwayFromZero) {
    plot.xAutoScale = plot.yAutoScale = false;
    plot.xMin = 0.0;
    plot.xMax = 1e6;
    const float point[] = {1.0f};
    plot.SetDatasetData(point, point, 1, 1);
    plot.clientRect = {0, 0, 700, 500};
    plot.ComputeLayout();
    // 0.5 MHz of 0..1 MHz over 603 columns lands on column 67 + 301.5.
    const double x[] = {0.5e6};
    const float y[] = {0.5f};
    int px = 0, py = 0;
    plot.MapToPoints(x, y, &px, &py, 1);
    EXPECT_EQ(px, 368);
    plot.ClampToPixel(0.5e6, 0.5, px, py);
    EXPECT_EQ(px, 369);
}

TEST_F(CWPlot2DBatchTest, MappingChecks) {
    double x = 0.0, y = 0.0;
    int px = 0, py = 0;
    // ErrorText joins the message and the call stack with a bar.
    const auto message = [](auto body) { return ErrorText(body); };
    EXPECT_EQ(message([&] { plot.ProjectAPoint(nullptr, &y, &px, &py, 1); }),
              "Null pointer to input data.|CWPlot2D::ProjectAPoint\n");
    EXPECT_EQ(message([&] { plot.ProjectAPoint(&x, &y, &px, nullptr, 1); }),
              "Null pointer to output data.|CWPlot2D::ProjectAPoint\n");
    EXPECT_EQ(message([&] { plot.MapToPoints(&x, &y, &px, &py, 0); }),
              "Invalid number of input points.|CWPlot2D::MapToPoints\n");
}

// The capacity grows to n when n exceeds it and is kept while n is at least half of it (60 and 50
// keep 100); 49 is below half and shrinks it to 49, and 0 leaves it alone.
TEST_F(CWPlot2DBatchTest, ScratchArraysFollowTheCapacityRule) {
    struct Step {
        int n;
        int capacity;
    };
    for (const Step step : {Step{100, 100}, Step{60, 100}, Step{50, 100}, Step{49, 49}, Step{0, 49},
                            Step{200, 200}}) {
        plot.AllocTempArrays(step.n);
        EXPECT_EQ(plot.tempCapacity, step.capacity) << "n " << step.n;
    }
}

// A trace is cut into pieces of at most 16000 points that start at multiples of 16000 and share no
// point; a lone last point is dropped, so one point gives no piece at all.
TEST(CWPlot2DPolylineTest, PiecesOfAtMost16000PointsShareNoPoint) {
    using Pieces = std::vector<std::pair<int, int>>;
    const auto pieces = [](int n) {
        Pieces out;
        for (const auto& piece : CWPlot2D::PolylinePieces(n))
            out.emplace_back(piece.first, piece.count);
        return out;
    };
    EXPECT_EQ(pieces(40000), (Pieces{{0, 16000}, {16000, 16000}, {32000, 8000}}));
    EXPECT_EQ(pieces(32000), (Pieces{{0, 16000}, {16000, 16000}}));
    EXPECT_EQ(pieces(16001), (Pieces{{0, 16000}})); // a lone last point draws no line
    EXPECT_EQ(pieces(2), (Pieces{{0, 2}}));
    EXPECT_TRUE(pieces(1).empty());
}

} // namespace
