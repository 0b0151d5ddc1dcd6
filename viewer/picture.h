// A decoded picture as the viewer holds it: Qt's image, or a YCbCr JPEG's
// planes (ycc_planes.h), which are turned into RGB only where they are drawn.
#pragma once

#include "viewer/ycc_planes.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>

namespace viewer {

class Picture
{
public:
    Picture() = default;
    Picture(QImage image) // NOLINT: any image is a picture
        : m_image(std::move(image))
    { }
    explicit Picture(std::shared_ptr<const YccPlanes> planes)
        : m_planes(std::move(planes))
    { }

    QSize Size() const;
    bool IsNull() const { return Size().isEmpty(); }
    // Held as planes: Image() is then null.
    bool Planar() const { return m_planes != nullptr; }
    const QImage &Image() const { return m_image; }

    // `part` (inside the picture) in RGB: what the whole image holds there.
    // Null where its memory cannot be had.
    QImage Part(const QRect &part) const;
    // The whole picture as an image; throws std::bad_alloc where its memory
    // cannot be had.
    QImage ToImage() const;
    // Planes reduced by the largest of 1, 2, 4 and 8 that leaves them at
    // least `least` (each pixel the colour of the mean luma and chroma of
    // the square it stands for: no RGB of the whole picture is made); an
    // image as it is. Null where its memory cannot be had.
    QImage ReducedToCover(QSize least) const;

private:
    QImage m_image;
    std::shared_ptr<const YccPlanes> m_planes;
};

} // namespace viewer
