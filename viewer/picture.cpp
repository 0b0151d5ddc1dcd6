#include "viewer/picture.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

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
    while (factor > 1
           && (size.width() / factor < least.width() || size.height() / factor < least.height()))
        factor /= 2;
    if (factor == 1) {
        try {
            return ToImage();
        } catch (const std::bad_alloc &) {
            return QImage();
        }
    }
    const int wide = (size.width() + factor - 1) / factor;
    const int high = (size.height() + factor - 1) / factor;
    QImage reduced(wide, high, QImage::Format_RGB32);
    if (reduced.isNull())
        return reduced;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(wide) * 3);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(wide));
    for (int y = 0; y < high; ++y) {
        const int top = y * factor, rows = std::min(factor, size.height() - top);
        const QImage strip
            = Part(QRect(0, top, size.width(), rows)).convertToFormat(QImage::Format_RGB32);
        if (strip.isNull())
            return QImage();
        std::fill(sums.begin(), sums.end(), 0u);
        std::fill(counts.begin(), counts.end(), 0u);
        for (int row = 0; row < rows; ++row) {
            const auto *pixel = reinterpret_cast<const QRgb *>(strip.constScanLine(row));
            for (int x = 0; x < size.width(); ++x) {
                const std::size_t to = static_cast<std::size_t>(x / factor);
                sums[to * 3] += static_cast<std::uint32_t>(qRed(pixel[x]));
                sums[to * 3 + 1] += static_cast<std::uint32_t>(qGreen(pixel[x]));
                sums[to * 3 + 2] += static_cast<std::uint32_t>(qBlue(pixel[x]));
                ++counts[to];
            }
        }
        auto *out = reinterpret_cast<QRgb *>(reduced.scanLine(y));
        for (int x = 0; x < wide; ++x) {
            const std::uint32_t n = counts[static_cast<std::size_t>(x)], half = n / 2;
            const std::size_t at = static_cast<std::size_t>(x) * 3;
            out[x] = qRgb(int((sums[at] + half) / n), int((sums[at + 1] + half) / n),
                          int((sums[at + 2] + half) / n));
        }
    }
    return reduced;
}

} // namespace viewer
