#pragma once

#include "core/CHRect.h"

#include <vector>

// Where a top-level window may go on the screens there are now. A rectangle recalled from a
// settings file may come from other screens or a damaged file; placed as it is, the window can
// end up out of sight or so large that its image alone takes hundreds of megabytes.
namespace CHScreenFit {

// The smallest size the main window keeps: its menu, tool bar and five windows stay usable.
inline constexpr int kMinWidth = 480;
inline constexpr int kMinHeight = 360;

// The rectangle sized between the minimum and the screen's available size and moved wholly onto
// the screen it overlaps most (the first screen when it overlaps none). screens are available
// areas (without panels); none leaves the rectangle as it is.
CHRect Fit(const CHRect& rect, const std::vector<CHRect>& screens);

// The rectangle of a first start on a screen's available area: 80% of it, at least 700 by 600
// (less only on a smaller screen), centred.
CHRect FirstStart(const CHRect& screen);

} // namespace CHScreenFit
