#include "cli/AnalyzePlots.h"

#include "cli/CliArgs.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "plot/CWResponsePlots.h"

#include <charconv>
#include <filesystem>
#include <string>

namespace {

// A whole number of at least 1 filling text, or 0.
int PositiveInteger(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value > 0 ? value
                                                                                            : 0;
}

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

PlotRequest ReadPlotRequest(const CliArgs& options) {
    PlotRequest request;
    request.images = options.Has("--png");
    request.dataFiles = options.Has("--data");
    const auto size = options.Value("--size");
    if (!request.images && (request.dataFiles || size))
        throw CliUsageError("--size and --data need --png");
    if (size) {
        const std::size_t cross = size->find('x');
        request.widthPx = cross == std::string::npos ? 0 : PositiveInteger(size->substr(0, cross));
        request.heightPx = cross == std::string::npos
                               ? 0
                               : PositiveInteger(std::string_view(*size).substr(cross + 1));
        if (request.widthPx == 0 || request.heightPx == 0)
            throw CliUsageError("--size: expected WIDTHxHEIGHT in pixels, got " + *size);
        if (request.widthPx > kMaxSidePx || request.heightPx > kMaxSidePx)
            throw CliUsageError("--size " + *size + ": from 1x1 to " + std::to_string(kMaxSidePx) +
                                "x" + std::to_string(kMaxSidePx) + " pixels");
    }
    return request;
}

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
