/*
 * Renders a response window without a screen. It collects the transmit and receive arrays that
 * have points and loads them into a CWPlot2D as log-magnitude traces with the screen scheme. It
 * then draws the plot into an off-screen image, saves that image and, if asked, the data file. The
 * whole job runs inside CHCallGuard under the function's name, so errors thrown in the lambda,
 * such as a failed image save, pass through it.
 */
#include "plot/CWResponsePlots.h"

#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "dsp/CHCArrayFD.h"
#include "plot/CHAxisScale.h"
#include "plot/CWGuiApplication.h"
#include "plot/CWImageFile.h"
#include "plot/CWOffScreenDC.h"
#include "plot/CWPlot2D.h"

#include <QPainter>

#include <vector>

namespace {

// The screen colour scheme of the plot windows: light grey labels, white notation, black
// background, data sets yellow, green, red, then blue.
void ApplyScreenScheme(CWPlot2D& plot) {
    plot.SetColors(10, 1, 0);
    plot.datasetColor = {9, 4, 3, 5, 5, 5, 5, 5};
}

// A null pointer and an empty array are treated alike: neither makes a trace.
bool HasPoints(const CHCArrayFD* response) {
    return response && response->GetNumPoints() > 0;
}

// Stores one trace as the log-magnitude view does: frequencies (double, Hz) against 20 log10 of
// the magnitude (float, dB), labelled.
void StoreTrace(CWPlot2D& plot, const CHCArrayFD& response, const char* label, int set) {
    // The frequencies and magnitudes come from copies made by the response, while the point count
    // is read from the response itself.
    const auto frequencies = response.MakeCopyOfFreq();
    const auto magnitudes = response.MakeCopyOfMagdB20();
    plot.SetDatasetData(frequencies->GetData(), magnitudes->GetData(), response.GetNumPoints(),
                        set);
    plot.SetDatasetLabel(label, set);
}

} // namespace

namespace CWResponsePlots {

bool RenderResponsePlot(const CWResponsePlotContents& window, int widthPx, int heightPx,
                        const std::string& imagePath, const std::string& dataPath) {
    return CHCallGuard("CWResponsePlots::RenderResponsePlot", [&] {
        struct Trace {
            const CHCArrayFD* response;
            const char* label;
        };
        std::vector<Trace> traces;
        if (HasPoints(window.transmit)) traces.push_back({window.transmit, "Transmit"});
        if (HasPoints(window.receive)) traces.push_back({window.receive, "Receive"});
        // Returning here happens before any application, plot or file is created, which is what
        // lets the header promise that nothing is written.
        if (traces.empty()) return false;

        // This is called before the plot, surface or painter is created.
        CWGuiApplication::EnsureExists();
        CWPlot2D plot;
        ApplyScreenScheme(plot);
        plot.SetTopRightNotation(window.notation.c_str());
        plot.topRightNotationOn = true;
        // Sets are numbered from 1 in the order collected, so a window with only a receive array
        // gets "Receive" as set 1.
        plot.datasetCount = static_cast<int>(traces.size());
        for (std::size_t i = 0; i < traces.size(); ++i)
            StoreTrace(plot, *traces[i].response, traces[i].label, static_cast<int>(i) + 1);
        plot.legendOn = true; // the first trace has a label
        plot.xAxisType = PlotAxisFrequency;
        plot.yAxisType = PlotAxisMagnitudeDb;

        CWOffScreenDC surface;
        surface.Initialize(widthPx, heightPx);
        plot.clientRect = {0, 0, widthPx, heightPx};
        {
            QPainter painter(&surface.GetImage());
            plot.DrawAll(painter, false);
        }
        if (!CWImageFile::Save(surface.GetImage(), imagePath))
            throw CHError("Error creating output file.");
        // The data file is written only after the image was saved; an empty path skips it.
        if (!dataPath.empty()) plot.SaveDataToFile(dataPath.c_str());
        return true;
    });
}

} // namespace CWResponsePlots
