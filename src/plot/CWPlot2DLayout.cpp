// Layout of the plot: margins, auto-scaled axis ranges, pixels per unit and axis titles.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CHAxisScale.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultLeftMargin = 67;
constexpr int kDefaultTopMargin = 10;
// Room above the plot area for the legend and the top-right notation.
constexpr int kTopTextRoom = 7;
constexpr int kDefaultRightMargin = 30;
constexpr int kDefaultBottomMargin = 40;

// Extremes that no data can reach: they stay when no data set holds an array.
constexpr double kNoDataMin = 1e39;
constexpr double kNoDataMax = -1e39;
// A log axis shows at most six decades.
constexpr double kLogAxisMinRatio = 1e-6;

// Values of one array as doubles; NaN takes no part. With a window, only points whose x lies
// in it.
template <typename T, typename X>
void Collect(const T* values, const X* x, int n,
             const std::optional<std::pair<double, double>>& window, std::vector<double>& out) {
    for (int i = 0; i < n; ++i) {
        const double v = values[i];
        if (std::isnan(v)) continue;
        if (window && x && (x[i] < window->first || x[i] > window->second)) continue;
        out.push_back(v);
    }
}

// The least span of a group delay axis: 1 ns, or 2% of the delay.
constexpr double kLeastGroupDelaySpanNs = 1.0;
constexpr double kLeastGroupDelaySpanShare = 0.02;

// A dB axis over a wide span: at least this much room above the highest value, so that a pass
// band at 0 dB does not lie on the frame.
constexpr double kDbHeadroom = 1.0;
// The stop band's floor is the level this share of the values lies above: a few deep nulls do
// not squash the rest of the plot.
constexpr double kDbFloorQuantile = 0.01;

// Ten divisions of the smallest multiple of 5 dB (from 10 dB) that reach from the floor to the
// first multiple of the step at least kDbHeadroom above the highest value.
void WideDbLimits(std::vector<double>& values, double& min, double& max) {
    const auto floorAt =
        values.begin() + static_cast<std::ptrdiff_t>(kDbFloorQuantile * (values.size() - 1));
    std::nth_element(values.begin(), floorAt, values.end());
    const double floor = *floorAt;
    for (double step = 10.0;; step += 5.0) {
        const double top = step * std::ceil((max + kDbHeadroom) / step);
        if (top - 10.0 * step <= floor || step >= 1000.0) {
            max = top;
            min = top - 10.0 * step;
            return;
        }
    }
}

// Searched steps: 1, 2, 3, 4, 5, 6, 8 times 10^e for e from -6 up.
constexpr double kStepMantissas[] = {1, 2, 3, 4, 5, 6, 8};
constexpr int kFirstStepExponent = -6;
constexpr int kLastStepExponent = 307;

// Ten divisions of step ending at the first multiple of step not below max; when the data span
// fewer than ten steps the window moves up one step at a time to centre them.
void TenStepWindow(double min, double max, double step, double& lo, double& hi) {
    hi = step * std::round(max / step);
    while (hi < max)
        hi += step;
    lo = hi - 10.0 * step;
    if (min <= lo) return;
    while (std::floor(std::fabs(lo - min) / step) - std::floor(std::fabs(hi - max) / step) > 1.0) {
        lo += step;
        hi += step;
    }
}

} // namespace

void CWPlot2D::NiceGroupDelayLimits(double& min, double& max) {
    // Rounded in nanoseconds (the searched steps start at 1e-6); a flat delay (a linear-phase
    // pass band) still gets a readable span.
    constexpr double kNanoseconds = 1e9;
    double lo = min * kNanoseconds, hi = max * kNanoseconds;
    const double leastSpan =
        std::max(kLeastGroupDelaySpanNs, kLeastGroupDelaySpanShare * std::fabs(hi + lo) / 2.0);
    if (hi - lo < leastSpan) {
        const double middle = (hi + lo) / 2.0;
        lo = middle - leastSpan / 2.0;
        hi = middle + leastSpan / 2.0;
    }
    NiceLimits(lo, hi, -1.0);
    min = lo / kNanoseconds;
    max = hi / kNanoseconds;
}

void CWPlot2D::NiceLimits(double& min, double& max, double step) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    double lo = 0.0, hi = 0.0;
    if (step > 0.0) {
        TenStepWindow(min, max, step, lo, hi);
        min = lo;
        max = hi;
        return;
    }
    const double span = std::fabs(max - min);
    for (int exponent = kFirstStepExponent; exponent <= kLastStepExponent; ++exponent) {
        for (const double mantissa : kStepMantissas) {
            const double candidate = mantissa * std::pow(10.0, exponent);
            if (span > 10.0 * candidate) continue;
            TenStepWindow(min, max, candidate, lo, hi);
            if (lo <= min && max <= hi) {
                min = lo;
                max = hi;
                return;
            }
        }
    }
}

void CWPlot2D::NicePhaseLimits(double& min, double& max) {
    if (max <= 180.0 && min >= -180.0 && max - min > 180.0) {
        min = -180.0;
        max = 180.0;
        return;
    }
    min = 180.0 * std::round(min / 180.0);
    max = 180.0 * std::round(max / 180.0);
    NiceLimits(min, max, -1.0);
}

std::vector<double>
CWPlot2D::AutoScaleValues(bool isX, const std::optional<std::pair<double, double>>& window) const {
    std::vector<double> values;
    for (std::size_t i = 0; i < static_cast<std::size_t>(datasetCount); ++i) {
        const auto& floats = isX ? xFloat[i] : yFloat[i];
        const auto& doubles = isX ? xDouble[i] : yDouble[i];
        const float* xf = xFloat[i] ? xFloat[i]->GetData() : nullptr;
        const double* xd = xDouble[i] ? xDouble[i]->GetData() : nullptr;
        const auto collect = [&](const auto* data, int n) {
            if (xd)
                Collect(data, xd, n, window, values);
            else
                Collect(data, xf, n, window, values);
        };
        if (floats) collect(floats->GetData(), floats->GetNumPoints());
        if (doubles) collect(doubles->GetData(), doubles->GetNumPoints());
    }
    return values;
}

void CWPlot2D::AutoScaleAxis(bool isX) {
    std::vector<double> values = AutoScaleValues(isX, isX ? std::nullopt : yAutoScaleXRange);
    // A window that holds no point (data of another band) gives way to all the data.
    if (values.empty() && !isX && yAutoScaleXRange) values = AutoScaleValues(false, std::nullopt);
    double min = kNoDataMin;
    double max = kNoDataMax;
    if (!values.empty()) {
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        min = *lo;
        max = *hi;
    }
    const bool logAxis = isX ? xLog : yLog;
    const int type = isX ? xAxisType : yAxisType;
    // With no data at all the range keeps its sentinels; nothing could be drawn on it anyway.
    if (min <= max) {
        if (logAxis) {
            max = std::pow(10.0, std::trunc(std::log10(max) + 0.5));
            min = min >= max * kLogAxisMinRatio ? std::pow(10.0, std::trunc(std::log10(min)))
                                                : max * kLogAxisMinRatio;
        } else if (type >= PlotAxisI && type <= PlotAxisAmplitude) {
            NiceLimits(min, max, -1.0);
        } else if (type == PlotAxisMagnitudeDb || type == PlotAxisMagnitudeDbm) {
            if (max - min > 45.0)
                WideDbLimits(values, min, max);
            else
                NiceLimits(min, max, -1.0);
        } else if (type == PlotAxisGroupDelay && !isX) {
            NiceGroupDelayLimits(min, max);
        } else if (type == PlotAxisPhaseDeg || type == PlotAxisUnwrappedPhaseDeg) {
            NicePhaseLimits(min, max);
        } else if (type == PlotAxisSubcarrier && isX) {
            min = 0.0;
        } else if (type == PlotAxisEvmPercent && !isX) {
            const double span = max - min;
            NiceLimits(min, max, span <= 5.0 ? 0.5 : span <= 10.0 ? 1.0 : -1.0);
            if (min < 0.0) {
                max -= min;
                min = 0.0;
            }
        }
    }
    (isX ? xMin : yMin) = min;
    (isX ? xMax : yMax) = max;
}

void CWPlot2D::ComputePlotRect() {
    if (leftMargin == -1) leftMargin = kDefaultLeftMargin;
    if (topMargin == -1)
        topMargin = kDefaultTopMargin + (legendOn || topRightNotationOn ? kTopTextRoom : 0);
    if (rightMargin == -1) rightMargin = kDefaultRightMargin;
    if (bottomMargin == -1) bottomMargin = kDefaultBottomMargin;
    plotRect = {clientRect.left + leftMargin, clientRect.top + topMargin,
                clientRect.right - rightMargin, clientRect.bottom - bottomMargin};
    if (!legendOn && !topRightNotationOn) return;
    // Legend rows beyond the first push the plot area down, and the top row of text must not
    // be cut off at the client area's top edge, whatever the font.
    int rows = 1;
    for (const LegendPlace& place : LegendPlaces())
        rows = std::max(rows, place.row + 1);
    const int rowHeight = LegendRowHeight();
    plotRect.top += (rows - 1) * rowHeight;
    plotRect.top = std::max(plotRect.top, clientRect.top + QFontMetrics(normalFont).ascent() +
                                              kNotationBaselineAboveTop + (rows - 1) * rowHeight);
}

void CWPlot2D::ComputeLayout() {
    ComputePlotRect();
    if (xAutoScale) AutoScaleAxis(true);
    if (yAutoScale) AutoScaleAxis(false);

    const double width = plotRect.right - plotRect.left;
    const double height = plotRect.bottom - plotRect.top;
    std::string label;
    if (xLog) {
        xPixelsPerUnit = width / (std::log10(xMax) - std::log10(xMin));
        CHAxisScale::MakeAxisLabel(xAxisType, 1.0, 1.0, label, xUnitDivisor);
    } else {
        xPixelsPerUnit = width / (xMax - xMin);
        CHAxisScale::MakeAxisLabel(xAxisType, xMin, xMax, label, xUnitDivisor);
    }
    xAxisLabel = label;
    if (yLog) {
        yPixelsPerUnit = height / (std::log10(yMax) - std::log10(yMin));
        CHAxisScale::MakeAxisLabel(yAxisType, 1.0, 1.0, label, yUnitDivisor);
    } else {
        yPixelsPerUnit = height / (yMax - yMin);
        CHAxisScale::MakeAxisLabel(yAxisType, yMin, yMax, label, yUnitDivisor);
    }
    yAxisLabel = label;
}
