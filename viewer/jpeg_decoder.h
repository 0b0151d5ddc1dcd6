// JPEG decoding with libjpeg-turbo, streamed from the open file straight
// into the QImage's pixels.
#pragma once

#include <QImage>
#include <QSize>

namespace viewer {

class PictureFile;

// Progressive files with more scans than this are refused: each scan costs a
// pass over the whole picture, so thousands of tiny ones would hang us.
inline constexpr int kMaxJpegScans = 100;

// Huffman-coded data spends at least one bit on every 8 × 8 block of every
// component (its DC code, in the first scan that holds the component), so a
// file cannot hold more blocks than this many per byte.
inline constexpr long long kMaxJpegBlocksPerByte = 8;

// Colour and grey JPEG (YCbCr, RGB, grey, CMYK, YCCK). With a valid `bound`
// a picture larger than it is decoded at the least of libjpeg's scales
// (n/8) that still covers the picture fitted into `bound`; `natural` gets
// the picture's own size. Throws DecodeFailure for corrupt or truncated data,
// data that ends before the picture does, and pictures over the pixel budget
// or larger than the file could encode.
QImage DecodeJpeg(PictureFile &file, QSize bound = {}, QSize *natural = nullptr);

} // namespace viewer
