/*
 * Holds the four file types of the plot image save dialog and appends the extension of a chosen
 * type to a file name.
 */
#include "plot/CHPlotImageName.h"

#include "core/CHError.h"

#include <array>

namespace {

constexpr std::array<CHPlotImageName::Filter, CHPlotImageName::kFilterCount> kFilters = {{
    {"Bitmap Files (*.bmp)", "*.bmp", ".bmp"},
    {"JPEG Files (*.jpg)", "*.jpg", ".jpg"},
    {"GIF Files (*.gif)", "*.gif", ".gif"},
    {"PNG Files (*.png)", "*.png", ".png"},
}};

} // namespace

namespace CHPlotImageName {

const Filter& GetFilter(int index) {
    if (index < 0 || index >= kFilterCount)
        throw CHError("Invalid item index.", "CHPlotImageName::GetFilter");
    return kFilters[static_cast<std::size_t>(index)];
}

std::string WithFilterExtension(const std::string& name, int filterIndex) {
    const std::string extension = GetFilter(filterIndex).extension;
    // The extension may stand anywhere in the name and must match case, so "Plot.PNG" with PNG
    // still gets ".png" appended.
    if (name.find(extension) != std::string::npos) return name;
    return name + extension;
}

} // namespace CHPlotImageName
