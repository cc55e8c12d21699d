#pragma once

#include "plot/CWPlot2DToolWndw.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

class CHCArrayFD;

// The plot tool window for one or two complex frequency responses, shown in one of six views:
// log magnitude, phase, unwrapped phase or group delay against frequency, imaginary against
// real, or real and imaginary against frequency. Adds the marker that snaps onto the points of
// data set 1 and moves with the arrow keys. Used from one thread only.
class CWPlotCFDWndw : public CWPlot2DToolWndw {
public:
    // Views (plotType) and their context-menu commands.
    enum PlotType : int {
        PlotLogMag = 0,
        PlotPhase = 1,
        PlotUnwrappedPhase = 2,
        PlotGroupDelay = 3,
        PlotImagVsReal = 4,
        PlotRealImag = 5,
    };
    static constexpr int kViewCount = 6;
    static constexpr int kFirstViewCommand = 36123; // view 0; view n is 36123 + n

    struct ViewInfo {
        int commandId;
        const char* menuText; // "&&" shows a single "&"
        int xAxisType;
        int yAxisType; // log magnitude: dB; dBm without magnitudeInDB
    };
    // View 0..5.
    static const ViewInfo& GetViewInfo(int plotType);

    explicit CWPlotCFDWndw(int toolbarKind = 0);
    ~CWPlotCFDWndw() override;

    // One trace (points required) with an optional label; replaces both held traces.
    void SetData(const CHCArrayFD* trace, const char* label);
    // Two traces, labelled "Transmit" and "Receive".
    void SetData(const CHCArrayFD* transmit, const CHCArrayFD* receive);
    // Label of trace slot 1 or 2; null removes it.
    void SetLabel(int slot, const char* text);
    // Builds the data sets of the view from the traces and draws; nothing without a trace.
    void DrawPlot();
    // Frees the traces and all data sets and draws the background; memories stay.
    void ClearPlot();

    bool OnCommand(int id) override;
    void OnKeyDown(int key) override;
    void SaveToMemory1() override;
    void SaveToMemory2() override;
    void SnapMarker() override;

    int traceCount = 0;
    std::unique_ptr<CHCArrayFD> trace1, trace2;
    std::optional<std::string> trace1Label, trace2Label;
    int plotType = PlotLogMag;
    bool magnitudeInDB = false;
    double startFreq = 0.0;     // of trace 1, Hz
    double freqIncrement = 0.0; // of trace 1, Hz

protected:
    int CheckedView() const override { return plotType; }
    bool HandlesMarkerCommands() const override { return true; }

private:
    // The pass band of a response: from the first to the last frequency within this much of
    // its peak magnitude.
    static constexpr float kPassBandDropDb = 3.0f;
    static std::optional<std::pair<double, double>> PassBand(const CHCArrayFD& trace);
    void StoreTrace(const CHCArrayFD& trace, int firstSet);
    void LabelDatasets();
    // y of data set 1..8 at point i.
    double DatasetY(int set, int i) const;
    // Puts the marker on point i of data set 1.
    void MarkerToPoint(int i);
    // The point index of the marker, half away from zero.
    long MarkerIndex() const;
};
