#pragma once

class QPainter;

// The scroll bar drawn at the right edge of text taller than its window, as a worker draws it
// into its frame: where its thumb is, and how the wheel, a press, a drag and the keys move the
// text. A press on the thumb starts a drag; a press above or below it pages.
class CWTextScrollBar {
public:
    static constexpr int kWidth = 14;
    static constexpr int kMinThumb = 24;

    // The heights (pixels) of the text and of the window, and one line's step. The position is
    // kept within the text that lies below the window.
    void SetExtent(int contentHeight, int viewHeight, int lineStep);

    // Whether the text is taller than the window (the bar is drawn and takes input).
    bool Shown() const { return m_content > m_view; }
    // Pixels of text scrolled out at the top.
    int Position() const { return m_position; }
    int ThumbTop() const;
    int ThumbHeight() const;

    // Each returns whether the position changed.
    bool ScrollBy(int pixels);
    bool ScrollLines(int lines) { return ScrollBy(lines * m_line); }
    bool ScrollPages(int pages) { return ScrollBy(pages * PageStep()); }
    // A press of the left button at (x, y) in a window width pixels wide.
    bool Press(int x, int y, int width);
    // The pointer at height y while the button is held.
    bool Drag(int y);
    void Release() { m_dragging = false; }
    bool Dragging() const { return m_dragging; }

    // Draws the bar at the right edge of a window width pixels wide, when it is shown.
    void Draw(QPainter& painter, int width) const;

private:
    int Hidden() const { return m_content > m_view ? m_content - m_view : 0; }
    int PageStep() const;
    bool MoveTo(int position);

    int m_content = 0;
    int m_view = 0;
    int m_line = 1;
    int m_position = 0;
    bool m_dragging = false;
    int m_grab = 0; // pointer height within the thumb when the drag started
};
