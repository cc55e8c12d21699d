/*
 * Text helpers for the plot: a font whose line height fits a given cell height, and text drawn at
 * an anchor point by alignment flags, either level or turned to read upwards.
 */
#include "plot/CWPlotText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace CWPlotText {

QFont MakeFont(FontFamily family, int cellHeightPx) {
    const bool mono = family == FontFamily::Mono;
    QFont font(mono ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // The pixel size sets the em height; the cell is taller by the font's leading.
    for (int pixelSize = cellHeightPx; pixelSize > 1; --pixelSize) {
        font.setPixelSize(pixelSize);
        if (QFontMetrics(font).height() <= cellHeightPx) break;
    }
    return font;
}

// The anchor is the left end, centre or right end of the text and its top, baseline or bottom by
// the flags; with neither vertical flag the text hangs below y. Upwards turns by -90 degrees about
// the anchor, so the same offsets run along the turned text.
void DrawAlignedText(QPainter& painter, int x, int y, const QString& text, int align,
                     bool upwards) {
    const QFontMetrics metrics = painter.fontMetrics();
    int left = 0;
    if (align & AlignRight)
        left = -metrics.horizontalAdvance(text);
    else if (align & AlignCenter)
        left = -metrics.horizontalAdvance(text) / 2;
    int baseline = metrics.ascent();
    if (align & AlignBaseline)
        baseline = 0;
    else if (align & AlignBottom)
        baseline = -metrics.descent();
    if (!upwards) {
        painter.drawText(x + left, y + baseline, text);
        return;
    }
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90.0);
    painter.drawText(left, baseline, text);
    painter.restore();
}

} // namespace CWPlotText
