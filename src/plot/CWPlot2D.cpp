/*
 * Sets up a plot's defaults and stores its data sets, memories, labels and colours. Each data set
 * or memory keeps x and y in separate arrays, float or double to match the caller's data, with a
 * flag per axis saying which one is present. The SetDatasetData and SetMemoryDatasetData overloads
 * each share one template body. That body validates the input, frees the old arrays, copies the
 * new ones and records the point count. Invalid numbers, null pointers and bad counts throw
 * CHError.
 */
#include "plot/CWPlot2D.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CWColors.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CWPlotText.h"

#include <QPainter>

namespace {

// Font cell height of the plot texts, pixels.
constexpr int kFontHeightPx = 14;

// Replaces the stored array of one axis by a copy of data, in the element type of data.
void StoreValues(std::unique_ptr<CHFArray>& floats, std::unique_ptr<CHDArray>& doubles,
                 const float* data, int n) {
    // The double array is dropped first, so only the array matching the stored type remains.
    doubles.reset();
    floats = std::make_unique<CHFArray>();
    floats->Set(data, n);
}

void StoreValues(std::unique_ptr<CHFArray>& floats, std::unique_ptr<CHDArray>& doubles,
                 const double* data, int n) {
    floats.reset();
    doubles = std::make_unique<CHDArray>();
    doubles->Set(data, n);
}

// Gives the 0/1 value stored in the xIsDouble and yIsDouble flags.
template <typename T> constexpr int IsDouble() {
    return std::is_same_v<T, double> ? 1 : 0;
}

// Taking void pointers lets one check serve every float and double pairing.
void CheckInput(const void* x, const void* y, int n) {
    if (!x || !y) throw CHError("Null pointer to input data.");
    if (n <= 0) throw CHError("Invalid number of input points.");
}

} // namespace

CWPlot2D::CWPlot2D()
    : normalFont(CWPlotText::MakeFont(CWPlotText::FontFamily::Sans, kFontHeightPx)),
      verticalFont(normalFont) {
    // By default every data set draws lines in colour 9, and the two memories get colours 16 and
    // 8.
    linesOn.fill(true);
    datasetColor.fill(9);
    memoryColor = {16, 8};
    // Creates the eight background blocks, all disabled.
    backgroundBlocks.SetSize();
}

CWPlot2D::~CWPlot2D() = default;

void CWPlot2D::DrawOverlay(QPainter&) {}

void CWPlot2D::DrawOverlay2(QPainter&) {}

void CWPlot2D::FreeDatasetData(int set) {
    // Accepts any number 1..8, not only those up to datasetCount; the type flags and the label are
    // left as they are.
    if (set < 1 || set > kMaxDatasets)
        throw CHError("Invalid data set number.", "CWPlot2D::FreeDatasetData");
    const auto i = static_cast<std::size_t>(set - 1);
    xFloat[i].reset();
    yFloat[i].reset();
    xDouble[i].reset();
    yDouble[i].reset();
    pointCount[i] = 0;
}

namespace {

// The common body of the three SetDatasetData forms.
template <typename X, typename Y>
void StoreDataset(CWPlot2D& plot, const X* x, const Y* y, int n, int set) {
    CheckInput(x, y, n);
    // The set must be in use, that is 1..datasetCount.
    if (set < 1 || set > plot.datasetCount) throw CHError("Invalid data set number.");
    const auto i = static_cast<std::size_t>(set - 1);
    // The old arrays go first, so the set never mixes old and new types.
    plot.FreeDatasetData(set);
    try {
        StoreValues(plot.xFloat[i], plot.xDouble[i], x, n);
        StoreValues(plot.yFloat[i], plot.yDouble[i], y, n);
    } catch (...) {
        plot.FreeDatasetData(set);
        throw;
    }
    // The count and type flags are written only after both copies succeed.
    plot.pointCount[i] = n;
    plot.xIsDouble[i] = IsDouble<X>();
    plot.yIsDouble[i] = IsDouble<Y>();
    plot.dataValid = true;
}

template <typename X, typename Y>
void StoreMemory(CWPlot2D& plot, const X* x, const Y* y, int n, int memory) {
    CheckInput(x, y, n);
    if (memory < 1 || memory > CWPlot2D::kMaxMemories) throw CHError("Invalid memory number.");
    const auto m = static_cast<std::size_t>(memory - 1);
    // The count is zeroed before the old arrays are released.
    plot.memoryPointCount[m] = 0;
    plot.memoryXFloat[m].reset();
    plot.memoryYFloat[m].reset();
    plot.memoryXDouble[m].reset();
    plot.memoryYDouble[m].reset();
    StoreValues(plot.memoryXFloat[m], plot.memoryXDouble[m], x, n);
    StoreValues(plot.memoryYFloat[m], plot.memoryYDouble[m], y, n);
    plot.memoryPointCount[m] = n;
    plot.memoryXIsDouble[m] = IsDouble<X>();
    plot.memoryYIsDouble[m] = IsDouble<Y>();
}

} // namespace

void CWPlot2D::SetDatasetData(const float* x, const float* y, int n, int set) {
    CHCallGuard("CWPlot2D::SetDatasetData", [&] { StoreDataset(*this, x, y, n, set); });
}

void CWPlot2D::SetDatasetData(const double* x, const float* y, int n, int set) {
    CHCallGuard("CWPlot2D::SetDatasetData", [&] { StoreDataset(*this, x, y, n, set); });
}

void CWPlot2D::SetDatasetData(const double* x, const double* y, int n, int set) {
    CHCallGuard("CWPlot2D::SetDatasetData", [&] { StoreDataset(*this, x, y, n, set); });
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const float* y, int n, int memory) {
    CHCallGuard("CWPlot2D::SetMemoryDatasetData", [&] { StoreMemory(*this, x, y, n, memory); });
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const float* y, int n, int memory) {
    CHCallGuard("CWPlot2D::SetMemoryDatasetData", [&] { StoreMemory(*this, x, y, n, memory); });
}

void CWPlot2D::SetMemoryDatasetData(const float* x, const double* y, int n, int memory) {
    CHCallGuard("CWPlot2D::SetMemoryDatasetData", [&] { StoreMemory(*this, x, y, n, memory); });
}

void CWPlot2D::SetMemoryDatasetData(const double* x, const double* y, int n, int memory) {
    CHCallGuard("CWPlot2D::SetMemoryDatasetData", [&] { StoreMemory(*this, x, y, n, memory); });
}

void CWPlot2D::SaveDatasetToMemory(int set, int memory) {
    CHCallGuard("CWPlot2D::SaveDatasetToMemory", [&] {
        if (set < 1 || set > datasetCount) throw CHError("Invalid data set number.");
        const auto i = static_cast<std::size_t>(set - 1);
        const int n = pointCount[i];
        // The stored array is chosen by the set's type flags, and a null one means the set holds
        // no data; the memory number is checked inside StoreMemory.
        const void* x = xIsDouble[i] ? static_cast<const void*>(xDouble[i].get()) : xFloat[i].get();
        const void* y = yIsDouble[i] ? static_cast<const void*>(yDouble[i].get()) : yFloat[i].get();
        if (!x || !y) return; // nothing stored in this set
        // Dispatching on both flags keeps the memory's element types the same as the set's.
        if (xIsDouble[i] && yIsDouble[i])
            StoreMemory(*this, xDouble[i]->GetData(), yDouble[i]->GetData(), n, memory);
        else if (xIsDouble[i])
            StoreMemory(*this, xDouble[i]->GetData(), yFloat[i]->GetData(), n, memory);
        else if (yIsDouble[i])
            StoreMemory(*this, xFloat[i]->GetData(), yDouble[i]->GetData(), n, memory);
        else
            StoreMemory(*this, xFloat[i]->GetData(), yFloat[i]->GetData(), n, memory);
    });
}

void CWPlot2D::SetDatasetLabel(const char* text, int set) {
    CHCallGuard("CWPlot2D::SetDatasetLabel", [&] {
        if (!text) throw CHError("Null pointer to data set label.");
        // Labels accept any set 1..8, even one beyond datasetCount.
        if (set < 1 || set > kMaxDatasets) throw CHError("Invalid data set number.");
        datasetLabel[static_cast<std::size_t>(set - 1)] = text;
    });
}

void CWPlot2D::SetTopRightNotation(const char* text) {
    CHCallGuard("CWPlot2D::SetTopRightNotation", [&] {
        if (!text) throw CHError("Null pointer to top right notation lable.");
        topRightNotation = text;
    });
}

void CWPlot2D::SetColors(int axesLabel, int notation, int background) {
    CHCallGuard("CWPlot2D::SetColors", [&] {
        // Colour numbers must lie in 0..kNumColors-1.
        const auto valid = [](int number) { return number >= 0 && number < CWColors::kNumColors; };
        if (!valid(axesLabel)) throw CHError("Invalid axes label color.");
        axesLabelColor = axesLabel;
        if (!valid(notation)) throw CHError("Invalid notation color.");
        notationColor = notation;
        if (!valid(background)) throw CHError("Invalid background color.");
        backgroundColor = background;
        // The grid colour is reset to 2 only after all three colours pass.
        gridColor = 2;
    });
}

QColor CWPlot2D::PlotColor(int colorNumber) {
    // Maps a colour number to its RGB triple from CWColors and builds an opaque QColor from it.
    const CWColors::RGB rgb = CWColors::GetRGBColor(colorNumber);
    return QColor(rgb.red, rgb.green, rgb.blue);
}
