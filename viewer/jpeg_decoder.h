// JPEG decoding with libjpeg-turbo, straight into the QImage's pixels.
#pragma once

#include <QByteArray>
#include <QImage>

namespace viewer {

// Progressive files with more scans than this are refused: each scan costs a
// pass over the whole picture, so thousands of tiny ones would hang us.
inline constexpr int kMaxJpegScans = 100;

// Colour and grey JPEG (YCbCr, RGB, grey, CMYK, YCCK). Throws DecodeFailure
// for corrupt or truncated data and for pictures over the pixel budget.
QImage DecodeJpeg(const QByteArray &bytes);

} // namespace viewer
