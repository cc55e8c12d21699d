// The drawing steps of DrawAll apart from the data: background, bands, grid, tick values,
// titles, legend, notations and frame.
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "plot/CHAxisScale.h"
#include "plot/CWPainterStateGuard.h"
#include "plot/CWPlotText.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

using CWPlotText::DrawAlignedText;

// Passes the byte count explicitly, so the conversion is bounded by the string's size rather than
// by a terminating null.
QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Text positions measured from the plot area, pixels.
constexpr int kXTickTextGap = 6;
// Length of the tick marks drawn downward from the bottom edge of the plot area under each decade
// of a log x axis.
constexpr int kXTickMarkLength = 3;
// Least room between neighbouring x tick values.
constexpr int kXTickTextSpacing = 8;
// The x title's top sits 20 px below the plot area, which clears the tick values whose tops sit 6
// px below it.
constexpr int kXTitleGap = 20;
constexpr int kYTickTextGap = 3;
// The y title stands this far left of the plot area so it clears the right-aligned y tick values,
// which end 3 px left of it.
constexpr int kYTitleGap = 44;
constexpr int kLegendSpacing = 5;
// Vertical pitch of each line of a multi-line notation and of the stacked memory tags.
constexpr int kNotationRowHeight = 12;
constexpr int kNotationInset = 2;
// Upper bounds on the decimals chosen for linear tick values; 4 for x and 3 for y.
constexpr int kMaxXDecimals = 4;
constexpr int kMaxYDecimals = 3;
// Guards the decade loops against ranges that are not positive and finite.
constexpr int kMaxDecades = 700;

// Tick values are printed every step divisions of ten, fewer on a small plot.
int XTickStep(int widthPx) {
    // A 250 px wide plot gets step 5, so values are printed at divisions 0, 5 and 10 (three
    // labels). Below 101 px only the two ends are labelled, and above 500 px all eleven divisions
    // are labelled.
    if (widthPx < 101) return 10;
    if (widthPx <= 300) return 5;
    if (widthPx <= 500) return 2;
    return 1;
}

// Same scheme as XTickStep with smaller thresholds. For example, a 100 px high plot gets step 5
// and three values.
int YTickStep(int heightPx) {
    if (heightPx < 81) return 10;
    if (heightPx <= 130) return 5;
    if (heightPx <= 230) return 2;
    return 1;
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

// Records the colour number as well as setting the pen. PaintMultiLineNotation reads
// m_textColorNumber, so its lines take the colour of the most recent DrawText call.
void CWPlot2D::DrawText(QPainter& dc, int x, int y, const QString& text, int flags,
                        int colorNumber) {
    dc.setPen(PlotColor(colorNumber));
    m_textColorNumber = colorNumber;
    DrawAlignedText(dc, x, y, text, flags);
}

// The step order is the layering order: bands go over the background, the grid and labels go over
// the bands, and the data goes over those. The frame is drawn after the data so traces never cover
// the plot edges. The state guard restores the painter once all steps are done.
void CWPlot2D::DrawAll(QPainter& dc, bool printing) {
    CHCallGuard("CWPlot2D::DrawAll", [&] {
        CWPainterStateGuard state(dc);
        // Reset on every pass so notation text does not inherit the colour left by the previous
        // drawing.
        m_textColorNumber = notationColor;
        if (!dataValid) {
            PaintBackground(dc);
            PaintNoData(dc);
            return;
        }
        ComputeLayout();
        PaintBackground(dc);
        PaintBackgroundBlocks(dc);
        if (gridOn) PaintGrid(dc);
        PaintAxesLabels(dc);
        PaintLegend(dc);
        PaintNotations(dc);
        PlotData(dc, printing);
        // Drawn only with the grid on, and after PlotData, so the frame lines stay on top of
        // traces that reach the edges.
        if (gridOn) PaintFrame(dc);
        DrawOverlay(dc);
        DrawOverlay2(dc);
    });
}

// Fills clientRect with right and bottom as exclusive edges, since the width is right minus left.
void CWPlot2D::PaintBackground(QPainter& dc) {
    dc.fillRect(clientRect.left, clientRect.top, clientRect.right - clientRect.left,
                clientRect.bottom - clientRect.top, PlotColor(backgroundColor));
}

// This path runs without ComputeLayout, so the plot rectangle is computed here. Nothing but the
// background is left when the area is under 2 px in either direction.
void CWPlot2D::PaintNoData(QPainter& dc) {
    ComputePlotRect();
    if (plotRect.right - plotRect.left < 2 || plotRect.bottom - plotRect.top < 2) return;
    CWPainterStateGuard state(dc);
    if (gridOn) PaintGrid(dc);
    PaintFrame(dc);
    dc.setFont(normalFont);
    dc.setBackgroundMode(Qt::TransparentMode);
    DrawText(dc, (plotRect.left + plotRect.right) / 2, (plotRect.top + plotRect.bottom) / 2,
             QStringLiteral("No data"), CWPlotText::AlignCenter | CWPlotText::AlignBaseline,
             notationColor);
}

// Each enabled block spans x1 to x2 over the full y range, from yMin to yMax, and gets a hatch
// fill plus a line at both x edges. Opaque mode fills the gaps between hatch lines with the
// background colour. normalized() lets x1 lie right of x2.
void CWPlot2D::PaintBackgroundBlocks(QPainter& dc) {
    CWPainterStateGuard state(dc);
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBackground(PlotColor(backgroundColor));
    for (int i = 0; i < backgroundBlocks.GetCount(); ++i) {
        const CWBackgroundBlock& block = backgroundBlocks.GetItem(i);
        if (!block.enabled) continue;
        static constexpr Qt::BrushStyle kHatches[] = {Qt::DiagCrossPattern, Qt::BDiagPattern,
                                                      Qt::FDiagPattern, Qt::HorPattern};
        // Only hatch styles 0 to 3 index kHatches; other values skip the block instead of reading
        // past the table.
        if (block.hatchStyle < 0 || block.hatchStyle > 3) continue;
        const QColor color = PlotColor(block.colorNumber);
        int left = 0, bottom = 0, right = 0, top = 0;
        ClampToPixel(block.x1, yMin, left, bottom);
        ClampToPixel(block.x2, yMax, right, top);
        const QRect band = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
        dc.fillRect(band, QBrush(color, kHatches[block.hatchStyle]));
        dc.setPen(QPen(color, 0));
        dc.drawLine(left, bottom, left, top);
        dc.drawLine(right, bottom, right, top);
    }
}

// Returns the powers of ten from about 0.9·min to about 1.1·max. For example, with min 3 and max
// 2000, the start is trunc(0.478) = 0, giving 1. That is raised to 10 because 1/3 < 0.9, and the
// result is 10, 100 and 1000, since 10000/2000 = 5. The ±0.001 nudge keeps a log10 such as
// 2.9999999 for 1000 from truncating to 2.
std::vector<double> CWPlot2D::Decades(double min, double max) {
    std::vector<double> decades;
    // Non-positive, NaN or infinite limits give an empty list, so log axes then draw no decade
    // lines or labels.
    if (!(min > 0.0) || !(max > 0.0) || !std::isfinite(min) || !std::isfinite(max)) return decades;
    const double logMin = std::log10(min);
    double decade = std::pow(10.0, std::trunc(logMin + (logMin < 0.0 ? -0.001 : 0.001)));
    for (int guard = 0; decade / min < 0.9 && guard < kMaxDecades; ++guard)
        decade *= 10.0;
    for (int guard = 0; decade / max < 1.1 && guard < kMaxDecades; ++guard) {
        decades.push_back(decade);
        decade *= 10.0;
    }
    return decades;
}

// Maps xMin to plotRect.left and xMax to left + width − 1. For example, with xMin 1, xMax 1000,
// left 0 and width 301, decade 10 lands at 1/3 · 300 = 100.
int CWPlot2D::LogPixelX(double decade) const {
    const double width = plotRect.right - plotRect.left;
    const double lo = std::log10(xMin);
    return RoundHalfAway(plotRect.left +
                         (std::log10(decade) - lo) / (std::log10(xMax) - lo) * (width - 1));
}

// Same as LogPixelX but inverted: yMin lands on bottom − 1 and yMax on the top row.
int CWPlot2D::LogPixelY(double decade) const {
    const double height = plotRect.bottom - plotRect.top;
    const double lo = std::log10(yMin);
    return RoundHalfAway((plotRect.bottom - 1) -
                         (std::log10(decade) - lo) / (std::log10(yMax) - lo) * (height - 1));
}

// Linear axes get xGridLines or yGridLines interior lines splitting the full width or height into
// equal parts. For example, 4 lines across 500 px sit at 100, 200, 300 and 400. Log axes get one
// line per decade instead.
void CWPlot2D::PaintGrid(QPainter& dc) {
    CWPainterStateGuard state(dc);
    dc.setPen(QPen(PlotColor(gridColor), 0));
    const double width = plotRect.right - plotRect.left;
    const double height = plotRect.bottom - plotRect.top;
    if (xLog) {
        for (const double decade : Decades(xMin, xMax)) {
            const int px = LogPixelX(decade);
            dc.drawLine(px, plotRect.bottom, px, plotRect.top);
        }
    } else {
        for (int i = 1; i <= xGridLines; ++i) {
            const int px = RoundHalfAway(plotRect.left + i * width / (xGridLines + 1));
            dc.drawLine(px, plotRect.bottom, px, plotRect.top);
        }
    }
    if (yLog) {
        for (const double decade : Decades(yMin, yMax)) {
            const int py = LogPixelY(decade);
            dc.drawLine(plotRect.left, py, plotRect.right, py);
        }
    } else {
        for (int i = 1; i <= yGridLines; ++i) {
            const int py = RoundHalfAway(plotRect.bottom - i * height / (yGridLines + 1));
            dc.drawLine(plotRect.left, py, plotRect.right, py);
        }
    }
}

void CWPlot2D::PaintAxesLabels(QPainter& dc) {
    CWPainterStateGuard state(dc);
    dc.setFont(normalFont);
    dc.setBackgroundMode(Qt::TransparentMode);
    const int width = plotRect.right - plotRect.left;
    const int height = plotRect.bottom - plotRect.top;
    const int xTextTop = plotRect.bottom + kXTickTextGap;
    using namespace CWPlotText;

    if (xLog) {
        for (const double decade : Decades(xMin, xMax)) {
            const int px = LogPixelX(decade);
            dc.setPen(QPen(PlotColor(gridColor), 0));
            dc.drawLine(px, plotRect.bottom, px, plotRect.bottom + kXTickMarkLength);
            // Rounded log10 gives the exponent, so 1000 is labelled "1e3".
            const long exponent = std::lround(std::log10(decade));
            DrawText(dc, px, xTextTop, QStringLiteral("1e%1").arg(exponent), AlignCenter | AlignTop,
                     axesLabelColor);
        }
    } else {
        const double lo = xMin / xUnitDivisor, hi = xMax / xUnitDivisor;
        const QFontMetrics metrics(normalFont);
        // The tick texts at every step divisions of ten; fewer values when neighbours would
        // touch (long values in a narrow window), never more than the width allows.
        const auto texts = [&](int step) {
            // The decimals depend on how many values are printed (10/step + 1), so the texts are
            // rebuilt whenever the step changes. Power-above-average axes always use 2 decimals.
            const int decimals =
                xAxisType == PlotAxisPowerAboveAverageDb
                    ? 2
                    : std::min(CHAxisScale::DecimalsForSeries(lo, hi, 10 / step + 1),
                               kMaxXDecimals);
            std::vector<QString> out;
            for (int i = 0; i <= 10; i += step)
                out.push_back(ToQString(CHNumberText::Fixed(
                    (xMin + (xMax - xMin) * i / 10.0) / xUnitDivisor, decimals)));
            return out;
        };
        int step = XTickStep(width);
        std::vector<QString> labels = texts(step);
        const auto fits = [&] {
            int widest = 0;
            for (const QString& text : labels)
                widest = std::max(widest, metrics.horizontalAdvance(text));
            // Neighbouring labels are step·(width−1)/10 px apart. For example, at width 601 and
            // step 1 that is 60 px, and a 56 px label plus the 8 px spacing does not fit.
            return widest + kXTickTextSpacing <= step * (width - 1) / 10.0;
        };
        // Tries steps 2, 5 and 10 in turn, skipping any not larger than the current step, and
        // stops at the first that fits. Step 10 is taken without checking, so the two end values
        // always remain.
        for (const int wider : {2, 5, 10}) {
            if (step >= wider) continue;
            if (fits()) break;
            labels = texts(step = wider);
        }
        // k counts printed values in the same order texts produced them, so labels[k] pairs with
        // division i.
        for (int i = 0, k = 0; i <= 10; i += step, ++k) {
            const int px = RoundHalfAway(plotRect.left + i * (width - 1) / 10.0);
            DrawText(dc, px, xTextTop, labels[static_cast<std::size_t>(k)], AlignCenter | AlignTop,
                     axesLabelColor);
        }
    }
    DrawText(dc, plotRect.left + width / 2, plotRect.bottom + kXTitleGap,
             ToQString(xAxisLabel.value_or("")), AlignCenter | AlignTop, axesLabelColor);

    // Half the ascent moves each baseline down so the digits centre vertically on their grid line.
    const int baselineDrop = QFontMetrics(normalFont).ascent() / 2;
    const int yTextRight = plotRect.left - kYTickTextGap;
    if (yLog) {
        for (const double decade : Decades(yMin, yMax)) {
            const long exponent = std::lround(std::log10(decade));
            // Negative exponents print as "1e-3"; decades of 1 and above print as whole numbers
            // such as "1000".
            const QString text = exponent < 0 ? QStringLiteral("1e%1").arg(exponent)
                                              : QString::number(std::lround(decade));
            DrawText(dc, yTextRight, LogPixelY(decade) + baselineDrop, text,
                     AlignRight | AlignBaseline, axesLabelColor);
        }
    } else {
        const int step = YTickStep(height);
        const double lo = yMin / yUnitDivisor, hi = yMax / yUnitDivisor;
        const int decimals =
            std::min(CHAxisScale::DecimalsForSeries(lo, hi, 10 / step + 1), kMaxYDecimals);
        for (int i = 0; i <= 10; i += step) {
            const double value = (yMin + (yMax - yMin) * i / 10.0) / yUnitDivisor;
            const int py = RoundHalfAway(plotRect.bottom - i * (height - 1) / 10.0);
            DrawText(dc, yTextRight, py + baselineDrop,
                     ToQString(CHNumberText::Fixed(value, decimals)), AlignRight | AlignBaseline,
                     axesLabelColor);
        }
    }
    // The title is drawn with DrawAlignedText directly, so the pen is set here and
    // m_textColorNumber keeps the axis-label colour from the last tick value.
    dc.setFont(verticalFont);
    dc.setPen(PlotColor(axesLabelColor));
    DrawAlignedText(dc, plotRect.left - kYTitleGap, plotRect.top + height / 2,
                    ToQString(yAxisLabel.value_or("")), AlignCenter | AlignBottom, true);
}

// Places labels right to left, starting with the highest dataset number, so the sets read in
// ascending order from the left. Sets without a label are skipped. Each place holds the label's
// right edge and its row; row 0 is the one nearest the plot, and each further row stands higher.
std::vector<CWPlot2D::LegendPlace> CWPlot2D::LegendPlaces() const {
    std::vector<LegendPlace> places;
    if (!legendOn) return places;
    const QFontMetrics metrics(normalFont);
    // The legend stands above the plot area, left of the top-right notation, so that it covers
    // neither the traces nor the notation; labels that do not fit start a row above.
    int notationRoom = 0;
    if (topRightNotationOn && topRightNotation)
        notationRoom = metrics.horizontalAdvance(ToQString(*topRightNotation)) + 2 * kLegendSpacing;
    // Row 0 starts left of the top-right notation plus a spacing on both sides of it; later rows
    // start at the plot's right edge.
    int right = plotRect.right - 1 - notationRoom;
    int row = 0;
    bool rowEmpty = true;
    for (int set = std::min(datasetCount, kMaxDatasets); set >= 1; --set) {
        const auto& label = datasetLabel[static_cast<std::size_t>(set - 1)];
        if (!label) continue;
        const int width = metrics.horizontalAdvance(ToQString(*label));
        // The first row shares its room with the notation: a label too long for it starts the
        // next row even when it would stand alone.
        if (right - width < plotRect.left && (!rowEmpty || (row == 0 && notationRoom > 0))) {
            right = plotRect.right - 1;
            ++row;
        }
        // A label alone on a wrapped row is kept even when it is wider than the plot area.
        places.push_back(LegendPlace{set, right, row});
        right -= width + kLegendSpacing;
        rowEmpty = false;
    }
    return places;
}

int CWPlot2D::LegendRowHeight() const {
    // One font line height per legend row.
    return QFontMetrics(normalFont).height();
}

void CWPlot2D::PaintLegend(QPainter& dc) {
    CHCallGuard("CWPlot2D::PaintLegend", [&] {
        if (!legendOn) return;
        // Data-set counts outside 1 to kMaxDatasets throw rather than reach the label arrays.
        if (datasetCount < 1 || datasetCount > kMaxDatasets)
            throw CHError("Invalid number of data sets.");
        CWPainterStateGuard state(dc);
        dc.setFont(normalFont);
        dc.setBackgroundMode(Qt::TransparentMode);
        const int rowHeight = LegendRowHeight();
        for (const LegendPlace& place : LegendPlaces()) {
            const auto set = static_cast<std::size_t>(place.set - 1);
            // Each row is drawn one font height higher than the previous one, above the plot top.
            DrawText(dc, place.right,
                     plotRect.top - kNotationBaselineAboveTop - place.row * rowHeight,
                     ToQString(*datasetLabel[set]),
                     CWPlotText::AlignRight | CWPlotText::AlignBaseline, datasetColor[set]);
        }
    });
}

// Splits at each '|' and draws the pieces one row (12 px) apart at the left inset. An empty piece
// draws nothing but still takes its row, so "a||b" puts b on row 2.
void CWPlot2D::PaintMultiLineNotation(QPainter& dc, const std::string& text, int firstTop) {
    std::string_view rest = text;
    for (int row = 0;; ++row) {
        const std::size_t bar = rest.find('|');
        const std::string_view line = rest.substr(0, bar);
        if (!line.empty())
            DrawText(dc, kNotationInset, firstTop + kNotationRowHeight * row,
                     ToQString(std::string(line)), CWPlotText::AlignLeft | CWPlotText::AlignTop,
                     m_textColorNumber);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
}

void CWPlot2D::PaintNotations(QPainter& dc) {
    CHCallGuard("CWPlot2D::PaintNotations", [&] {
        if (!topRightNotationOn && !topLeftNotationOn && !bottomLeftNotationOn && !memoryOn[0] &&
            !memoryOn[1])
            return;
        CWPainterStateGuard state(dc);
        dc.setFont(normalFont);
        dc.setBackgroundMode(Qt::TransparentMode);
        using namespace CWPlotText;
        if (topRightNotation)
            DrawText(dc, plotRect.right, plotRect.top - kNotationBaselineAboveTop,
                     ToQString(*topRightNotation), AlignRight | AlignBaseline, notationColor);
        if (topLeftNotationOn && topLeftNotation)
            PaintMultiLineNotation(dc, *topLeftNotation, kNotationInset);
        if (bottomLeftNotationOn && bottomLeftNotation) {
            // There is one more line than there are bars. For example, "a|b" gives 2 lines, so the
            // first top is 24 + 2 px above the client bottom and the block ends 2 px above it.
            const auto lines = static_cast<int>(
                std::count(bottomLeftNotation->begin(), bottomLeftNotation->end(), '|') + 1);
            PaintMultiLineNotation(dc, *bottomLeftNotation,
                                   clientRect.bottom - kNotationRowHeight * lines - kNotationInset);
        }
        // Tags M1 and M2 stack downward from the plot top at the client's right edge, one row per
        // memory that is on. Memory 2 alone takes the top row.
        int tagTop = plotRect.top;
        for (int m = 0; m < kMaxMemories; ++m) {
            if (!memoryOn[static_cast<std::size_t>(m)]) continue;
            DrawText(dc, clientRect.right - kNotationInset, tagTop,
                     QStringLiteral("M%1").arg(m + 1), AlignRight | AlignTop,
                     memoryColor[static_cast<std::size_t>(m)]);
            tagTop += kNotationRowHeight;
        }
    });
}

void CWPlot2D::PaintFrame(QPainter& dc) {
    CWPainterStateGuard state(dc);
    dc.setPen(QPen(PlotColor(gridColor), 0));
    const QPoint corners[] = {{plotRect.left, plotRect.top},
                              {plotRect.right, plotRect.top},
                              {plotRect.right, plotRect.bottom},
                              {plotRect.left, plotRect.bottom},
                              {plotRect.left, plotRect.top}};
    // Five points close the rectangle back at the top-left corner; the right and bottom
    // coordinates themselves are drawn on.
    dc.drawPolyline(corners, 5);
}
