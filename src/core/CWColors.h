#pragma once

#include <cstdint>

// The one named colour table of plots and the configuration window (colour numbers 0 to 17).
namespace CWColors {

struct RGB {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const RGB&, const RGB&) = default;
};

constexpr int kNumColors = 18;

// Fails with "Invalid color." for a number outside 0 to 17.
RGB GetRGBColor(int colorNumber);

} // namespace CWColors
