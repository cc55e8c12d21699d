// The configuration window's scroll bar: its geometry, and how presses, drags and steps move the
// text, on a window of 200 pixels over 1000 pixels of text (thumb 40 pixels, 160 of travel).
#include "config_window/CWTextScrollBar.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 300;
constexpr int kBarX = kWidth - CWTextScrollBar::kWidth / 2;

CWTextScrollBar TallText() {
    CWTextScrollBar bar;
    bar.SetExtent(1000, 200, 20);
    return bar;
}

} // namespace

TEST(CWTextScrollBar, TextThatFitsHasNoBarAndDoesNotMove) {
    CWTextScrollBar bar;
    bar.SetExtent(150, 200, 20);
    EXPECT_FALSE(bar.Shown());
    EXPECT_FALSE(bar.ScrollBy(50));
    EXPECT_FALSE(bar.Press(kBarX, 100, kWidth));
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(bar.Position(), 0);
}

TEST(CWTextScrollBar, TheThumbShowsTheWindowsShareAndPlace) {
    CWTextScrollBar bar = TallText();
    ASSERT_TRUE(bar.Shown());
    EXPECT_EQ(bar.ThumbHeight(), 40);
    EXPECT_EQ(bar.ThumbTop(), 0);
    EXPECT_TRUE(bar.ScrollBy(400)); // half the 800 hidden pixels
    EXPECT_EQ(bar.ThumbTop(), 80);
    EXPECT_TRUE(bar.ScrollBy(10000)); // clamped at the end
    EXPECT_EQ(bar.Position(), 800);
    EXPECT_EQ(bar.ThumbTop(), 160);
    // Text that shrinks (a smaller font) pulls the position back.
    bar.SetExtent(500, 200, 20);
    EXPECT_EQ(bar.Position(), 300);
    // Very tall text keeps a thumb that can be grabbed.
    bar.SetExtent(1000000, 200, 20);
    EXPECT_EQ(bar.ThumbHeight(), CWTextScrollBar::kMinThumb);
}

TEST(CWTextScrollBar, PressesPageOrGrabAndDragsFollowThePointer) {
    struct Case {
        const char* what;
        int startPosition;
        int pressX, pressY;
        int expectedPosition;
        bool grabbed;
    };
    const Case cases[] = {
        {"below the thumb: a page down (window less a line)", 0, kBarX, 150, 180, false},
        {"above the thumb: a page up", 400, kBarX, 10, 220, false},
        {"on the thumb: grabbed, no move yet", 400, kBarX, 90, 400, true},
        {"left of the bar: the text's, not the bar's", 0, kWidth - 40, 150, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWTextScrollBar bar = TallText();
        bar.ScrollBy(c.startPosition);
        bar.Press(c.pressX, c.pressY, kWidth);
        EXPECT_EQ(bar.Position(), c.expectedPosition);
        EXPECT_EQ(bar.Dragging(), c.grabbed);
    }

    CWTextScrollBar bar = TallText();
    bar.Press(kBarX, 10, kWidth); // grabbed 10 pixels into the thumb
    ASSERT_TRUE(bar.Dragging());
    EXPECT_TRUE(bar.Drag(90)); // thumb top at 80 of 160: half way
    EXPECT_EQ(bar.Position(), 400);
    EXPECT_EQ(bar.ThumbTop(), 80);
    EXPECT_TRUE(bar.Drag(5000)); // far below the window: the end
    EXPECT_EQ(bar.Position(), 800);
    EXPECT_TRUE(bar.Drag(-5000));
    EXPECT_EQ(bar.Position(), 0);
    bar.Release();
    EXPECT_FALSE(bar.Drag(90)); // no longer held
    EXPECT_EQ(bar.Position(), 0);
}
