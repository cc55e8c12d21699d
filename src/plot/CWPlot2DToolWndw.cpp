/*
 * Renders the plot into an off-screen image and turns mouse, wheel and command input into scale,
 * marker and display changes. Redraw clears the image, repaints it through DrawAll and counts
 * frames; SetClientSize sizes the image to the client width minus the toolbar. Mouse handlers
 * subtract toolbarWidth to get image coordinates, then do one of three things. They show a value
 * window, track a rubber band that ApplyZoom turns into new limits on release, or set the marker.
 * GetState hands the view a copy of the window's state. SVG and print output repaint through
 * DrawAll instead of copying the image.
 */
#include "plot/CWPlot2DToolWndw.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHNumberText.h"
#include "plot/CHAxisScale.h"
#include "plot/CWImageFile.h"
#include "plot/CWPainterStateGuard.h"
#include "plot/CWPlotText.h"
#include "plot/CWSvgPicture.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Font cell height of the marker texts, pixels.
constexpr int kMarkerFontHeightPx = 14;
// Marker layout: text inset from the plot area, row spacing, half size of the diamond.
constexpr int kMarkerTextLeft = 4;
// Marker texts start 4 px right of and 2 px below the plot area's top-left corner, in rows 14 px
// apart; the diamond reaches 5 px from the marker point.
constexpr int kMarkerTextTop = 2;
constexpr int kMarkerRowHeight = 14;
constexpr int kMarkerDiamondHalf = 5;
constexpr int kMarkerPenWidth = 2;
// Value window placement: gap to the pointer on its left and right side.
constexpr int kValueGapLeft = 12;
// The value window goes left of the pointer with a 12 px gap, or right of it with a 13 px gap when
// that would leave the client.
constexpr int kValueGapRight = 13;
// Zoom rounding: decibel ranges wider than this get 10 dB divisions.
constexpr double kWideDecibelRange = 45.0;
// Division used when a zoomed decibel range is wider than 45 dB. For example, a drag from −80 to
// −20 dB (60 dB) is rounded with a 10 dB step.
constexpr double kDecibelStep = 10.0;
// Step passed to NiceLimits in every zoom where kDecibelStep is not used.
constexpr double kSearchedStep = -1.0;

// a, separator and b; built by appending (GCC 12 warns wrongly about chains of operator+).
std::string Join(const std::string& a, const char* separator, const std::string& b) {
    std::string text = a;
    text.append(separator);
    text.append(b);
    return text;
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "%.3e" in the C locale.
std::string ScientificLower(double value, int decimals) {
    std::string text = CHNumberText::ScientificUpper(value, decimals);
    std::replace(text.begin(), text.end(), 'E', 'e');
    return text;
}

// A frequency in Hz, kHz, MHz or GHz with 0, 3, 6 or 9 decimals.
std::string FrequencyText(double hz) {
    struct Unit {
        double limit, divisor;
        int decimals;
        const char* text;
    };
    static constexpr Unit kUnits[] = {
        {1e3, 1.0, 0, "Hz"}, {1e6, 1e3, 3, "kHz"}, {1e9, 1e6, 6, "MHz"}, {0.0, 1e9, 9, "GHz"}};
    for (const Unit& unit : kUnits) {
        if (unit.limit == 0.0 || std::fabs(hz) < unit.limit)
            return Join(CHNumberText::Fixed(hz / unit.divisor, unit.decimals), " ", unit.text);
    }
    return {};
}

} // namespace

CWPlot2DToolWndw::CWPlot2DToolWndw(int kind)
    : toolbarKind(kind),
      markerFont(CWPlotText::MakeFont(CWPlotText::FontFamily::Mono, kMarkerFontHeightPx)) {
    // An image of the initial size exists before the first SetClientSize, so the constructor's
    // Redraw has somewhere to paint.
    offscreen.Initialize(kInitialSize, kInitialSize);
    clientRect = {0, 0, kInitialSize, kInitialSize};
    ApplyScreenScheme();
    Redraw();
}

CWPlot2DToolWndw::~CWPlot2DToolWndw() = default;

// ----- drawing -----

void CWPlot2DToolWndw::Redraw() {
    CHCallGuard("CWPlot2DToolWndw::Redraw", [&] {
        // Clearing first means nothing from the previous frame shows through steps that paint only
        // part of the image.
        offscreen.Clear();
        QPainter painter(&offscreen.GetImage());
        DrawAll(painter, false);
        // GetState reports this count, so a caller can tell a new frame from the previous one.
        ++m_frameNumber;
    });
}

void CWPlot2DToolWndw::SetClientSize(int width, int height, int toolbarButtonsWidth) {
    CHCallGuard("CWPlot2DToolWndw::SetClientSize", [&] {
        m_clientWidth = std::max(width, 1);
        m_clientHeight = std::max(height, 1);
        m_toolbarButtonsWidth = std::max(toolbarButtonsWidth, 0);
        toolbarWidth = toolbarVisible ? m_toolbarButtonsWidth : 0;
        // The image covers only the part right of a visible toolbar. For example, an 800 px client
        // with a 60 px toolbar gives a 740 px image, and never less than 1 px.
        const int imageWidth = std::max(m_clientWidth - toolbarWidth, 1);
        offscreen.SetSize(imageWidth, m_clientHeight);
        clientRect = {0, 0, imageWidth, m_clientHeight};
        Redraw();
    });
}

void CWPlot2DToolWndw::ApplyScreenScheme() {
    SetColors(10, 1, 0);
    datasetColor = {9, 4, 3, 5, 5, 5, 5, 5};
    markerTextBackground = QColor(0, 0, 0);
    // The two scheme flags are always set opposite each other, so GetState reports exactly one
    // scheme as checked.
    screenScheme = true;
    paperScheme = false;
}

void CWPlot2DToolWndw::ApplyPaperScheme() {
    SetColors(0, 0, 1);
    datasetColor = {5, 4, 3, 9, 5, 5, 5, 5};
    markerTextBackground = QColor(255, 255, 255);
    paperScheme = true;
    screenScheme = false;
}

void CWPlot2DToolWndw::DrawOverlay(QPainter& dc) {
    if (!markerOn) return;
    CWPainterStateGuard guard(dc);
    const QColor red(255, 0, 0);
    int px = 0, py = 0;
    // The diamond is drawn only when ValueToPixel places the marker; the two marker texts below
    // are drawn either way.
    if (ValueToPixel(markerX, markerY, px, py)) {
        dc.setPen(QPen(red, kMarkerPenWidth));
        dc.setBrush(Qt::NoBrush);
        const QPolygon diamond(
            {QPoint(px - kMarkerDiamondHalf, py), QPoint(px, py - kMarkerDiamondHalf),
             QPoint(px + kMarkerDiamondHalf, py), QPoint(px, py + kMarkerDiamondHalf)});
        dc.drawPolygon(diamond);
    }
    dc.setFont(markerFont);
    dc.setPen(red);
    // An opaque background keeps the red marker text readable over traces and grid lines.
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBackground(markerTextBackground);
    const int left = plotRect.left + kMarkerTextLeft;
    const int top = plotRect.top + kMarkerTextTop;
    using namespace CWPlotText;
    DrawAlignedText(dc, left, top, ToQString(MarkerXText()), AlignLeft | AlignTop);
    DrawAlignedText(dc, left, top + kMarkerRowHeight, ToQString(MarkerYText()),
                    AlignLeft | AlignTop);
}

std::string CWPlot2DToolWndw::MarkerXText() const {
    switch (xAxisType) {
    case PlotAxisTime:
        return CHAxisScale::FormatTime(markerX);
    case PlotAxisFrequency:
        return FrequencyText(markerX);
    case PlotAxisPowerAboveAverageDb:
        return CHNumberText::Fixed(markerX, 2) + " dB";
    default:
        return CHAxisScale::FormatWithPrefix(markerX);
    }
}

std::string CWPlot2DToolWndw::MarkerYText() const {
    switch (yAxisType) {
    case PlotAxisTime:
    case PlotAxisGroupDelay:
        return CHAxisScale::FormatTime(markerY);
    case PlotAxisAmplitude:
        // Complex amplitudes print as "(re, jim)" with both parts in lower-case scientific
        // notation with 3 decimals. Real amplitudes break out to the prefixed format below.
        if (!markerIsComplex) break;
        return Join(Join("(", "", ScientificLower(markerRe, 3)), ", j",
                    ScientificLower(markerIm, 3) + ")");
    case PlotAxisMagnitudeDb:
        return CHNumberText::Fixed(markerY, 2) + " dB";
    case PlotAxisMagnitudeDbm:
        return CHNumberText::Fixed(markerY, 2) + " dBm";
    case PlotAxisPhaseDeg:
        return CHNumberText::Fixed(markerY, 2) + " Deg";
    case PlotAxisEvmPercent:
        return CHNumberText::Fixed(markerY, 2) + " %";
    case PlotAxisPercentTime:
        // Values under 1 % switch to scientific notation so small shares keep significant digits.
        return (markerY < 1.0 ? ScientificLower(markerY, 2) : CHNumberText::Fixed(markerY, 2)) +
               " %";
    default:
        break;
    }
    return CHAxisScale::FormatWithPrefix(markerY);
}

// ----- mouse tools -----

bool CWPlot2DToolWndw::IsInPlotArea(QPoint client) const {
    // plotRect is in image coordinates, which start right of the toolbar. The bounds are
    // inclusive, so the right and bottom edge pixels count as inside.
    const int x = client.x() - toolbarWidth;
    return x >= plotRect.left && x <= plotRect.right && client.y() >= plotRect.top &&
           client.y() <= plotRect.bottom;
}

// Rectangles are in client coordinates, and span makes the far edge exclusive. For example, a
// vertical zoom from (100,50) to (140,20) gives {99, 20, 102, 51}: a 3 px strip at the start x.
// Unknown tools give an empty rectangle.
CHRect CWPlot2DToolWndw::RubberBandRect(int tool, QPoint start, QPoint end) {
    const auto span = [](int a, int b) { return std::pair(std::min(a, b), std::max(a, b) + 1); };
    switch (tool) {
    case ToolVerticalZoom: {
        const auto [top, bottom] = span(start.y(), end.y());
        return {start.x() - 1, top, start.x() + 2, bottom};
    }
    case ToolHorizontalZoom: {
        const auto [left, right] = span(start.x(), end.x());
        return {left, start.y() - 1, right, start.y() + 2};
    }
    case ToolBothZoom: {
        const auto [left, right] = span(start.x(), end.x());
        const auto [top, bottom] = span(start.y(), end.y());
        return {left, top, right, bottom};
    }
    default:
        return {};
    }
}

CHRect CWPlot2DToolWndw::ValueWindowRect(QPoint client, int clientHeight) {
    int left = client.x() - kValueGapLeft - kValueWindowWidth;
    if (left < 0) left = client.x() + kValueGapRight;
    // The window is centred on the pointer's y and then clamped. When the window is taller than
    // the client, the lower bound of 1 wins because it is applied last.
    int top = client.y() - kValueWindowHeight / 2;
    top = std::min(top, clientHeight - 1 - kValueWindowHeight);
    top = std::max(top, 1);
    return {left, top, left + kValueWindowWidth, top + kValueWindowHeight};
}

std::string CWPlot2DToolWndw::ValueText(int axisType, double value) {
    std::string label;
    double divisor = 1.0;
    // MakeLabel supplies both the axis label and the divisor that scales the value to the label's
    // unit.
    CHAxisScale::MakeLabel(axisType, value, label, divisor);
    int decimals = 3;
    // Time gets 9 decimals, dBm gets 2, frequencies above 1 GHz get 6, and everything else gets 3.
    if (axisType == PlotAxisTime)
        decimals = 9;
    else if (axisType == PlotAxisMagnitudeDbm)
        decimals = 2;
    else if (axisType == PlotAxisFrequency && std::fabs(value) > 1e9)
        decimals = 6;
    return label + " = " + CHNumberText::Fixed(value / divisor, decimals);
}

void CWPlot2DToolWndw::OnLButtonDown(QPoint client) {
    CHCallGuard("CWPlot2DToolWndw::OnLButtonDown", [&] {
        // Clicks outside the plot area do nothing for every tool, including the start of a zoom
        // drag.
        if (!IsInPlotArea(client)) return;
        double x = 0.0, y = 0.0;
        PixelToValue(client.x() - toolbarWidth, client.y(), x, y);
        switch (currentTool) {
        case ToolLocation:
            m_valueLine1 = ValueText(yAxisType, y);
            m_valueLine2 = ValueText(xAxisType, x);
            m_valueWindowRect = ValueWindowRect(client, m_clientHeight);
            m_valueWindowVisible = true;
            break;
        case ToolVerticalZoom:
        case ToolHorizontalZoom:
        case ToolBothZoom:
            // Exactly one drag flag is set; OnMouseMove and OnLButtonUp take any set flag to mean
            // a drag is in progress.
            dragVertical = currentTool == ToolVerticalZoom;
            dragHorizontal = currentTool == ToolHorizontalZoom;
            dragBoth = currentTool == ToolBothZoom;
            dragStart = dragEnd = client;
            rubberRect = RubberBandRect(currentTool, dragStart, dragEnd);
            break;
        case ToolPlaceMarker:
            markerX = x;
            markerOn = true;
            SnapMarker();
            Redraw();
            break;
        default:
            break;
        }
    });
}

void CWPlot2DToolWndw::OnMouseMove(QPoint client) {
    // Recorded on every move; the drag end follows the pointer only while it stays inside the plot
    // area, so the band stops at the last inside point.
    lastMousePoint = client;
    if (!(dragVertical || dragHorizontal || dragBoth) || !IsInPlotArea(client)) return;
    dragEnd = client;
    rubberRect = RubberBandRect(currentTool, dragStart, dragEnd);
}

void CWPlot2DToolWndw::OnLButtonUp(QPoint client) {
    CHCallGuard("CWPlot2DToolWndw::OnLButtonUp", [&] {
        if (currentTool == ToolLocation) {
            m_valueWindowVisible = false;
            return;
        }
        if (!(dragVertical || dragHorizontal || dragBoth)) return;
        // Brings dragEnd up to the release point, if it is inside the plot area, before both ends
        // are converted to values.
        OnMouseMove(client);
        PixelToValue(dragStart.x() - toolbarWidth, dragStart.y(), zoomX1, zoomY1);
        PixelToValue(dragEnd.x() - toolbarWidth, dragEnd.y(), zoomX2, zoomY2);
        ApplyZoom();
        rubberRect = {};
        Redraw();
    });
}

void CWPlot2DToolWndw::ApplyZoom() {
    const bool vertical = dragVertical, horizontal = dragHorizontal, both = dragBoth;
    // The flags are cleared before zooming so later moves no longer change the rubber band.
    dragVertical = dragHorizontal = dragBoth = false;
    // A drag released where it started spans no range: nothing to zoom into.
    const bool xMoved = dragStart.x() != dragEnd.x();
    const bool yMoved = dragStart.y() != dragEnd.y();
    // The scale is remembered only when a zoom will actually change it, so Backspace never steps
    // back through unchanged scales. A both-axes zoom needs movement in both x and y.
    if ((vertical && yMoved) || (horizontal && xMoved) || (both && xMoved && yMoved))
        RememberScale();
    if (vertical && yMoved) ZoomY(zoomY1, zoomY2, false);
    if (horizontal && xMoved) ZoomX(zoomX1, zoomX2);
    if (both && xMoved && yMoved) {
        ZoomX(zoomX1, zoomX2);
        ZoomY(zoomY1, zoomY2, true);
    }
}

void CWPlot2DToolWndw::ZoomY(double y1, double y2, bool bothAxes) {
    double lo = std::min(y1, y2), hi = std::max(y1, y2);
    switch (yAxisType) {
    case PlotAxisMagnitudeDb:
    case PlotAxisMagnitudeDbm:
        // The width is taken before rounding, so the choice between a 10 dB step and kSearchedStep
        // depends on the dragged span.
        NiceLimits(lo, hi, hi - lo > kWideDecibelRange ? kDecibelStep : kSearchedStep);
        break;
    case PlotAxisPhaseDeg:
        NicePhaseLimits(lo, hi);
        break;
    case PlotAxisPercentTime:
        // Percent-time limits are rounded only in a both-axes zoom; a vertical zoom keeps the
        // dragged values.
        if (bothAxes) NiceLimits(lo, hi, kSearchedStep);
        break;
    default:
        NiceLimits(lo, hi, kSearchedStep);
        break;
    }
    yMin = lo;
    yMax = hi;
    yAutoScale = false;
}

void CWPlot2DToolWndw::ZoomX(double x1, double x2) {
    double lo = std::min(x1, x2), hi = std::max(x1, x2);
    // Time and frequency axes keep the exact dragged limits; other axes are rounded by NiceLimits.
    if (xAxisType != PlotAxisTime && xAxisType != PlotAxisFrequency)
        NiceLimits(lo, hi, kSearchedStep);
    xMin = lo;
    xMax = hi;
    xAutoScale = false;
}

// ----- commands -----

bool CWPlot2DToolWndw::OnCommand(int id) {
    return CHCallGuard("CWPlot2DToolWndw::OnCommand", [&] {
        switch (id) {
        case CmdCopyImage:
        case CmdSaveImage:
        case CmdPrintImage:
        case CmdSaveFormattedData:
        case CmdAxesLimits:
            // These commands return without Redraw, because nothing changes here until the view
            // calls back with the results.
            return true; // the view's dialogs; their results come back as calls
        case CmdScreenColorScheme:
            ApplyScreenScheme();
            break;
        case CmdPaperColorScheme:
            ApplyPaperScheme();
            break;
        case CmdShowHideToolbar:
            toolbarVisible = !toolbarVisible;
            // SetClientSize redraws by itself, so this returns instead of reaching the Redraw
            // below.
            SetClientSize(m_clientWidth, m_clientHeight, m_toolbarButtonsWidth);
            return true;
        case CmdLinesOn:
            // Each dataset's flag is inverted on its own, so mixed settings stay mixed; GetState
            // reports only the first entry.
            for (bool& on : linesOn)
                on = !on;
            break;
        case CmdSymbolsOn:
            for (bool& on : symbolsOn)
                on = !on;
            break;
        case CmdSaveToMemory1:
            SaveToMemory1();
            break;
        case CmdMemory1On:
            memoryOn[0] = !memoryOn[0];
            break;
        case CmdSaveToMemory2:
            SaveToMemory2();
            break;
        case CmdMemory2On:
            memoryOn[1] = !memoryOn[1];
            break;
        case CmdLocationTool:
        case CmdVerticalZoomTool:
        case CmdHorizontalZoomTool:
        case CmdBothZoomTool:
            // The tool number is the offset from CmdLocationTool, so it follows the order of these
            // four command ids.
            currentTool = id - CmdLocationTool;
            return true;
        case CmdLockVerticalScale:
            yAutoScale = !yAutoScale;
            // Locking a scale needs no repaint; unlocking redraws so the automatic scale takes
            // effect.
            if (!yAutoScale) return true;
            break;
        case CmdLockHorizontalScale:
            xAutoScale = !xAutoScale;
            if (!xAutoScale) return true;
            break;
        default:
            return false;
        }
        Redraw();
        return true;
    });
}

void CWPlot2DToolWndw::SaveToMemory1() {
    // Stores dataset 1 in memory 1 and turns its display on, so the saved trace shows after the
    // Redraw in OnCommand.
    SaveDatasetToMemory(1, 1);
    memoryOn[0] = true;
}

void CWPlot2DToolWndw::SaveToMemory2() {
    SaveDatasetToMemory(1, 2);
    memoryOn[1] = true;
}

void CWPlot2DToolWndw::SnapMarker() {}

void CWPlot2DToolWndw::ApplyAxesLimits(const CHAxesLimitsDialogValues& typed) {
    CHCallGuard("CWPlot2DToolWndw::ApplyAxesLimits", [&] {
        const CHAxesLimits limits =
            CHAxesLimitsDialog::Accept({xMin, xMax, yMin, yMax, xAutoScale, yAutoScale}, typed);
        // The scale is remembered before the typed limits overwrite it, so Backspace returns to
        // the limits in force before the dialog.
        RememberScale();
        xMin = limits.xMin;
        xMax = limits.xMax;
        yMin = limits.yMin;
        yMax = limits.yMax;
        xAutoScale = limits.xAutoScale;
        yAutoScale = limits.yAutoScale;
        Redraw();
    });
}

// ----- output -----

CWPlotWindowState CWPlot2DToolWndw::GetState() const {
    CWPlotWindowState state;
    // A value snapshot; later changes to the window do not alter a state already returned.
    state.frameNumber = m_frameNumber;
    state.toolbarKind = toolbarKind;
    state.toolbarVisible = toolbarVisible;
    state.toolbarWidth = toolbarWidth;
    state.currentTool = currentTool;
    state.xAutoScale = xAutoScale;
    state.yAutoScale = yAutoScale;
    state.markerOn = markerOn;
    state.markerCommandsEnabled = HandlesMarkerCommands();
    state.screenScheme = screenScheme;
    state.paperScheme = paperScheme;
    state.linesOn = linesOn[0];
    state.symbolsOn = symbolsOn[0];
    state.memory1On = memoryOn[0];
    state.memory2On = memoryOn[1];
    state.plotType = CheckedView();
    state.imageWidth = offscreen.GetWidth();
    state.imageHeight = offscreen.GetHeight();
    state.plotRect = plotRect;
    state.valueWindowVisible = m_valueWindowVisible;
    state.valueWindowRect = m_valueWindowRect;
    state.valueLine1 = m_valueLine1;
    state.valueLine2 = m_valueLine2;
    state.limitsDialog = CHAxesLimitsDialog::MakeValues(
        {xMin, xMax, yMin, yMax, xAutoScale, yAutoScale}, xUnitDivisor, yUnitDivisor, toolbarKind);
    state.xTitle = xAxisLabel.value_or("");
    state.yTitle = yAxisLabel.value_or("");
    return state;
}

void CWPlot2DToolWndw::SaveImage(const std::string& path) {
    CHCallGuard("CWPlot2DToolWndw::SaveImage", [&] {
        // The extension is checked before any writing, so a name without a known image type fails
        // with its own message.
        if (CWImageFile::FormatForFileName(path) == CWImageFile::Format::Unknown)
            throw CHError("The image file \"" + path +
                          "\" has no image type: its name must end in .bmp, .jpg, .gif or .png.");
        // Saves the off-screen image as last drawn, without repainting.
        if (!CWImageFile::Save(offscreen.GetImage(), path))
            throw CHError("Error writing the image file \"" + path +
                          "\": the folder does not exist or cannot be written.");
    });
}

void CWPlot2DToolWndw::SaveFormattedData(const std::string& path) {
    CHCallGuard("CWPlot2DToolWndw::SaveFormattedData", [&] { SaveDataToFile(path.c_str()); });
}

QByteArray CWPlot2DToolWndw::RenderSvg() {
    return CHCallGuard("CWPlot2DToolWndw::RenderSvg", [&] {
        // Repaints through DrawAll into an SVG the size of the off-screen image, so the file holds
        // vector drawing rather than the bitmap.
        return CWSvgPicture::Render(offscreen.GetImage().size(), QStringLiteral("Plot"),
                                    [this](QPainter& painter) { DrawAll(painter, false); });
    });
}

QPicture CWPlot2DToolWndw::RecordPrintPicture() {
    return CHCallGuard("CWPlot2DToolWndw::RecordPrintPicture", [&] {
        QPicture picture;
        {
            // The painter lives in its own block so painting ends before the bounding rectangle is
            // set and the picture is returned.
            QPainter painter(&picture);
            // printing is true here, unlike on the screen and SVG paths, so PlotData gets the
            // print variant.
            DrawAll(painter, true);
        }
        picture.setBoundingRect(QRect(QPoint(0, 0), offscreen.GetImage().size()));
        return picture;
    });
}
