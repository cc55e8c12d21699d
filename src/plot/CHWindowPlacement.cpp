/*
 * Adjusts a window rectangle proposed by a move or resize so the window stays reachable in a work
 * area. The current rectangle is compared with it to tell which of the two happened.
 */
#include "plot/CHWindowPlacement.h"

#include <algorithm>

namespace CHWindowPlacement {

CHRect Constrain(const CHRect& proposed, const CHRect& current, const CHRect& area) {
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    if (areaWidth <= 0 || areaHeight <= 0) return proposed;
    CHRect result = proposed;
    // Moving and resizing are detected separately, so a rectangle that changes both is first
    // shifted and then shrunk.
    const bool moved = proposed.left != current.left || proposed.top != current.top;
    const bool resized = proposed.right - proposed.left != current.right - current.left ||
                         proposed.bottom - proposed.top != current.bottom - current.top;
    if (moved) {
        const int width = result.right - result.left;
        const int height = result.bottom - result.top;
        // A rectangle from a damaged settings file must not put the window out of sight: a
        // corner of it stays in the area.
        result.left = std::max(std::min(result.left, area.right - kLeastVisiblePx), area.left);
        // Example: in an area 0 to 1920 wide, a left edge of 3000 becomes 1880. The right edge
        // then moves with it, so the width is kept.
        result.top = std::max(std::min(result.top, area.bottom - kLeastVisiblePx), area.top);
        result.right = result.left + width;
        result.bottom = result.top + height;
    }
    if (resized) {
        result.right = result.left + std::min(result.right - result.left, areaWidth);
        result.bottom = result.top + std::min(result.bottom - result.top, areaHeight);
    }
    return result;
}

} // namespace CHWindowPlacement
