// The data of the plot: bars, lines and symbols.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWColors.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CWPainterStateGuard.h"

#include <QLine>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Bars lower than this fraction of the y range are not drawn.
constexpr double kMinBarFraction = 0.001;

// The values of one axis of a series as doubles, from whichever array holds them.
std::vector<double> ValuesAsDoubles(const std::unique_ptr<CHFArray>& floats,
                                    const std::unique_ptr<CHDArray>& doubles) {
    // Prefers the double array when both are set, and reads only as many points as that array
    // holds rather than the set's pointCount. With neither array it returns an empty vector, so
    // that set draws no bars.
    if (doubles) return {doubles->GetData(), doubles->GetData() + doubles->GetNumPoints()};
    if (floats) return {floats->GetData(), floats->GetData() + floats->GetNumPoints()};
    return {};
}

// The integer point arrays of a drawing step, reused while the counts stay equal.
void ResizePointArrays(std::vector<int>& px, std::vector<int>& py, int n) {
    // resize keeps the existing storage, so traces with equal counts reuse it. Allocation failure
    // is rethrown as a CHError so that the caller's guard handles it like the other plot errors.
    try {
        px.resize(static_cast<std::size_t>(n));
        py.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        throw CHError("Error alloating memory.");
    }
}

// A GDI-style fill from corner (x1, y1) up to, not including, corner (x2, y2).
void FillBetween(QPainter& dc, int x1, int y1, int x2, int y2, const QColor& color) {
    // Sorts the corners so that either order works. For example, (20, 80) and (10, 50) fill 10
    // pixels wide from x 10 and 30 rows from y 50, stopping before x 20 and y 80. A zero width or
    // height fills nothing.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right > left && bottom > top) dc.fillRect(left, top, right - left, bottom - top, color);
}

} // namespace

// Bars are painted first, then lines, then symbols, so lines and symbols lie on top of the bars.
void CWPlot2D::PlotData(QPainter& dc, bool printing) {
    CHCallGuard("CWPlot2D::PlotData", [&] {
        PlotDataWithBars(dc);
        PlotDataWithLines(dc, printing);
        PlotDataWithSymbols(dc);
    });
}

std::vector<CWPlot2D::Trace>
CWPlot2D::TracesToDraw(const std::array<bool, kMaxDatasets>& enabled) const {
    // Memories come first and take the numbers m + 1. A memory needs its on flag, its enabled
    // entry, both x and y arrays and a positive point count. A data set only needs its enabled
    // entry, and at most kMaxDatasets sets are considered even if datasetCount is larger.
    std::vector<Trace> traces;
    for (std::size_t m = 0; m < kMaxMemories; ++m) {
        const bool xPresent = memoryXFloat[m] || memoryXDouble[m];
        const bool yPresent = memoryYFloat[m] || memoryYDouble[m];
        if (memoryOn[m] && enabled[m] && xPresent && yPresent && memoryPointCount[m] > 0)
            traces.push_back({static_cast<int>(m) + 1, true, memoryColor[m]});
    }
    for (int set = 1; set <= std::min(datasetCount, kMaxDatasets); ++set) {
        const auto i = static_cast<std::size_t>(set - 1);
        if (enabled[i]) traces.push_back({set, false, datasetColor[i]});
    }
    return traces;
}

// number is 1-based. Each axis takes its double array if present, otherwise its float array, and
// the pair of types picks one of the four MapToPoints overloads. The checks throw before px and py
// are resized, so a failure leaves them as they were.
void CWPlot2D::MapSeries(int number, bool isMemory, std::vector<int>& px, std::vector<int>& py) {
    const auto i = static_cast<std::size_t>(number - 1);
    const CHFArray* xf = isMemory ? memoryXFloat[i].get() : xFloat[i].get();
    const CHDArray* xd = isMemory ? memoryXDouble[i].get() : xDouble[i].get();
    const CHFArray* yf = isMemory ? memoryYFloat[i].get() : yFloat[i].get();
    const CHDArray* yd = isMemory ? memoryYDouble[i].get() : yDouble[i].get();
    const int n = isMemory ? memoryPointCount[i] : pointCount[i];
    if (!xf && !xd) throw CHError("Null pointer to x data.");
    if (!yf && !yd) throw CHError("Null pointer to y data.");
    if (n < 1) throw CHError("Invalid number of input points.");
    ResizePointArrays(px, py, n);
    if (xd && yd)
        MapToPoints(xd->GetData(), yd->GetData(), px.data(), py.data(), n);
    else if (xd)
        MapToPoints(xd->GetData(), yf->GetData(), px.data(), py.data(), n);
    else if (yd)
        MapToPoints(xf->GetData(), yd->GetData(), px.data(), py.data(), n);
    else
        MapToPoints(xf->GetData(), yf->GetData(), px.data(), py.data(), n);
}

namespace {

// Colour numbers outside 0 to kNumColors - 1 throw instead of reading past the colour table.
QColor TraceColor(int colorNumber) {
    if (colorNumber < 0 || colorNumber >= CWColors::kNumColors)
        throw CHError("Invalid color for plotting data.");
    const CWColors::RGB rgb = CWColors::GetRGBColor(colorNumber);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

// A pen width of 0 gives a cosmetic one-pixel line on screen, while printing uses width 1. The
// state guard restores the painter's pen when the lambda exits, even after a throw.
void CWPlot2D::PlotDataWithLines(QPainter& dc, bool printing) {
    CHCallGuard("CWPlot2D::PlotDataWithLines", [&] {
        CWPainterStateGuard state(dc);
        std::vector<int> px, py;
        std::vector<QPoint> points;
        for (const Trace& trace : TracesToDraw(linesOn)) {
            dc.setPen(QPen(TraceColor(trace.colorNumber), printing ? 1 : 0));
            MapSeries(trace.number, trace.isMemory, px, py);
            // points, px and py live outside the loop and are only resized, so their storage is
            // reused from trace to trace.
            points.resize(px.size());
            for (std::size_t i = 0; i < points.size(); ++i)
                points[i] = QPoint(px[i], py[i]);
            // The series is drawn in pieces of at most kMaxPolylinePoints points. A final piece
            // holding a single point is not drawn.
            for (const PolylinePiece& piece : PolylinePieces(static_cast<int>(points.size())))
                dc.drawPolyline(points.data() + piece.first, piece.count);
        }
    });
}

// Each point becomes a plus sign whose arms reach symbolHalfSize pixels each way. All the strokes
// of one trace are drawn with a single drawLines call.
void CWPlot2D::PlotDataWithSymbols(QPainter& dc) {
    CHCallGuard("CWPlot2D::PlotDataWithSymbols", [&] {
        CWPainterStateGuard state(dc);
        std::vector<int> px, py;
        std::vector<QLine> strokes;
        const int arm = symbolHalfSize;
        for (const Trace& trace : TracesToDraw(symbolsOn)) {
            dc.setPen(QPen(TraceColor(trace.colorNumber), 0));
            MapSeries(trace.number, trace.isMemory, px, py);
            strokes.clear();
            // Two strokes per point, so reserving 2 × px.size() avoids any reallocation while
            // filling.
            strokes.reserve(2 * px.size());
            for (std::size_t i = 0; i < px.size(); ++i) {
                strokes.emplace_back(px[i] - arm, py[i], px[i] + arm, py[i]);
                strokes.emplace_back(px[i], py[i] - arm, px[i], py[i] + arm);
            }
            dc.drawLines(strokes.data(), static_cast<int>(strokes.size()));
        }
    });
}

// Only data sets get bars, never memories, and their colour comes from PlotColor rather than
// TraceColor. For example, with yMin 0 and yMax 100, any bar with |y| ≤ 0.1 is skipped.
void CWPlot2D::PlotDataWithBars(QPainter& dc) {
    CHCallGuard("CWPlot2D::PlotDataWithBars", [&] {
        const double yRange = yMax - yMin;
        const auto tallEnough = [&](double y) { return std::fabs(y / yRange) > kMinBarFraction; };
        for (int set = 1; set <= std::min(datasetCount, kMaxDatasets); ++set) {
            const auto s = static_cast<std::size_t>(set - 1);
            if (!barsOn[s]) continue;
            const QColor color = PlotColor(datasetColor[s]);
            const std::vector<double> x = ValuesAsDoubles(xFloat[s], xDouble[s]);
            const std::vector<double> y = ValuesAsDoubles(yFloat[s], yDouble[s]);
            // If x and y differ in length, only the shorter count of bars is drawn.
            const std::size_t n = std::min(x.size(), y.size());
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!xLog) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (!tallEnough(y[i])) continue;
                    // On a linear axis each bar is barWidth wide, centred on x, and runs from y
                    // down to yMin. Both corners are clamped to the axis range, so bars reaching
                    // past the edges are cut off there.
                    ClampToPixel(x[i] - barWidth / 2.0, y[i], x1, y1);
                    ClampToPixel(x[i] + barWidth / 2.0, yMin, x2, y2);
                    FillBetween(dc, x1, y1, x2, y2, color);
                }
                continue;
            }
            // On a log axis the bars touch: each reaches halfway to its neighbours. A single
            // point has no neighbour to size its bar by and draws nothing.
            for (std::size_t i = 0; n >= 2 && i < n; ++i) {
                // The first and last bars are drawn even when short. For x = 10, 100, 1000 the
                // bars span 10 to 55, 55 to 550 and 550 to 1000. The outer bars end at the outer
                // points, so they are half as wide as their neighbours.
                const bool outer = i == 0 || i == n - 1;
                if (!outer && !tallEnough(y[i])) continue;
                const double left = i == 0 ? x[0] : (x[i - 1] + x[i]) / 2.0;
                const double right = i == n - 1 ? x[n - 1] : (x[i] + x[i + 1]) / 2.0;
                ClampToPixel(left, y[i], x1, y1);
                ClampToPixel(right, yMin, x2, y2);
                FillBetween(dc, x1, y1, x2, y2, color);
            }
        }
    });
}
