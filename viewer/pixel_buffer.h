// Pixel memory for decoded pictures. A large picture gets its own anonymous
// mapping, aligned to and advised for transparent huge pages, so that first
// touching 100 MB of pixels costs some fifty page faults, not 25 000; the
// mapping goes when the last QImage sharing it goes.
#pragma once

#include <QImage>

namespace viewer {

// Pictures whose pixels take less than this use Qt's own allocation.
inline constexpr qsizetype kMappedPixelBytes = 4LL * 1024 * 1024;

// A null image when the memory cannot be had. The pixels are zero.
QImage NewPictureImage(int width, int height, QImage::Format format) noexcept;

} // namespace viewer
