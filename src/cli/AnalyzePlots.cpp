#include "cli/AnalyzePlots.h"

#include "cli/CliArgs.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "plot/CWResponsePlots.h"

#include <filesystem>
#include <string>

namespace {

// The window of kind ("analog", "digital", "total"): the transmit and receive responses of that
// kind and the notation the analysis session sends with them.
CWResponsePlotContents WindowOf(const std::vector<CHAnalyzedResponse>& responses,
                                const char* kind) {
    CWResponsePlotContents window;
    for (const CHAnalyzedResponse& response : responses) {
        if (response.kind != kind) continue;
        if (window.notation.empty()) window.notation = response.notation;
        (response.direction == "rx" ? window.receive : window.transmit) = response.points;
    }
    return window;
}

} // namespace

void WriteRequestedPlots(const PlotRequest& request,
                         const std::vector<CHAnalyzedResponse>& responses,
                         const std::string& folder, CliOutputSet& output) {
    if (!request.images) return;
    for (const char* kind : {"analog", "digital", "total"}) {
        const CWResponsePlotContents window = WindowOf(responses, kind);
        if (!window.transmit && !window.receive) continue;
        const std::string base = (std::filesystem::path(folder) / kind).string();
        const std::string imagePath = base + ".png";
        const std::string dataPath = request.dataFiles ? base + ".txt" : "";
        output.Start(imagePath);
        CHFileUtils::ClearLastWriteFailure();
        try {
            CWResponsePlots::RenderResponsePlot(window, request.widthPx, request.heightPx,
                                                imagePath, dataPath);
        } catch (const CHError&) {
            // The image is written before the data file: a failed data file follows a
            // complete image.
            if (!dataPath.empty() && CHFileUtils::LastWriteFailure().path == dataPath) {
                output.Done();
                output.Start(dataPath);
            }
            throw;
        }
        output.Done();
        if (!dataPath.empty()) {
            output.Start(dataPath);
            output.Done();
        }
    }
}

PictureWriter PictureWriterFor(const std::vector<std::string>&) {
    return &WriteRequestedPlots;
}
