// Bitmaps and icons through Qt's own readers, the format forced by the
// file's extension rather than guessed from its content.
#pragma once

#include "viewer/picture_format.h"

#include <QByteArray>
#include <QImage>

namespace viewer {

// `format` is one of Qt's reader (its qtFormat). Throws DecodeFailure for undecodable or
// truncated data and for pictures that with `bytes` would take more than
// kMaxPictureBytes. A picture with alpha comes premultiplied, as it is drawn.
QImage DecodeWithQtReader(const QByteArray &bytes, const PictureFormat &format);

// What a bitmap's own header says, read before Qt's reader runs.
struct BitmapLayout
{
    long long width = 0;
    long long height = 0;
    // File size the pixel data needs; 0 when compressed data makes it unknown.
    // Qt shows the missing rows of a shorter file black and calls it a success.
    long long expectedBytes = 0;
};

// False when the header is too short or of an unknown kind (Qt then decides).
bool ReadBitmapLayout(const QByteArray &bytes, BitmapLayout *layout);

} // namespace viewer
