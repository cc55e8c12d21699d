// Data values to pixels and back, and the scratch arrays of the batch mapping.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"

#include <cmath>

namespace {

// Pixels stay far inside int even for values far off the axis.
constexpr double kPixelLimit = 1e8;

// lo..hi with NaN taken as lo, so that no value escapes the axis range.
double ClampToRange(double value, double lo, double hi) {
    // The negated test also catches NaN. For example, NaN with range 0 to 3 gives 0, and 5 gives
    // 3.
    if (!(value >= lo)) return lo;
    return value > hi ? hi : value;
}

// Round to nearest (ties to even, as the batch conversion rounds) into a safe int.
int RoundToPixel(double value) {
    // nearbyint in the default rounding mode sends 2.5 to 2 and 3.5 to 4. The clamp to ±1e8 keeps
    // the cast inside int.
    return static_cast<int>(std::nearbyint(ClampToRange(value, -kPixelLimit, kPixelLimit)));
}

// Round half away from zero into a safe int.
int RoundAwayToPixel(double value) {
    // std::round sends 2.5 to 3 and -2.5 to -3.
    return static_cast<int>(std::round(ClampToRange(value, -kPixelLimit, kPixelLimit)));
}

} // namespace

// Keeps the buffers while n lies between half the capacity and the capacity. With capacity 1000, n
// = 600 reuses them, while n = 400 or n = 1200 reallocates to exactly n. Capacity is zeroed first,
// so a failed allocation leaves a zero capacity with null buffers.
void CWPlot2D::AllocTempArrays(int n) {
    CHCallGuard("CWPlot2D::AllocTempArrays", [&] {
        if (n <= 0 || (n <= tempCapacity && n >= tempCapacity / 2.0)) return;
        tempX.reset();
        tempY.reset();
        tempCapacity = 0;
        tempX = std::make_unique<double[]>(static_cast<std::size_t>(n));
        tempY = std::make_unique<double[]>(static_cast<std::size_t>(n));
        tempCapacity = n;
    });
}

// Clamps x and y in place, then measures each from the axis minimum (its log on a log axis). Y is
// flipped so that yMin lands on the bottom edge. For example, yMin 0 with yPixelsPerUnit 10 maps y
// = 3 to bottom − 30.
void CWPlot2D::ProjectAPoint(double* x, double* y, int* px, int* py, int n) {
    CHCallGuard("CWPlot2D::ProjectAPoint", [&] {
        if (!x || !y) throw CHError("Null pointer to input data.");
        if (!px || !py) throw CHError("Null pointer to output data.");
        if (n <= 0) throw CHError("Invalid number of input points.");
        const double xOffset = xLog ? -std::log10(xMin) : -xMin;
        const double yOffset = yLog ? -std::log10(yMin) : -yMin;
        const double left = plotRect.left;
        const double bottom = plotRect.bottom;
        for (int i = 0; i < n; ++i) {
            x[i] = ClampToRange(x[i], xMin, xMax);
            const double xAxis = xLog ? std::log10(x[i]) : x[i];
            px[i] = RoundToPixel((xAxis + xOffset) * xPixelsPerUnit + left);
        }
        for (int i = 0; i < n; ++i) {
            y[i] = ClampToRange(y[i], yMin, yMax);
            const double yAxis = yLog ? std::log10(y[i]) : y[i];
            py[i] = RoundToPixel((yAxis + yOffset) * -yPixelsPerUnit + bottom);
        }
    });
}

namespace {

// Copies both inputs into the double scratch arrays so that ProjectAPoint can clamp them in place
// without altering the caller's const data.
template <typename X, typename Y>
void MapThroughScratch(CWPlot2D& plot, const X* x, const Y* y, int* px, int* py, int n) {
    if (!x || !y) throw CHError("Null pointer to input data.");
    if (!px || !py) throw CHError("Null pointer to output data.");
    if (n <= 0) throw CHError("Invalid number of input points.");
    plot.AllocTempArrays(n);
    double* const tempX = plot.tempX.get();
    double* const tempY = plot.tempY.get();
    for (int i = 0; i < n; ++i)
        tempX[i] = x[i];
    for (int i = 0; i < n; ++i)
        tempY[i] = y[i];
    plot.ProjectAPoint(tempX, tempY, px, py, n);
}

} // namespace

// The four overloads only differ in element types, and all of them share the scratch path.
void CWPlot2D::MapToPoints(const float* x, const float* y, int* px, int* py, int n) {
    CHCallGuard("CWPlot2D::MapToPoints", [&] { MapThroughScratch(*this, x, y, px, py, n); });
}

void CWPlot2D::MapToPoints(const double* x, const float* y, int* px, int* py, int n) {
    CHCallGuard("CWPlot2D::MapToPoints", [&] { MapThroughScratch(*this, x, y, px, py, n); });
}

void CWPlot2D::MapToPoints(const float* x, const double* y, int* px, int* py, int n) {
    CHCallGuard("CWPlot2D::MapToPoints", [&] { MapThroughScratch(*this, x, y, px, py, n); });
}

void CWPlot2D::MapToPoints(const double* x, const double* y, int* px, int* py, int n) {
    CHCallGuard("CWPlot2D::MapToPoints", [&] { MapThroughScratch(*this, x, y, px, py, n); });
}

// The inverse of the mapping. The left and top edges give xMin and yMax. Pixels outside plotRect
// are not clamped and give values beyond the axis range.
void CWPlot2D::PixelToValue(int px, int py, double& x, double& y) const {
    const double width = plotRect.right - plotRect.left;
    const double height = plotRect.bottom - plotRect.top;
    const double xFraction = (px - plotRect.left) / width;
    const double yFraction = (py - plotRect.top) / height;
    if (xLog) {
        const double lo = std::log10(xMin);
        x = std::pow(10.0, lo + (std::log10(xMax) - lo) * xFraction);
    } else {
        x = xMin + (xMax - xMin) * xFraction;
    }
    if (yLog) {
        const double hi = std::log10(yMax);
        y = std::pow(10.0, hi - (hi - std::log10(yMin)) * yFraction);
    } else {
        y = yMax - (yMax - yMin) * yFraction;
    }
}

// Not clamped: the result is true only when the pixel lies inside plotRect, edges included.
bool CWPlot2D::ValueToPixel(double x, double y, int& px, int& py) const {
    const double width = plotRect.right - plotRect.left;
    const double height = plotRect.bottom - plotRect.top;
    const auto axis = [](bool log, double v) { return log ? std::log10(v) : v; };
    const double x0 = axis(xLog, xMin), x1 = axis(xLog, xMax);
    const double y0 = axis(yLog, yMin), y1 = axis(yLog, yMax);
    px = plotRect.left + RoundAwayToPixel(width * (axis(xLog, x) - x0) / (x1 - x0));
    py = plotRect.top + RoundAwayToPixel(height * (y1 - axis(yLog, y)) / (y1 - y0));
    return px >= plotRect.left && px <= plotRect.right && py >= plotRect.top &&
           py <= plotRect.bottom;
}

// The same mapping as ProjectAPoint for a single point, but with round-half-away rounding and
// without changing the caller's values. This is what bar corners use.
void CWPlot2D::ClampToPixel(double x, double y, int& px, int& py) const {
    x = ClampToRange(x, xMin, xMax);
    y = ClampToRange(y, yMin, yMax);
    const double xAxis = xLog ? std::log10(x) + -std::log10(xMin) : x - xMin;
    const double yAxis = yLog ? std::log10(y) + -std::log10(yMin) : y - yMin;
    px = RoundAwayToPixel(xAxis * xPixelsPerUnit + plotRect.left);
    py = RoundAwayToPixel(yAxis * -yPixelsPerUnit + plotRect.bottom);
}

// Pieces are consecutive and share no point. If n is one more than a multiple of
// kMaxPolylinePoints, the last piece would hold a single point and is dropped.
std::vector<CWPlot2D::PolylinePiece> CWPlot2D::PolylinePieces(int n) {
    std::vector<PolylinePiece> pieces;
    for (int first = 0; first < n; first += kMaxPolylinePoints) {
        const int count = std::min(kMaxPolylinePoints, n - first);
        if (count > 1) pieces.push_back({first, count}); // a lone point draws no line
    }
    return pieces;
}
