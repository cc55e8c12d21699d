#pragma once

#include <string>

// The file types of the "Save Image..." dialog of the plot windows, in filter order.
namespace CHPlotImageName {

struct Filter {
    const char* description; // "PNG Files (*.png)"
    const char* pattern;     // "*.png"
    const char* extension;   // ".png"
};

constexpr int kFilterCount = 4;
constexpr int kDefaultFilter = 3; // PNG
constexpr const char* kDefaultName = "Plot.png";

// Filters 0..3: BMP, JPEG, GIF, PNG.
const Filter& GetFilter(int index);

// The chosen name with the extension of filter 0..3 appended unless that extension already
// stands anywhere in it (compared case-sensitively): "plot" with JPEG gives "plot.jpg",
// "a.png.txt" with PNG stays as it is.
std::string WithFilterExtension(const std::string& name, int filterIndex);

} // namespace CHPlotImageName
