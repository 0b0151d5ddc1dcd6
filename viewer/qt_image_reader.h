// Bitmaps and icons through Qt's own readers, the format forced by the
// file's extension rather than guessed from its content.
#pragma once

#include <QByteArray>
#include <QImage>

namespace viewer {

// format is "bmp" or "ico". Throws DecodeFailure for undecodable or
// truncated data and for pictures over the pixel budget.
QImage DecodeWithQtReader(const QByteArray &bytes, const char *format);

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
