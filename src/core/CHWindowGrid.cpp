/*
 * Cuts the work area into a grid of equal integer cells and emits them column by column; n=5 gives
 * 3 columns and 2 rows, so the last column holds one cell.
 */
#include "core/CHWindowGrid.h"

namespace CHWindowGrid {

std::vector<CHRect> Cells(int n, const CHRect& workArea) {
    std::vector<CHRect> cells;
    if (n <= 0) return cells;
    const int columns = n <= 2 ? 1 : n <= 4 ? 2 : n <= 6 ? 3 : 4;
    const int rows = (n + columns - 1) / columns;
    const int h = (workArea.bottom - workArea.top) / rows;
    const int w = (workArea.right - workArea.left) / columns;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows && static_cast<int>(cells.size()) < n; ++j) {
            const int left = workArea.left + i * w;
            const int top = workArea.top + j * h;
            // Each cell is inset 1 pixel, so neighbours are 2 pixels apart; a width of 1200 over 3
            // columns gives the first cell left 1, right 399.
            cells.push_back(CHRect{left + 1, top + 1, left + w - 1, top + h - 1});
        }
    }
    return cells;
}

} // namespace CHWindowGrid
