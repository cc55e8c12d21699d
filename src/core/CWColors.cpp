/*
 * Maps a colour number to its RGB value from a constant table of kNumColors entries.
 */
#include "core/CWColors.h"

#include "core/CHError.h"

#include <array>

namespace CWColors {

RGB GetRGBColor(int colorNumber) {
    static constexpr std::array<RGB, kNumColors> kTable = {{
        {0, 0, 0},
        {255, 255, 255},
        {128, 128, 128},
        {255, 0, 0},
        {0, 160, 50},
        {0, 0, 255},
        {48, 48, 128},
        {70, 80, 255},
        {120, 140, 255},
        {255, 255, 0},
        {196, 196, 196},
        {96, 96, 96},
        {100, 100, 0},
        {64, 64, 64},
        {48, 128, 48},
        {36, 96, 36},
        {254, 100, 0},
        {127, 50, 0},
    }};
    // Negative numbers and numbers from kNumColors upward are rejected before indexing, so the
    // table is never read out of bounds.
    if (colorNumber < 0 || colorNumber >= kNumColors)
        throw CHError("Invalid color.", "CWColors::GetRGBColor");
    return kTable[static_cast<std::size_t>(colorNumber)];
}

} // namespace CWColors
