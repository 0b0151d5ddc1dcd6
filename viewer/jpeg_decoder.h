// JPEG decoding with libjpeg-turbo, streamed from the open file straight
// into the QImage's pixels. A large single-scan picture is decoded in bands
// of rows on several threads, each with a decompressor of its own.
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
// or larger than the file could encode. `bands` > 0 asks for that many bands
// where the file allows bands at all (for tests); 0 lets the picture's size
// and the machine's cores decide.
QImage DecodeJpeg(PictureFile &file, QSize bound = {}, QSize *natural = nullptr, int bands = 0);

} // namespace viewer
