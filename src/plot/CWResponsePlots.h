#pragma once

#include <string>

class CHCArrayFD;

// One response window (analog, digital or total) as a user first sees it.
struct CWResponsePlotContents {
    std::string notation;                 // top-right notation, "Analog", "Transmit Digital", ...
    const CHCArrayFD* transmit = nullptr; // null or without points: no transmit trace
    const CHCArrayFD* receive = nullptr;  // null or without points: no receive trace
};

// Renders the response windows without a screen: view "Log Mag vs Freq" (frequency against
// magnitude in dB), screen colour scheme, auto-scaled axes, the traces "Transmit" and "Receive"
// with their legend, and the notation at the top right.
namespace CWResponsePlots {

constexpr int kDefaultWidthPx = 700;
constexpr int kDefaultHeightPx = 500;

// Draws one window of widthPx x heightPx pixels (both >= 1) into the image file imagePath (its
// format chosen by the extension) and, unless dataPath is empty, writes its data file there.
// Returns false, writing nothing, when the window has no trace. Fails with "Error creating
// output file." when the image cannot be written.
bool RenderResponsePlot(const CWResponsePlotContents& window, int widthPx, int heightPx,
                        const std::string& imagePath, const std::string& dataPath);

} // namespace CWResponsePlots
