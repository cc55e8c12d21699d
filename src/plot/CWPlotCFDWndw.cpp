/*
 * Keeps one or two complex frequency traces and, on each DrawPlot, turns them into the data sets
 * of the chosen view: one set per trace, or a real and an imaginary set per trace in view 5, so
 * trace 2 starts at set 2 or at set 3. DrawPlot also takes the axis types from the view table,
 * sets labels and legend, unlocks locked axes that would hide the data, limits y auto-scaling to
 * the pass band in the group delay view, snaps the marker and redraws. The marker lives on the
 * frequency grid of trace 1 (startFreq, freqIncrement), and SnapMarker and the arrow keys round
 * its frequency to a point index of data set 1. View commands switch plotType and rebuild; other
 * ids go to the base window.
 */
#include "plot/CWPlotCFDWndw.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "dsp/CHCArrayFD.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"
#include "plot/CHAxisScale.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by plotType; each commandId is kFirstViewCommand plus its index, which the arithmetic in
// OnCommand depends on.
constexpr std::array<CWPlotCFDWndw::ViewInfo, CWPlotCFDWndw::kViewCount> kViews = {{
    {36123, "Log Mag vs Freq", PlotAxisFrequency, PlotAxisMagnitudeDb},
    {36124, "Phase vs Freq", PlotAxisFrequency, PlotAxisPhaseDeg},
    {36125, "Unwrapped Phase vs Freq", PlotAxisFrequency, PlotAxisPhaseDeg},
    {36126, "Group Delay vs Freq", PlotAxisFrequency, PlotAxisGroupDelay},
    {36127, "Imaginary vs Real", PlotAxisReal, PlotAxisImaginary},
    {36128, "Real && Imaginary vs Freq", PlotAxisFrequency, PlotAxisAmplitude},
}};

// Runs before any held trace is released, so a failing SetData leaves the previous traces and
// labels in place.
void CheckTrace(const CHCArrayFD* trace) {
    if (!trace) throw CHError("Null pointer to input data.");
    if (trace->GetNumPoints() <= 0) throw CHError("Invalid number of input points.");
}

} // namespace

// Throws for a view outside 0..5, which also stops DrawPlot for a plotType no command could have
// set.
const CWPlotCFDWndw::ViewInfo& CWPlotCFDWndw::GetViewInfo(int view) {
    if (view < 0 || view >= kViewCount)
        throw CHError("Invalid item index.", "CWPlotCFDWndw::GetViewInfo");
    return kViews[static_cast<std::size_t>(view)];
}

CWPlotCFDWndw::CWPlotCFDWndw(int kind) : CWPlot2DToolWndw(kind) {}

CWPlotCFDWndw::~CWPlotCFDWndw() = default;

// Drops trace2, so later draws show a single trace; nothing is drawn here, DrawPlot must follow.
void CWPlotCFDWndw::SetData(const CHCArrayFD* trace, const char* label) {
    CHCallGuard("CWPlotCFDWndw::SetData", [&] {
        CheckTrace(trace);
        trace1.reset();
        trace2.reset();
        trace1 = trace->MakeCopy();
        SetLabel(1, label);
        traceCount = 1;
    });
}

void CWPlotCFDWndw::SetData(const CHCArrayFD* transmit, const CHCArrayFD* receive) {
    CHCallGuard("CWPlotCFDWndw::SetData", [&] {
        // Both traces are checked before either held trace is released.
        if (!transmit || !receive) throw CHError("Null pointer to input data.");
        CheckTrace(transmit);
        CheckTrace(receive);
        trace1.reset();
        trace2.reset();
        trace1 = transmit->MakeCopy();
        trace2 = receive->MakeCopy();
        SetLabel(1, "Transmit");
        SetLabel(2, "Receive");
        traceCount = 2;
    });
}

void CWPlotCFDWndw::SetLabel(int slot, const char* text) {
    CHCallGuard("CWPlotCFDWndw::SetLabel", [&] {
        // Any slot other than 1 writes trace2Label.
        std::optional<std::string>& label = slot == 1 ? trace1Label : trace2Label;
        label.reset();
        if (text) label = text;
    });
}

// Fills data set set, and set + 1 in view 5, with n points of the view's y against the frequencies
// of the trace; view 4 plots imaginary against real and has no frequency axis, so it returns
// before the switch. Example: trace 2 in view 5 is stored at set 3 and fills sets 3 and 4.
void CWPlotCFDWndw::StoreTrace(const CHCArrayFD& trace, int set) {
    const int n = trace.GetNumPoints();
    if (plotType == PlotImagVsReal) {
        SetDatasetData(trace.MakeCopyOfReal()->GetData(), trace.MakeCopyOfImag()->GetData(), n,
                       set);
        return;
    }
    const auto frequencies = trace.MakeCopyOfFreq();
    const double* x = frequencies->GetData();
    switch (plotType) {
    case PlotLogMag: {
        // The choice matches the y axis type DrawPlot sets: dBm when magnitudeInDB is false.
        const auto y = magnitudeInDB ? trace.MakeCopyOfMagdB20() : trace.MakeCopyOfMagdBm();
        SetDatasetData(x, y->GetData(), n, set);
        break;
    }
    case PlotPhase:
        SetDatasetData(x, trace.MakeCopyOfPhaseDeg()->GetData(), n, set);
        break;
    case PlotUnwrappedPhase:
        SetDatasetData(x, trace.MakeCopyOfUnwrappedPhaseDeg()->GetData(), n, set);
        break;
    case PlotGroupDelay:
        SetDatasetData(x, trace.MakeCopyOfGroupDelay()->GetData(), n, set);
        break;
    case PlotRealImag:
        SetDatasetData(x, trace.MakeCopyOfReal()->GetData(), n, set);
        SetDatasetData(x, trace.MakeCopyOfImag()->GetData(), n, set + 1);
        break;
    default:
        throw CHError("Invalid item index.");
    }
}

void CWPlotCFDWndw::LabelDatasets() {
    const std::optional<std::string>* labels[] = {&trace1Label, &trace2Label};
    for (int t = 0; t < traceCount; ++t) {
        const std::optional<std::string>& label = *labels[t];
        if (plotType == PlotRealImag) {
            // Example: trace 2 labelled "Receive" gives "Receive Real" at set 3 and "Receive
            // Imaginary" at set 4; without a label just "Real" and "Imaginary", with the legend
            // still on.
            const std::string prefix = label ? *label + " " : "";
            SetDatasetLabel((prefix + "Real").c_str(), 2 * t + 1);
            SetDatasetLabel((prefix + "Imaginary").c_str(), 2 * t + 2);
            legendOn = true;
            continue;
        }
        if (!label) continue;
        SetDatasetLabel(label->c_str(), t + 1);
        // Views 0..3 show the legend for a label of trace 1, view 4 for a label of either.
        if (t == 0 || plotType == PlotImagVsReal) legendOn = true;
    }
}

void CWPlotCFDWndw::DrawPlot() {
    CHCallGuard("CWPlotCFDWndw::DrawPlot", [&] {
        if (traceCount == 0 || !trace1 || trace1->GetNumPoints() <= 0) return;
        // All labels and the legend are cleared before rebuilding, so a label removed since the
        // last draw does not survive.
        xAxisLabel.reset();
        yAxisLabel.reset();
        for (auto& label : datasetLabel)
            label.reset();
        legendOn = false;
        // Example: two traces need 4 data sets in view 5 and 2 in any other view.
        const int count = plotType == PlotRealImag ? 2 * traceCount : traceCount;
        if (count < 1 || count > kMaxDatasets)
            throw CHError("Invalid number of data sets.", "CWPlot2D::SetNumDatasets");
        datasetCount = count;
        StoreTrace(*trace1, 1);
        if (traceCount == 2 && trace2) StoreTrace(*trace2, plotType == PlotRealImag ? 3 : 2);
        // The marker grid comes from trace 1 only; trace 2's frequencies are not used for the
        // marker.
        startFreq = trace1->GetStartFreq();
        freqIncrement = trace1->GetFreqIncrement();
        LabelDatasets();
        const ViewInfo& view = GetViewInfo(plotType);
        xAxisType = view.xAxisType;
        yAxisType =
            plotType == PlotLogMag && !magnitudeInDB ? PlotAxisMagnitudeDbm : view.yAxisType;
        xLog = false;
        yLog = false;
        // Locked axes that would show none of the new data give way, with a note.
        bottomLeftNotationOn = UnlockAxesHidingData();
        if (bottomLeftNotationOn)
            bottomLeftNotation = "Axes unlocked: the locked scale showed none of the new data.";
        // Cleared in every view; only group delay limits y auto-scaling to a frequency range: the
        // pass band of trace 1, widened to span trace 2's pass band as well.
        yAutoScaleXRange.reset();
        if (plotType == PlotGroupDelay) {
            yAutoScaleXRange = PassBand(*trace1);
            if (traceCount == 2 && trace2)
                if (const auto band = PassBand(*trace2); band && yAutoScaleXRange) {
                    yAutoScaleXRange->first = std::min(yAutoScaleXRange->first, band->first);
                    yAutoScaleXRange->second = std::max(yAutoScaleXRange->second, band->second);
                }
        }
        // Runs after the new data sets and grid are in place, so the marker lands on a point of
        // the new data or turns off.
        SnapMarker();
        Redraw();
    });
}

// Example: with a peak of -1 dB every point at or above -4 dB counts; the first and last such
// indices become frequencies start + index * increment, so a dip inside the band does not split
// it.
std::optional<std::pair<double, double>> CWPlotCFDWndw::PassBand(const CHCArrayFD& trace) {
    const int n = trace.GetNumPoints();
    if (n <= 0) return std::nullopt;
    const auto magnitudeDb = trace.MakeCopyOfMagdB20();
    const float* db = magnitudeDb->GetData();
    const float peak = *std::max_element(db, db + n);
    int first = n, last = -1;
    for (int i = 0; i < n; ++i)
        if (db[i] >= peak - kPassBandDropDb) {
            first = std::min(first, i);
            last = i;
        }
    if (last < 0) return std::nullopt;
    return std::pair(trace.GetStartFreq() + first * trace.GetFreqIncrement(),
                     trace.GetStartFreq() + last * trace.GetFreqIncrement());
}

// traceCount stays as it was, but DrawPlot returns early while trace1 is null.
void CWPlotCFDWndw::ClearPlot() {
    CHCallGuard("CWPlotCFDWndw::ClearPlot", [&] {
        trace1.reset();
        trace2.reset();
        dataValid = false;
        for (int set = 1; set <= kMaxDatasets; ++set) {
            FreeDatasetData(set);
            datasetLabel[static_cast<std::size_t>(set - 1)].reset();
        }
        Redraw();
    });
}

bool CWPlotCFDWndw::OnCommand(int id) {
    return CHCallGuard("CWPlotCFDWndw::OnCommand", [&] {
        if (id >= kFirstViewCommand && id < kFirstViewCommand + kViewCount) {
            const int view = id - kFirstViewCommand;
            // Choosing the current view again is accepted without a redraw; a new view turns y
            // auto-scale back on and hides both memories.
            if (view != plotType) {
                plotType = view;
                yAutoScale = true;
                memoryOn = {false, false};
                DrawPlot();
            }
            return true;
        }
        switch (id) {
        case CmdMarkerOnOff:
            markerOn = !markerOn;
            Redraw();
            return true;
        case CmdPlaceMarker:
            // Only selects the mouse tool, so nothing needs redrawing.
            currentTool = ToolPlaceMarker;
            return true;
        default:
            return CWPlot2DToolWndw::OnCommand(id);
        }
    });
}

// Example: startFreq 1000, freqIncrement 10, markerX 1025 gives 2.5, rounded to 3. A NaN result
// also fails the test, and -2 stays negative even after the +1 of a Right key step, so callers
// reject it.
long CWPlotCFDWndw::MarkerIndex() const {
    const double index = std::round((markerX - startFreq) / freqIncrement);
    // Far outside the trace (also after a step of one point); keeps the conversion defined.
    if (!(std::fabs(index) < 1e9)) return -2;
    return static_cast<long>(index);
}

// Each set holds its y values either as double or as float, as yIsDouble says; set and i are not
// checked here, callers pass set 1 or 2 and an index below pointCount[0].
double CWPlotCFDWndw::DatasetY(int set, int i) const {
    const auto s = static_cast<std::size_t>(set - 1);
    if (yIsDouble[s]) return yDouble[s]->GetData()[i];
    return yFloat[s]->GetData()[i];
}

// In view 5 sets 1 and 2 are the real and imaginary parts of trace 1, so the marker records both,
// with markerY holding the real part.
void CWPlotCFDWndw::MarkerToPoint(int i) {
    markerX = startFreq + i * freqIncrement;
    markerY = DatasetY(1, i);
    markerIsComplex = plotType == PlotRealImag;
    if (markerIsComplex) {
        markerRe = static_cast<float>(DatasetY(1, i));
        markerIm = static_cast<float>(DatasetY(2, i));
    }
}

// Turns the marker off rather than moving it in view 4, without a frequency grid or points, or
// when its frequency falls outside data set 1.
void CWPlotCFDWndw::SnapMarker() {
    if (!markerOn) return;
    if (plotType == PlotImagVsReal || freqIncrement <= 0.0 || pointCount[0] <= 0) {
        markerOn = false;
        return;
    }
    const long i = MarkerIndex();
    if (i < 0 || i >= pointCount[0]) {
        markerOn = false;
        return;
    }
    MarkerToPoint(static_cast<int>(i));
}

// The base keys (Backspace, Home) are handled first; Left and Right then move the marker one
// point, and at either end the key does nothing.
void CWPlotCFDWndw::OnKeyDown(int key) {
    CWPlot2DToolWndw::OnKeyDown(key);
    CHCallGuard("CWPlotCFDWndw::OnKeyDown", [&] {
        if (!markerOn || (key != Qt::Key_Left && key != Qt::Key_Right)) return;
        if (plotType == PlotImagVsReal || freqIncrement <= 0.0 || pointCount[0] <= 0) return;
        const long i = MarkerIndex() + (key == Qt::Key_Right ? 1 : -1);
        if (i < 0 || i >= pointCount[0]) return;
        MarkerToPoint(static_cast<int>(i));
        Redraw();
    });
}

// In view 5 both memories are filled, from data sets 1 and 2, and both are shown.
void CWPlotCFDWndw::SaveToMemory1() {
    SaveDatasetToMemory(1, 1);
    memoryOn[0] = true;
    if (plotType != PlotRealImag) return;
    SaveDatasetToMemory(2, 2);
    memoryOn[1] = true;
}

// Ignored in view 5, where SaveToMemory1 already uses memory 2 for data set 2.
void CWPlotCFDWndw::SaveToMemory2() {
    if (plotType == PlotRealImag) return;
    SaveDatasetToMemory(1, 2);
    memoryOn[1] = true;
}
