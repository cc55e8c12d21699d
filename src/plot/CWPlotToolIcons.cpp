/*
 * Paints the tool-bar button pictures and the two tool cursors with QPainter onto transparent
 * pixmaps, then wraps them as QIcon or QCursor. The small helpers in the anonymous namespace draw
 * shared shapes (arrow heads, magnifier, padlock) on whatever painter the caller has set up, so
 * they take its current pen. Each public function creates its own pixmap and painter and ends the
 * painter before handing the pixmap on.
 */
#include "plot/CWPlotToolIcons.h"

#include "plot/CWPlot2DToolWndw.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Edge of the tool-bar button pixmaps; the cursors pass 32 instead.
constexpr int kSize = 24;
using Tool = CWPlot2DToolWndw;

// The fill is needed because a new QPixmap's contents are undefined; with a transparent fill only
// the strokes drawn afterwards show.
QPixmap Blank(int size = kSize) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The head is two short strokes back from the tip, 3 px back and 3 px to each side. For example,
// from (20,12) to (20,2) gives d = (0,-10), side (3,0) and back (0,3), so the strokes end at
// (23,5) and (17,5).
void Arrow(QPainter& p, QPoint from, QPoint to) {
    p.drawLine(from, to);
    const QPoint d = to - from;
    const QPoint side(d.y() == 0 ? 0 : 3, d.x() == 0 ? 0 : 3);
    const QPoint back = d.x() == 0 ? QPoint(0, d.y() > 0 ? -3 : 3) : QPoint(d.x() > 0 ? -3 : 3, 0);
    p.drawLine(to, to + back + side);
    p.drawLine(to, to + back - side);
}

// The lens radius comes from integer division: size 16 gives r = 5, a lens centred at (7,7) and a
// handle from (10,10) to (13,13). Size 18 also gives r = 5, with the handle reaching (15,15).
void Magnifier(QPainter& p, int size) {
    const int r = size * 5 / 16;
    p.drawEllipse(QPoint(r + 2, r + 2), r, r);
    p.drawLine(QPoint(2 * r, 2 * r), QPoint(size - 3, size - 3));
}

// The shackle is the upper half of a 6 x 10 ellipse; Qt counts arc angles in sixteenths of a
// degree, so 180 * 16 is a half turn. The arrow beside the body shows the locked axis.
void Lock(QPainter& p, bool vertical) {
    p.drawRect(7, 12, 10, 8);
    p.drawArc(9, 6, 6, 10, 0, 180 * 16);
    if (vertical)
        Arrow(p, QPoint(3, 12), QPoint(3, 3));
    else
        Arrow(p, QPoint(12, 22), QPoint(22, 22));
}

} // namespace

namespace CWPlotToolIcons {

// The pen set here is the default for every picture; only the marker cases change it. An unknown
// id returns an empty icon, and the painter on the local pixmap is destroyed with it.
QIcon ForCommand(int commandId) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 90), 1.6));
    switch (commandId) {
    case Tool::CmdLocationTool:
        p.drawLine(12, 2, 12, 9);
        p.drawLine(12, 15, 12, 22);
        p.drawLine(2, 12, 9, 12);
        p.drawLine(15, 12, 22, 12);
        p.drawEllipse(QPoint(12, 12), 4, 4);
        break;
    case Tool::CmdVerticalZoomTool:
        Magnifier(p, 16);
        Arrow(p, QPoint(20, 12), QPoint(20, 2));
        Arrow(p, QPoint(20, 12), QPoint(20, 22));
        break;
    case Tool::CmdHorizontalZoomTool:
        Magnifier(p, 16);
        Arrow(p, QPoint(12, 20), QPoint(2, 20));
        Arrow(p, QPoint(12, 20), QPoint(22, 20));
        break;
    case Tool::CmdBothZoomTool:
        Magnifier(p, 18);
        p.drawRect(14, 14, 8, 8);
        break;
    case Tool::CmdAxesLimits:
        p.drawLine(4, 2, 4, 20);
        p.drawLine(4, 20, 22, 20);
        p.drawText(QRect(6, 2, 18, 16), Qt::AlignCenter, QStringLiteral("#"));
        break;
    case Tool::CmdLockVerticalScale:
        Lock(p, true);
        break;
    case Tool::CmdLockHorizontalScale:
        Lock(p, false);
        break;
    case Tool::CmdMarkerOnOff:
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawPolygon(QPolygon({QPoint(12, 5), QPoint(19, 12), QPoint(12, 19), QPoint(5, 12)}));
        break;
    case Tool::CmdPlaceMarker:
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(21, 10), QPoint(14, 17), QPoint(7, 10)}));
        // Restores the dark pen so the arrow matches the other buttons rather than the red marker.
        p.setPen(QPen(QColor(20, 20, 90), 1.6));
        Arrow(p, QPoint(3, 22), QPoint(10, 15));
        break;
    default:
        return {};
    }
    // The painter must end before the pixmap is wrapped, so the icon gets the finished picture.
    p.end();
    return QIcon(pixmap);
}

// Each stroke is drawn twice: first 3 px white, then 1 px black on top, so the cross-hair stays
// visible on dark and light plots. The four lines stop 4 px short of (16,16), which is the hot
// spot in the gap.
QCursor LocationCursor() {
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    for (const auto& [color, width] :
         {std::pair(QColor(Qt::white), 3), std::pair(QColor(Qt::black), 1)}) {
        p.setPen(QPen(color, width));
        p.drawLine(16, 2, 16, 12);
        p.drawLine(16, 20, 16, 30);
        p.drawLine(2, 16, 12, 16);
        p.drawLine(20, 16, 30, 16);
    }
    p.end();
    return QCursor(pixmap, 16, 16);
}

// Uses the same two-pass white-under-black drawing as the location cursor; the hot spot is the
// lens centre (12,12), not the tip of the handle.
QCursor ZoomCursor() {
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [color, width] :
         {std::pair(QColor(Qt::white), 4), std::pair(QColor(Qt::black), 2)}) {
        p.setPen(QPen(color, width));
        p.drawEllipse(QPoint(12, 12), 9, 9);
        p.drawLine(19, 19, 29, 29);
    }
    p.end();
    return QCursor(pixmap, 12, 12);
}

} // namespace CWPlotToolIcons
