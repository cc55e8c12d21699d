#pragma once

#include "core/CHRect.h"
#include "plot/CWBackgroundBlockList.h"

#include <QFont>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CHDArray;
class CHFArray;
class QPainter;
class QColor;
class QString;

// The 2-D plot engine: up to eight data sets and two memories drawn as lines, symbols or bars
// over a background with grid, tick values, axis titles, legend and notations, into a QPainter
// (an off-screen image or a printer). It keeps no window: owners set clientRect and call DrawAll.
// Data sets are numbered 1..8 and memories 1..2 in every interface; the arrays below are indexed
// by number minus one. Colours are colour numbers 0..17 of CWColors. Texts are UTF-8. Used from
// one thread only. Its fonts need a QGuiApplication (CWGuiApplication::EnsureExists in programs
// without windows).
class CWPlot2D {
public:
    static constexpr int kMaxDatasets = 8;
    static constexpr int kMaxMemories = 2;
    // The top-right notation's baseline (and the legend's first row) stands this far above the
    // plot area.
    static constexpr int kNotationBaselineAboveTop = 4;
    // Longest polyline handed to the painter in one call.
    static constexpr int kMaxPolylinePoints = 16000;

    CWPlot2D();
    virtual ~CWPlot2D();
    CWPlot2D(const CWPlot2D&) = delete;
    CWPlot2D& operator=(const CWPlot2D&) = delete;

    // Drawing hooks called at the end of DrawAll, in this order; they draw nothing here.
    virtual void DrawOverlay(QPainter& dc);
    virtual void DrawOverlay2(QPainter& dc);
    // Writes the plotted data as tab-separated text (header of stripped titles and labels, one
    // line per point, values in data units; a set whose x values differ from the first set's
    // gets an x column of its own before its y column); nothing happens while dataValid is
    // false. The file is replaced only when it was written completely.
    virtual void SaveDataToFile(const char* fileName);

    // Stores n >= 1 points of data set 1..datasetCount; the float x / double y pairing is not
    // offered. A failed call leaves the set without data.
    void SetDatasetData(const float* x, const float* y, int n, int set);
    void SetDatasetData(const double* x, const float* y, int n, int set);
    void SetDatasetData(const double* x, const double* y, int n, int set);
    // The same for memory 1..2, in all four pairings.
    void SetMemoryDatasetData(const float* x, const float* y, int n, int memory);
    void SetMemoryDatasetData(const double* x, const float* y, int n, int memory);
    void SetMemoryDatasetData(const float* x, const double* y, int n, int memory);
    void SetMemoryDatasetData(const double* x, const double* y, int n, int memory);
    // Copies data set 1..datasetCount into memory 1..2 with the same element types.
    void SaveDatasetToMemory(int set, int memory);
    // Frees the arrays of data set 1..8.
    void FreeDatasetData(int set);
    // Legend text and data-file column name of data set 1..datasetCount.
    void SetDatasetLabel(const char* text, int set);
    // The caller switches topRightNotationOn itself.
    void SetTopRightNotation(const char* text);
    // Colour numbers 0..17, checked in this order; also sets gridColor to grey (2).
    void SetColors(int axesLabel, int notation, int background);

    // The whole plot into clientRect; printing draws the data lines one unit wide.
    void DrawAll(QPainter& dc, bool printing);
    // Bars, lines and symbols, in this order.
    void PlotData(QPainter& dc, bool printing);
    void PaintLegend(QPainter& dc);
    void PaintNotations(QPainter& dc);
    // Auto-scales, computes plotRect, the pixels per unit and the axis titles.
    void ComputeLayout();
    void PaintBackground(QPainter& dc);
    void PaintBackgroundBlocks(QPainter& dc);
    void PaintGrid(QPainter& dc);
    void PaintAxesLabels(QPainter& dc);
    void PaintFrame(QPainter& dc);

    // Exactly ten divisions round min..max: a fixed step (step > 0, data units) or the first
    // searched step 1, 2, 3, 4, 5, 6 or 8 times a power of ten from 1e-6 up (step <= 0) that
    // holds the data. Non-finite input is left as it is.
    static void NiceLimits(double& min, double& max, double step);
    // -180..180 for phase data spanning more than half a turn inside it; otherwise the ends
    // rounded to multiples of 180 and a searched NiceLimits.
    static void NicePhaseLimits(double& min, double& max);
    // Group delay (seconds) rounded as NiceLimits does in nanoseconds, spanning at least 1 ns or
    // 2% of the delay.
    static void NiceGroupDelayLimits(double& min, double& max);

    // Maps n >= 1 values to pixel columns and rows; the inputs are clamped to the axis ranges
    // in place.
    void ProjectAPoint(double* x, double* y, int* px, int* py, int n);
    // The same from the stored element types, through the scratch arrays.
    void MapToPoints(const float* x, const float* y, int* px, int* py, int n);
    void MapToPoints(const double* x, const float* y, int* px, int* py, int n);
    void MapToPoints(const float* x, const double* y, int* px, int* py, int n);
    void MapToPoints(const double* x, const double* y, int* px, int* py, int n);
    // Keeps scratch arrays of n doubles; reallocates only when n exceeds the capacity or is
    // less than half of it.
    void AllocTempArrays(int n);
    // Pixel of plotRect to data values.
    void PixelToValue(int px, int py, double& x, double& y) const;
    // Data values to a pixel, unclamped; true when the pixel lies inside plotRect (edges
    // included).
    bool ValueToPixel(double x, double y, int& px, int& py) const;
    // Data values to a pixel, clamped to the axis ranges first.
    void ClampToPixel(double x, double y, int& px, int& py) const;

    // Start and length of each polyline a trace of n points is drawn with.
    struct PolylinePiece {
        int first;
        int count;
    };
    static std::vector<PolylinePiece> PolylinePieces(int n);

    // Settings and state; the owning window reads and writes them directly.
    bool gridOn = true;
    std::array<bool, kMaxDatasets> linesOn;
    std::array<bool, kMaxDatasets> symbolsOn{};
    std::array<bool, kMaxDatasets> barsOn{};
    std::array<bool, kMaxMemories> memoryOn{};
    bool xAutoScale = true;
    bool yAutoScale = true;
    bool xLog = false;
    bool yLog = false;
    bool legendOn = false;
    bool topRightNotationOn = false;
    bool topLeftNotationOn = false;
    bool bottomLeftNotationOn = false;
    bool dataValid = false;
    std::array<int, kMaxDatasets> pointCount{};
    std::array<int, kMaxMemories> memoryPointCount{};
    int datasetCount = 1;   // data sets in use, 1..8
    int symbolHalfSize = 3; // arm length of a symbol, pixels
    int xGridLines = 9;     // interior grid lines of a linear axis
    int yGridLines = 9;
    double xMin = 0.0, xMax = 1.0; // axis ranges, data units
    double yMin = 0.0, yMax = 1.0;
    double xPixelsPerUnit = 0.0; // per decade on a log axis
    double yPixelsPerUnit = 0.0;
    // When set, the y auto-scale reads only the points whose x lies in this range (the pass band
    // of a group delay view, so that stop-band spikes do not set the scale).
    std::optional<std::pair<double, double>> yAutoScaleXRange;
    double barWidth = 5.0;     // on a linear x axis, x data units
    double xUnitDivisor = 1.0; // tick values are printed as value / divisor
    double yUnitDivisor = 1.0;
    std::array<int, kMaxDatasets> datasetColor;
    std::array<int, kMaxMemories> memoryColor;
    int notationColor = 1;
    int axesLabelColor = 10;
    int gridColor = 2;
    int backgroundColor = 0;
    int xAxisType = 6; // PlotAxisType
    int yAxisType = 7;
    std::array<int, kMaxDatasets> xIsDouble{}; // 0 float, 1 double
    std::array<int, kMaxDatasets> yIsDouble{};
    std::array<int, kMaxMemories> memoryXIsDouble{};
    std::array<int, kMaxMemories> memoryYIsDouble{};
    // Only the array matching the type flag is present.
    std::array<std::unique_ptr<CHFArray>, kMaxDatasets> xFloat, yFloat;
    std::array<std::unique_ptr<CHDArray>, kMaxDatasets> xDouble, yDouble;
    std::array<std::unique_ptr<CHFArray>, kMaxMemories> memoryXFloat, memoryYFloat;
    std::array<std::unique_ptr<CHDArray>, kMaxMemories> memoryXDouble, memoryYDouble;
    std::optional<std::string> xAxisLabel, yAxisLabel; // rebuilt on every layout
    std::optional<std::string> topRightNotation;
    // These two may hold several lines separated by '|'.
    std::optional<std::string> topLeftNotation, bottomLeftNotation;
    std::array<std::optional<std::string>, kMaxDatasets> datasetLabel;
    CWBackgroundBlockList backgroundBlocks;
    int tempCapacity = 0;
    std::unique_ptr<double[]> tempX, tempY;
    CHRect clientRect;
    CHRect plotRect;
    // Margins in pixels; -1 takes the default at the next layout.
    int leftMargin = -1, topMargin = -1, rightMargin = -1, bottomMargin = -1;
    QFont normalFont;
    QFont verticalFont; // drawn rotated so that the text runs upwards

private:
    // True when data set 0..7 has the same x values as the first set (same point count).
    bool SharesFirstXData(int set) const;
    // The x or y values of every data set that auto-scale reads (NaN left out); with a window
    // only those at x inside it.
    std::vector<double>
    AutoScaleValues(bool isX, const std::optional<std::pair<double, double>>& window) const;
    // Where each legend label stands: its right edge and its row above the plot area (row 0
    // shares the top-right notation's baseline, further rows stand above it).
    struct LegendPlace {
        int set; // 1..8
        int right;
        int row;
    };
    std::vector<LegendPlace> LegendPlaces() const;
    int LegendRowHeight() const;
    // plotRect from clientRect and the margins (defaults for those still -1), moved down for
    // legend rows beyond the first.
    void ComputePlotRect();
    // An empty plot: its frame and grid, and "No data" in the middle.
    void PaintNoData(QPainter& dc);
    // Auto-scale of one axis from the data sets' extremes.
    void AutoScaleAxis(bool isX);
    // Pen colour of a colour number, checked.
    static QColor PlotColor(int colorNumber);
    // Draws text and remembers its colour: multi-line notations use the colour last used.
    void DrawText(QPainter& dc, int x, int y, const QString& text, int flags, int colorNumber);
    // Decades of a log axis from min to max, as the grid and the tick values place them.
    static std::vector<double> Decades(double min, double max);
    int LogPixelX(double decade) const;
    int LogPixelY(double decade) const;
    void PlotDataWithBars(QPainter& dc);
    void PlotDataWithLines(QPainter& dc, bool printing);
    void PlotDataWithSymbols(QPainter& dc);
    // Maps data set (memory when isMemory) 1..8 into px/py (resized to its point count).
    void MapSeries(int number, bool isMemory, std::vector<int>& px, std::vector<int>& py);
    // The traces drawn by lines or symbols: memories first, then data sets.
    struct Trace {
        int number;
        bool isMemory;
        int colorNumber;
    };
    std::vector<Trace> TracesToDraw(const std::array<bool, kMaxDatasets>& enabled) const;
    void PaintMultiLineNotation(QPainter& dc, const std::string& text, int firstTop);

    int m_textColorNumber = 1; // colour of the last text drawn, see DrawText
};
