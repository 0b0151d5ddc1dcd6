/*
 * Answers size and pixel requests from planes when they are set, otherwise from the image.
 * Whole-picture conversion, and reduction at factor 1, go through the clipped partial conversion.
 * Converted pixels are not kept, so each call on planes converts again.
 */
#include "viewer/picture.h"

#include <cstddef>
#include <new>

namespace viewer {

QSize Picture::Size() const
{
    if (m_planes)
        return QSize(static_cast<int>(m_planes->width), static_cast<int>(m_planes->height));
    return m_image.size();
}

QImage Picture::Part(const QRect &part) const
{
    if (!m_planes)
        return m_image.copy(part);
    // Clipping can return less than was asked for, where QImage::copy keeps the requested size.
    const QRect inside = part & QRect(QPoint(0, 0), Size());
    QImage image(inside.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    YccToRgb32(*m_planes, inside, image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
    return image;
}

QImage Picture::ToImage() const
{
    if (!m_planes)
        return m_image;
    QImage image = Part(QRect(QPoint(0, 0), Size()));
    // An empty picture also gives a null image; only a non-empty one means memory ran out.
    if (image.isNull() && !IsNull())
        throw std::bad_alloc();
    return image;
}

QImage Picture::ReducedToCover(QSize least) const
{
    if (!m_planes)
        return m_image;
    const QSize size = Size();
    int factor = 8;
    // For 1000 × 600 covering 300 × 200, 8 gives 125 and 4 gives 250, both too narrow; 2 gives 500
    // × 300.
    while (factor > 1
           && (size.width() / factor < least.width() || size.height() / factor < least.height()))
        factor /= 2;
    if (factor == 1)
        return Part(QRect(QPoint(0, 0), size));
    // Rounded up so a partial square at the edge keeps its pixel: 1001 by 2 gives 501.
    const int wide = (size.width() + factor - 1) / factor;
    const int high = (size.height() + factor - 1) / factor;
    QImage reduced(wide, high, QImage::Format_RGB32);
    if (!reduced.isNull())
        YccReducedToRgb32(*m_planes, unsigned(factor), reduced.bits(),
                          static_cast<std::size_t>(reduced.bytesPerLine()));
    return reduced;
}

} // namespace viewer
