/*
 * Builds an SVG document in memory: a QSvgGenerator writes through a QBuffer into the returned
 * byte array while the caller's draw callback paints. The painter's scope closes before the
 * return, which finishes the document.
 */
#include "plot/CWSvgPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QRect>
#include <QSvgGenerator>

namespace CWSvgPicture {

QByteArray Render(QSize size, const QString& title, const std::function<void(QPainter&)>& draw) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    if (!title.isEmpty()) generator.setTitle(title);
    {
        QPainter painter(&generator);
        draw(painter);
    }
    return svg;
}

} // namespace CWSvgPicture
