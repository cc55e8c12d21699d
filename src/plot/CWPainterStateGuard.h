#pragma once

#include <QPainter>

// Saves the painter's pens, brushes, fonts and modes and restores them when the scope ends,
// also when a drawing step fails.
class CWPainterStateGuard {
public:
    explicit CWPainterStateGuard(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~CWPainterStateGuard() { m_painter.restore(); }
    CWPainterStateGuard(const CWPainterStateGuard&) = delete;
    CWPainterStateGuard& operator=(const CWPainterStateGuard&) = delete;

private:
    QPainter& m_painter;
};
