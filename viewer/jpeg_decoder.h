// JPEG decoding with libjpeg-turbo, streamed from the open file straight
// into the QImage's pixels or a YCbCr picture's planes (ycc_planes.h). A
// large single-scan picture is decoded in bands of rows on several threads,
// each with a decompressor of its own; a large multi-scan one has its scans
// read once, then its bands re-coded and decoded on several threads.
#pragma once

#include <QImage>
#include <QSize>

#include <atomic>

namespace viewer {

class Picture;
class PictureFile;

// Progressive files with more scans than this are refused: each scan costs a
// pass over the whole picture, so thousands of tiny ones would hang us.
inline constexpr int kMaxJpegScans = 100;

// Nor may the scans together pass over more blocks than this. A scan can
// hold next to no data, so a small file can still ask for a pass over a huge
// picture a hundred times. Common encoders' progressive scripts pass over
// every block about five times; this allows sixteen over a 50-megapixel
// picture with full-resolution colour, and costs under a second.
inline constexpr unsigned long long kMaxJpegScanBlocks = 40ULL * 1024 * 1024;

// A decompressor that has used more of its thread's processor time than
// JpegProcessorSeconds gives the file gives up, whatever its data: this many
// seconds for any file, and one more for each kJpegBytesPerSecond of it. The
// bounds above keep a small file's work far below that; dense data takes its
// time, about 0.04 s a megabyte on one processor (the most detailed
// 100-megapixel photo, 100 MB progressive with full-resolution colour, 4 s).
// Processor time, not the clock: on a busy machine a photo takes longer by
// the clock, never by this.
inline constexpr int kMaxJpegSeconds = 5;
inline constexpr long long kJpegBytesPerSecond = 10LL * 1024 * 1024;
int JpegProcessorSeconds(long long fileBytes);

// What a JPEG's decoding may hold in memory: kMaxPictureBytes whatever its
// file, and beyond that this much for each byte of the file, to at most a
// quarter of the machine's physical memory. A progressive photo's decoding
// holds 7 bytes a pixel (4 of pixels, 3 of coefficients; 10 with
// full-resolution colour), and even a smooth one at quality 90 has a byte
// of file for at most 170 of that (0.06 bytes a pixel), so every photo gets
// what it needs (1 GB at 100 megapixels), and a file of a few kilobytes
// claiming a huge picture no more than any picture.
inline constexpr long long kJpegMemoryPerFileByte = 256;
long long JpegMemoryBudget(long long fileBytes);

// Huffman-coded data spends at least one bit on every 8 × 8 block of every
// component (its DC code, in the first scan that holds the component), so a
// file cannot hold more blocks than this many per byte.
inline constexpr long long kMaxJpegBlocksPerByte = 8;

// The machine's memory as JpegMemoryBudget takes it: its physical memory,
// or, for tests of a smaller machine, what was set here (0: the physical
// memory again).
void AssumeMachineMemory(long long bytes);

// Colour and grey JPEG (YCbCr, RGB, grey, CMYK, YCCK). With a valid `bound`
// a picture larger than it is decoded at the least of libjpeg's scales
// (n/8) that still covers the picture fitted into `bound`; `natural` gets
// the picture's own size. Throws DecodeFailure for corrupt or truncated data,
// data that ends before the picture does, pictures larger than the file
// could encode, pictures whose decoding at full size would take more memory
// than their file can claim (JpegMemoryBudget without the machine's
// bound), decodings at the scale asked for that would take more than
// JpegMemoryBudget gives the file (DecodeFailure::FitsOnlyReduced where the
// picture asked for at full size would be held reduced), more scans or
// blocks than above, more than `seconds` of processor time on any of its
// threads (0: what JpegProcessorSeconds gives the file), or once `cancel`
// is set. `bands` > 0 asks for that many bands where the file allows bands
// at all (for tests); 0 lets the picture, its file and the processors the
// process may use decide.
// DecodeJpegPicture leaves a YCbCr picture at full size in its planes where
// one decompressor or the coefficients decode it, for a picture shown a part
// at a time; DecodeJpeg has libjpeg turn every picture into RGB.
Picture DecodeJpegPicture(PictureFile &file, QSize bound = {}, QSize *natural = nullptr,
                          int bands = 0, double seconds = 0,
                          const std::atomic<bool> *cancel = nullptr);
QImage DecodeJpeg(PictureFile &file, QSize bound = {}, QSize *natural = nullptr, int bands = 0,
                  double seconds = 0, const std::atomic<bool> *cancel = nullptr);

} // namespace viewer
