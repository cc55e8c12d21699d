#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The vector picture that "Copy Image" puts on the clipboard beside the bitmap.
namespace CWSvgPicture {

// An SVG document of size pixels (view box the same) holding what draw paints; an empty title
// keeps the generator's own.
QByteArray Render(QSize size, const QString& title, const std::function<void(QPainter&)>& draw);

} // namespace CWSvgPicture
