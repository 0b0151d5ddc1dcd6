/*
 * Paints the three 16 x 16 tool-bar pictures in code and offers them as fallbacks for the theme's
 * icons. Each picture is a lambda that Picture runs on a transparent pixmap.
 */
#include "toolbar_pictures.h"

#include <QPainter>
#include <QPixmap>

namespace plunge {

namespace {

template<class Draw> QIcon Picture(Draw draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon PrinterPicture()
{
    return Picture([](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // The one-pixel outline adds a pixel to each dimension: this covers x 4 to 11 and y 1 to
        // 6. The body, painted later, hides the bottom edge.
        p.drawRect(4, 1, 7, 5); // paper going in
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(1, 6, 13, 6); // body
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4); // paper coming out
        p.fillRect(11, 8, 2, 1, Qt::green);
    });
}

QIcon RedCrossPicture()
{
    return Picture([](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xD0, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    });
}

QIcon DiskettePicture()
{
    return Picture([](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(0x20, 0x40, 0x90));
        p.drawRect(1, 1, 13, 13); // case
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5); // label
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(4, 9, 7, 5); // shutter
        p.fillRect(8, 10, 2, 3, Qt::black);
    });
}

QList<QIcon> ToolBarPictures()
{
    // The order is the contract, as callers pick pictures by index.
    return {QIcon::fromTheme(QStringLiteral("document-print"), PrinterPicture()),
            QIcon::fromTheme(QStringLiteral("window-close"), RedCrossPicture()),
            QIcon::fromTheme(QStringLiteral("document-save"), DiskettePicture())};
}

} // namespace plunge
