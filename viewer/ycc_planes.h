// A YCbCr JPEG's pixels as its decoder leaves them before colour: the luma
// plane at full size and the two chroma planes at their sampling. Held so, a
// 24-megapixel 4:2:0 photo takes 36 MB where RGB takes 96, and the memory a
// decoding first touches is what its time goes to on one processor. Pixels
// are turned into RGB only where they are drawn, exactly as libjpeg does it
// (its "fancy" triangular upsampling and its YCbCr tables), so what is drawn
// is what libjpeg's own RGB output holds.
#pragma once

#include <QRect>

#include <cstddef>
#include <memory>

namespace viewer {

struct YccPlanes
{
    unsigned width = 0; // the picture's size
    unsigned height = 0;
    // How many pixels across and down one chroma sample covers: 1 × 1
    // (4:4:4), 2 × 1 (4:2:2) or 2 × 2 (4:2:0).
    unsigned chromaWide = 1;
    unsigned chromaHigh = 1;
    // Each plane's rows: [0] luma, [1] Cb, [2] Cr; room for whole blocks, so
    // `rows` and `stride` may exceed the samples that are the picture's.
    unsigned char *plane[3] = {};
    std::size_t stride[3] = {};
    unsigned rows[3] = {};
    // The chroma samples that belong to the picture, as libjpeg counts them.
    unsigned chromaColumns = 0;
    unsigned chromaRows = 0;
    std::unique_ptr<unsigned char[]> memory;
    std::size_t bytes = 0;
};

// Planes for a width × height picture of this sampling, uninitialised (so
// that no page of them is touched before the decoder writes it); null when
// the memory cannot be had.
// The planes have room for the picture's whole MCUs (8 × 8 chroma samples
// each), as libjpeg writes them.
std::shared_ptr<YccPlanes> NewYccPlanes(unsigned width, unsigned height, unsigned chromaWide,
                                        unsigned chromaHigh);

// Whether libjpeg would upsample this sampling as YccToRgb32 does: the
// triangular filter for 2 × 1 and 2 × 2 needs more than two chroma columns
// (below that libjpeg repeats the samples instead).
bool UpsampledAsLibjpeg(unsigned width, unsigned chromaWide, unsigned chromaHigh);

// The pixels of `part` (inside the picture) as 0xffRRGGBB words, `out`
// holding part.height() rows of `outStride` bytes.
void YccToRgb32(const YccPlanes &planes, const QRect &part, unsigned char *out,
                std::size_t outStride);

// The picture reduced by `factor` (2, 4 or 8): each pixel of `out` (the
// reduced size, rounded up; `outStride` bytes a row) the RGB of the mean
// luma and chroma of the square it stands for, so that reducing reads every
// sample once and turns only the reduced pixels into RGB.
void YccReducedToRgb32(const YccPlanes &planes, unsigned factor, unsigned char *out,
                       std::size_t outStride);

} // namespace viewer
