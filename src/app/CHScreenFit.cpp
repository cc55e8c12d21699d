/*
 * Keeps a window rectangle usable on the current screens. Fit picks the screen that the rectangle
 * overlaps most, clamps the size between the minimum and that screen's size, and then moves the
 * rectangle wholly onto that screen. FirstStart gives a centred default instead.
 */
#include "app/CHScreenFit.h"

#include <algorithm>

namespace CHScreenFit {
namespace {

long long OverlapArea(const CHRect& a, const CHRect& b) {
    const long long width =
        static_cast<long long>(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const long long height =
        static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    // Rectangles that do not overlap give a zero or negative width or height, so the area is 0.
    // For example, spans 0..100 and 50..200 give a width of 50.
    return width > 0 && height > 0 ? width * height : 0;
}

// lo..hi, with hi winning when the range is empty (a screen smaller than the minimum).
int Between(int value, int lo, int hi) {
    return std::min(std::max(value, lo), hi);
}

} // namespace

CHRect Fit(const CHRect& rect, const std::vector<CHRect>& screens) {
    if (screens.empty()) return rect;
    const CHRect* screen = &screens.front();
    long long best = 0;
    // Only a strictly larger area replaces the current pick, so ties keep the earlier screen, and
    // no overlap at all keeps the first screen.
    for (const CHRect& candidate : screens)
        if (const long long area = OverlapArea(rect, candidate); area > best) {
            best = area;
            screen = &candidate;
        }
    // 64-bit: a damaged file may hold sizes whose difference overflows an int.
    const long long wantedWidth = static_cast<long long>(rect.right) - rect.left;
    const long long wantedHeight = static_cast<long long>(rect.bottom) - rect.top;
    const int screenWidth = screen->right - screen->left;
    const int screenHeight = screen->bottom - screen->top;
    // For example, a wanted width of 3000 on a screen 1920 wide gives 1920, and a wanted width of
    // 200 gives 480.
    const int width = static_cast<int>(
        std::min<long long>(std::max<long long>(wantedWidth, kMinWidth), screenWidth));
    const int height = static_cast<int>(
        std::min<long long>(std::max<long long>(wantedHeight, kMinHeight), screenHeight));
    // For example, left 1800 with width 800 on a screen spanning 0..1920 gives Between(1800, 0,
    // 1120), which is 1120, so the right edge lands on 1920.
    const int left = Between(rect.left, screen->left, screen->right - width);
    const int top = Between(rect.top, screen->top, screen->bottom - height);
    return CHRect{left, top, left + width, top + height};
}

CHRect FirstStart(const CHRect& screen) {
    const int screenWidth = screen.right - screen.left;
    const int screenHeight = screen.bottom - screen.top;
    // For example, a 1920 by 1080 screen gives 1536 by 864 at offset 192, 108. A screen 640 wide
    // is capped at 640.
    const int width = std::min(std::max(screenWidth * 4 / 5, 700), screenWidth);
    const int height = std::min(std::max(screenHeight * 4 / 5, 600), screenHeight);
    const int left = screen.left + (screenWidth - width) / 2;
    const int top = screen.top + (screenHeight - height) / 2;
    return CHRect{left, top, left + width, top + height};
}

} // namespace CHScreenFit
