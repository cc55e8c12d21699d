#pragma once

#include <QFont>

class QPainter;
class QString;

// Fonts and aligned text as the plots use them.
namespace CWPlotText {

enum class FontFamily {
    Sans, // the system sans-serif font, in place of "MS Shell Dlg"
    Mono, // the system monospace font, in place of "Consolas"
};

// A normal-weight font whose character cell (ascent + descent) is at most cellHeightPx pixels
// high and as close to it as the font allows, like a font created with a positive height.
QFont MakeFont(FontFamily family, int cellHeightPx);

// Reference-point alignment of DrawAlignedText: one horizontal and one vertical flag.
enum Align : int {
    AlignLeft = 0,
    AlignRight = 1,
    AlignCenter = 2,
    AlignTop = 0,
    AlignBaseline = 4,
    AlignBottom = 8,
};

// Draws text with the painter's font and pen so that the point (x, y) lies at the aligned edge
// of the text cell; with upwards the text runs upwards (rotated a quarter turn counter-clockwise
// about the point).
void DrawAlignedText(QPainter& painter, int x, int y, const QString& text, int align,
                     bool upwards = false);

} // namespace CWPlotText
