#pragma once

// A rectangle in pixels (window placement, client areas): left and top inclusive, right and
// bottom exclusive, as the window system gives them.
struct CHRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const CHRect&, const CHRect&) = default;
};
