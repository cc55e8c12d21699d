#pragma once

#include "analysis/CHAnalysisRun.h"
#include "cli/CliOutputSet.h"

#include <string>
#include <vector>

class CliArgs;

// The plot images of "zirazar-cli analyze ... --png [--size WxH] [--data]": the analog, digital
// and total response windows as a user first sees them.
struct PlotRequest {
    bool images = false;    // --png
    bool dataFiles = false; // --data: also each plot's data file
    int widthPx = 700;      // --size WxH
    int heightPx = 500;
};

// The largest --size side: an 8000 x 8000 picture takes about 512 MB while drawn and saved,
// far beyond any screen.
constexpr int kMaxSidePx = 8000;

// Reads --png, --size and --data. Throws CliUsageError for a size that is not two whole numbers
// from 1 to kMaxSidePx joined by "x", and for --size or --data without --png.
PlotRequest ReadPlotRequest(const CliArgs& options);

// Draws the pictures of a request: WriteRequestedPlots where the renderer is linked in.
using PictureWriter = void (*)(const PlotRequest& request,
                               const std::vector<CHAnalyzedResponse>& responses,
                               const std::string& folder, CliOutputSet& output);

// What draws the pictures of "analyze commandArgs". zirazar-cli loads no GUI library: it hands
// the whole command to zirazar-cli-draw, built beside it with the renderer, and does not return
// (it throws CHError when that program cannot be started). zirazar-cli-draw draws them itself.
PictureWriter PictureWriterFor(const std::vector<std::string>& commandArgs);

// When images are requested, renders the windows from the responses into folder: analog.png,
// digital.png, total.png (a window without responses is skipped) and with dataFiles also
// analog.txt, digital.txt, total.txt, noting each file in output. Throws CHError.
void WriteRequestedPlots(const PlotRequest& request,
                         const std::vector<CHAnalyzedResponse>& responses,
                         const std::string& folder, CliOutputSet& output);
