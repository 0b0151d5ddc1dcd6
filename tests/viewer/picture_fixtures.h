// Tiny pictures made in the tests: JPEG encoded with libjpeg (any colour
// space, progressive or with a custom scan script), hand-built EMF and WMF,
// and header patches that turn a good file into a hostile one.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace fixtures {

enum class JpegColours
{
    Rgb,
    Grey,
    AdobeCmyk
};

struct JpegOptions
{
    JpegColours colours = JpegColours::Rgb;
    int quality = 90;
    bool progressive = false;
    // A valid but long progressive scan script (grey only, 2 to 128 scans):
    // the DC values in two bits, then one scan per AC coefficient and bit.
    int scans = 0;
    // Two scans (grey only): every DC value at full precision, then every AC
    // coefficient. On a flat picture this is the least data per block a
    // Huffman-coded file can have: about one bit.
    bool dcThenAc = false;
    // Colour only: how many luma pixels share one chroma sample, across and
    // down (4:2:0 is 2 × 2, 4:4:4 is 1 × 1).
    int chromaWide = 2;
    int chromaHigh = 2;
    // Progressive, each AC value without its last bit: no scan completes
    // them, so a decoder smooths the blocks.
    bool coarseAc = false;
    // Sequential but in several scans: one per component.
    bool scanPerComponent = false;
    // A restart marker every this many MCU rows (0: none).
    int restartRows = 0;
    bool arithmetic = false;
};

QByteArray EncodeJpeg(const QImage &image, const JpegOptions &options = {});

// The same picture re-coded as progressive with a few AC values beyond what
// a baseline Huffman code can hold (as a progressive code can).
QByteArray WithLargeCoefficients(const QByteArray &jpeg);

// Rewrites the frame size in the first SOFn marker.
QByteArray WithJpegSize(QByteArray jpeg, int width, int height);
// Rewrites the first SOFn marker's bits per sample, or its kind (0xc3: a
// lossless frame).
QByteArray WithJpegPrecision(QByteArray jpeg, int bits);
QByteArray WithJpegFrameKind(QByteArray jpeg, unsigned char marker);

// Puts `junk` before the first marker of the given kind (as some cameras
// leave padding between markers).
QByteArray WithBytesBeforeMarker(QByteArray jpeg, unsigned char marker, const QByteArray &junk);

// One plain colour all over.
QImage FlatPicture(int width, int height, QColor colour);

// Every pixel its own: smooth ramps crossed by sharp-edged tiles, so that a
// wrong row, a shifted band or a wrong upsampling context shows.
QImage PatternPicture(int width, int height);

// Every pixel at random: the most data a JPEG holds for its size.
QImage NoisePicture(int width, int height);

// A 100 × 50 drawing: a red square on the left, a blue one on the right.
// `unitsPerInch` other than 96 scales the WMF's drawing by a non-integer
// factor on a 96 dpi screen (77: 124.7 × 62.3 pixels).
QByteArray MakeEmf();
QByteArray MakeWmf(int unitsPerInch = 96);
// A 400 × 300 WMF frame at 96 units an inch holding one red 200 × 100
// rectangle at 100, 100; `anisotropic` maps its window onto the frame as
// most programs write them, else the file keeps the default mapping.
QByteArray MakeFramedWmf(bool anisotropic);

// Rewrites the width and height of a BMP's info header.
QByteArray WithBmpSize(QByteArray bmp, int width, int height);

QByteArray Encode(const QImage &image, const char *format);

// Left half red, right half blue.
QImage TwoColourPicture(int width, int height);

} // namespace fixtures
