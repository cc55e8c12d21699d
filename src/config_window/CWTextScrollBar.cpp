/*
 * Keeps the scroll position of tall text in pixels and maps it to and from a thumb on a bar at the
 * window's right edge. SetExtent must be called with the current heights before the position and
 * thumb queries are meaningful. Every move goes through MoveTo, which clamps the position to the
 * hidden height and reports whether it changed.
 */
#include "config_window/CWTextScrollBar.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

void CWTextScrollBar::SetExtent(int contentHeight, int viewHeight, int lineStep) {
    // Negative heights count as zero, and the line step as at least one pixel, so that line and
    // page steps never shrink to nothing.
    m_content = std::max(contentHeight, 0);
    m_view = std::max(viewHeight, 0);
    m_line = std::max(lineStep, 1);
    // When the text shrinks, the position is pulled back; a bar that disappears ends any drag.
    m_position = std::clamp(m_position, 0, Hidden());
    if (!Shown()) m_dragging = false;
}

int CWTextScrollBar::ThumbHeight() const {
    if (!Shown()) return m_view;
    // The thumb is the view's share of the text: a 200-pixel view on 800 pixels of text gives 50.
    // The long long product cannot overflow int.
    const long long height = static_cast<long long>(m_view) * m_view / m_content;
    return std::min(m_view, std::max(kMinThumb, static_cast<int>(height)));
}

int CWTextScrollBar::ThumbTop() const {
    const int travel = m_view - ThumbHeight();
    if (!Shown() || travel <= 0) return 0;
    // Scales the position from 0 to Hidden() onto 0 to travel. With Hidden() 600 and travel 150,
    // position 300 puts the thumb at 75.
    return static_cast<int>(static_cast<long long>(m_position) * travel / Hidden());
}

int CWTextScrollBar::PageStep() const {
    // A page keeps one line of the last one in sight.
    return std::max(m_view - m_line, m_line);
}

bool CWTextScrollBar::MoveTo(int position) {
    const int clamped = std::clamp(position, 0, Hidden());
    if (clamped == m_position) return false;
    m_position = clamped;
    return true;
}

bool CWTextScrollBar::ScrollBy(int pixels) {
    return MoveTo(m_position + pixels);
}

bool CWTextScrollBar::Press(int x, int y, int width) {
    // Only presses inside the kWidth strip at the right edge count, and only while the bar is
    // shown.
    if (!Shown() || x < width - kWidth || x >= width) return false;
    const int top = ThumbTop();
    if (y < top) return ScrollPages(-1);
    if (y >= top + ThumbHeight()) return ScrollPages(1);
    m_dragging = true;
    m_grab = y - top;
    // Grabbing the thumb does not move the text yet, so it returns false.
    return false;
}

bool CWTextScrollBar::Drag(int y) {
    const int travel = m_view - ThumbHeight();
    if (!m_dragging || travel <= 0) return false;
    const long long thumbTop = std::clamp(y - m_grab, 0, travel);
    // Rounded to the nearest pixel of text, so that the thumb follows the pointer exactly.
    return MoveTo(static_cast<int>((thumbTop * Hidden() + travel / 2) / travel));
}

void CWTextScrollBar::Draw(QPainter& painter, int width) const {
    if (!Shown()) return;
    const int left = width - kWidth;
    painter.fillRect(left, 0, kWidth, m_view, QColor(235, 235, 235));
    // The thumb is inset by 2 pixels on every side and drawn darker while it is dragged.
    painter.fillRect(left + 2, ThumbTop() + 2, kWidth - 4, ThumbHeight() - 4,
                     m_dragging ? QColor(96, 96, 96) : QColor(150, 150, 150));
}
