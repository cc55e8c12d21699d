#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad936x/CHAD936XDevice.h"
#include "models/ad937x/CHAD937XBBConfig.h"

#include <cstdint>
#include <string>
#include <vector>

// One text line of the "Baseband Configuration" window.
struct CHBBConfigTextLine {
    int line = 0;         // line number k: drawn at y = (k + 1 if a file name is shown) x pitch
    int x = 0;            // left edge in pixels: CHBBConfigText::kRateX or kStageX
    std::string text;     // UTF-8, numbers in the C locale
    bool warning = false; // drawn in colour CHBBConfigText::kWarningColor instead of black
};

// The text lines the configuration window shows for a chain, as data: the window draws them,
// zirazar-cli prints them. One function per chip family; all give the same line records.
class CHBBConfigText {
public:
    static constexpr int kRateX = 5;        // pixels, rate and corner lines
    static constexpr int kStageX = 25;      // pixels, stage lines (indented)
    static constexpr int kFileNameX = 5;    // pixels, the file name line at y 0
    static constexpr int kWarningColor = 3; // CWColors number (red)

    // Lines 0 to 16 of an AD936x chain (1 and 9 stay empty); a FIR line in use ends in its
    // gain (", gain -6 dB"). A rate or cutoff outside the chip's limits (more than 1 Hz beyond
    // one) is a warning line, and so is the line the driver's rules object to on device
    // (CHAD936XLoadingRules: a FIR's taps, gain or ratio, a rate above its maximum). Clocks
    // derived from a sample rate (derivedFromRateHz not 0) add line 18 saying so.
    static std::vector<CHBBConfigTextLine> AD936XLines(const CHAD936XBBConfig& config,
                                                       const CHAD936XDevice& device = {},
                                                       std::uint32_t derivedFromRateHz = 0);
    // Lines 1 to 13 of an AD937x chain (0 and 7 stay empty); no warnings.
    static std::vector<CHBBConfigTextLine> AD937XLines(const CHAD937XBBConfig& config);

    // Pixel row of line k for a font size of 14, 16, 18 or 20 (any other size uses 16).
    static int LineY(int line, bool hasFileName, int fontSize);

    // The lines as plain text, one string per line number from 0 to the last one (gaps give
    // empty strings), preceded by the name with extension of filePath when it is not empty.
    // Stage lines get four leading blanks, warning lines a trailing "  [out of range]".
    static std::vector<std::string> PlainText(const std::string& filePath,
                                              const std::vector<CHBBConfigTextLine>& lines);
};
