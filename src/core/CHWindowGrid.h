#pragma once

#include "core/CHRect.h"

#include <vector>

// The grid "Arrange windows" lays n visible windows out in: 1 column for up to 2 windows, 2 for
// 3 or 4, 3 for 5 or 6, 4 above; rows = n / columns rounded up; integer cell sizes; cells filled
// column by column, top to bottom, with a one-pixel gap on each side. Gives n cells (none for
// n <= 0).
namespace CHWindowGrid {

std::vector<CHRect> Cells(int n, const CHRect& workArea);

} // namespace CHWindowGrid
