#pragma once

#include "core/CHRect.h"

// Keeps a worker window inside the work area of the main window: a move keeps the left edge at
// or right of the area's left and the top edge at or below the area's top, and at least
// kLeastVisiblePx left of the area's right and above its bottom; a resize keeps the width and
// height at most the area's. The right and bottom edges are not limited. An empty area (not
// known yet) limits nothing.
namespace CHWindowPlacement {

inline constexpr int kLeastVisiblePx = 40;

CHRect Constrain(const CHRect& proposed, const CHRect& current, const CHRect& area);

} // namespace CHWindowPlacement
