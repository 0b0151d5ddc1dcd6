#include "viewer/ycc_planes.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace viewer {

namespace {

// libjpeg's YCbCr → RGB tables (16 fraction bits, rounded as it rounds).
struct YccTables
{
    int crRed[256];
    int cbBlue[256];
    int crGreen[256];
    int cbGreen[256];
};

constexpr int kScaleBits = 16;
constexpr int kOneHalf = 1 << (kScaleBits - 1);

constexpr int Fix(double value)
{
    return static_cast<int>(value * (1 << kScaleBits) + 0.5);
}

const YccTables &Tables()
{
    static const YccTables tables = [] {
        YccTables built {};
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            built.crRed[i] = (Fix(1.40200) * x + kOneHalf) >> kScaleBits;
            built.cbBlue[i] = (Fix(1.77200) * x + kOneHalf) >> kScaleBits;
            built.crGreen[i] = -Fix(0.71414) * x;
            built.cbGreen[i] = -Fix(0.34414) * x + kOneHalf;
        }
        return built;
    }();
    return tables;
}

inline unsigned Clamped(int value)
{
    return static_cast<unsigned>(std::clamp(value, 0, 255));
}

// One pixel as libjpeg turns YCbCr into RGB, as 0xffRRGGBB.
inline std::uint32_t Rgb32(const YccTables &tables, int luma, unsigned cb, unsigned cr)
{
    const unsigned red = Clamped(luma + tables.crRed[cr]);
    const unsigned green
        = Clamped(luma + ((tables.cbGreen[cb] + tables.crGreen[cr]) >> kScaleBits));
    const unsigned blue = Clamped(luma + tables.cbBlue[cb]);
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

// One chroma plane's values for pixels [from, to) of picture row `y`,
// upsampled as libjpeg's h2v1 and h2v2 "fancy" upsampling does: each pixel
// 3/4 of its nearer sample and 1/4 of the next in each direction, edges
// repeated. `sums` has room for the samples under [from, to) and one more on
// either side.
void ChromaRow(const YccPlanes &planes, int index, unsigned y, unsigned from, unsigned to,
               unsigned char *out, int *sums)
{
    const unsigned char *plane = planes.plane[index];
    const std::size_t stride = planes.stride[index];
    if (planes.chromaWide == 1) {
        std::copy(plane + stride * y + from, plane + stride * y + to, out);
        return;
    }
    // The samples under the pixels, and their neighbours (repeated at the
    // picture's edges), each 4 × the sample (h2v1) or 3 × the nearer row's
    // and 1 × the other's (h2v2): sums[i] is sample first - 1 + i.
    const unsigned first = from / 2, last = (to - 1) / 2, columns = planes.chromaColumns;
    const unsigned low = first > 0 ? first - 1 : 0;
    const unsigned high = std::min(last + 1, columns - 1);
    int *sum = sums + 1; // sum[k]: sample first + k, k from -1
    if (planes.chromaHigh == 1) {
        const unsigned char *row = plane + stride * y;
        for (unsigned c = low; c <= high; ++c)
            sums[1 + c - first] = 4 * row[c];
    } else {
        const unsigned r = y / 2;
        const unsigned other
            = y % 2 == 0 ? (r > 0 ? r - 1 : 0) : std::min(r + 1, planes.chromaRows - 1);
        const unsigned char *nearer = plane + stride * r, *next = plane + stride * other;
        for (unsigned c = low; c <= high; ++c)
            sums[1 + c - first] = 3 * nearer[c] + next[c];
    }
    if (first == low)
        sum[-1] = sum[0];
    if (last == high)
        sum[last - first + 1] = sum[last - first];
    // h2v2 weighs the sums 3:1 and divides by 16 (rounding by 8 left, 7
    // right); h2v1's "sums" are 4 × a sample, so the same weights and
    // division give its 3:1 in quarters (rounding by 1 left, 2 right).
    const int left = planes.chromaHigh == 1 ? 4 : 8;
    const int right = planes.chromaHigh == 1 ? 8 : 7;
    for (unsigned x = from; x < to; ++x) {
        const int *here = sum + (x / 2 - first);
        out[x - from]
            = static_cast<unsigned char>(x % 2 == 0 ? (3 * here[0] + here[-1] + left) >> 4
                                                    : (3 * here[0] + here[1] + right) >> 4);
    }
}

} // namespace

std::shared_ptr<YccPlanes> NewYccPlanes(unsigned width, unsigned height, unsigned chromaWide,
                                        unsigned chromaHigh)
{
    auto planes = std::make_shared<YccPlanes>();
    planes->width = width;
    planes->height = height;
    planes->chromaWide = chromaWide;
    planes->chromaHigh = chromaHigh;
    planes->chromaColumns = (width + chromaWide - 1) / chromaWide;
    planes->chromaRows = (height + chromaHigh - 1) / chromaHigh;
    // An MCU is 8 × 8 chroma samples and the luma beneath them.
    const std::size_t mcusWide = (width + 8 * chromaWide - 1) / (8 * chromaWide);
    const unsigned mcuRows = (height + 8 * chromaHigh - 1) / (8 * chromaHigh);
    planes->stride[0] = mcusWide * 8 * chromaWide;
    planes->rows[0] = mcuRows * 8 * chromaHigh;
    for (int c = 1; c < 3; ++c) {
        planes->stride[c] = mcusWide * 8;
        planes->rows[c] = mcuRows * 8;
    }
    std::size_t bytes = 0;
    for (int c = 0; c < 3; ++c)
        bytes += planes->stride[c] * planes->rows[c];
    // Left uninitialised: the decoder writes every sample that is read.
    planes->memory.reset(new (std::nothrow) unsigned char[bytes]);
    if (!planes->memory)
        return nullptr;
    planes->bytes = bytes;
    unsigned char *next = planes->memory.get();
    for (int c = 0; c < 3; ++c) {
        planes->plane[c] = next;
        next += planes->stride[c] * planes->rows[c];
    }
    return planes;
}

bool UpsampledAsLibjpeg(unsigned width, unsigned chromaWide, unsigned chromaHigh)
{
    if (chromaWide == 1 && chromaHigh == 1)
        return true;
    if (chromaWide != 2 || chromaHigh > 2)
        return false;
    return (width + 1) / 2 > 2;
}

namespace {

// The means of one plane over the squares of output row `row`: `factor` ×
// `factor` pixels are `factor / wide` × `factor / high` samples of it.
void PlaneMeans(const YccPlanes &planes, int index, unsigned factor, unsigned row,
                std::vector<unsigned> &sums, std::vector<unsigned char> &means)
{
    const unsigned wide = index == 0 ? 1 : planes.chromaWide;
    const unsigned high = index == 0 ? 1 : planes.chromaHigh;
    const unsigned columns = index == 0 ? planes.width : planes.chromaColumns;
    const unsigned rows = index == 0 ? planes.height : planes.chromaRows;
    const unsigned across = factor / wide, down = factor / high;
    const unsigned top = row * down, bottom = std::min(rows, top + down);
    std::fill(sums.begin(), sums.end(), 0u);
    for (unsigned y = top; y < bottom; ++y) {
        const unsigned char *samples = planes.plane[index] + planes.stride[index] * y;
        for (unsigned x = 0; x < columns; ++x)
            sums[x / across] += samples[x];
    }
    const unsigned squares = static_cast<unsigned>(means.size());
    for (unsigned square = 0; square < squares; ++square) {
        const unsigned left = square * across;
        const unsigned count
            = (std::min(columns, left + across) - std::min(columns, left)) * (bottom - top);
        means[square]
            = static_cast<unsigned char>(count > 0 ? (sums[square] + count / 2) / count : 0);
    }
}

} // namespace

void YccReducedToRgb32(const YccPlanes &planes, unsigned factor, unsigned char *out,
                       std::size_t outStride)
{
    const YccTables &tables = Tables();
    const unsigned wide = (planes.width + factor - 1) / factor;
    const unsigned high = (planes.height + factor - 1) / factor;
    std::vector<unsigned> sums(wide + 1);
    std::vector<unsigned char> luma(wide), cb(wide), cr(wide);
    for (unsigned row = 0; row < high; ++row) {
        PlaneMeans(planes, 0, factor, row, sums, luma);
        PlaneMeans(planes, 1, factor, row, sums, cb);
        PlaneMeans(planes, 2, factor, row, sums, cr);
        auto *pixel = reinterpret_cast<std::uint32_t *>(out + outStride * std::size_t(row));
        for (unsigned x = 0; x < wide; ++x)
            pixel[x] = Rgb32(tables, luma[x], cb[x], cr[x]);
    }
}

void YccToRgb32(const YccPlanes &planes, const QRect &part, unsigned char *out,
                std::size_t outStride)
{
    const YccTables &tables = Tables();
    const unsigned from = static_cast<unsigned>(part.left());
    const unsigned to = static_cast<unsigned>(part.left() + part.width());
    const unsigned count = to - from;
    std::vector<unsigned char> cb(count), cr(count);
    std::vector<int> sums(count / 2 + 4);
    for (int row = 0; row < part.height(); ++row) {
        const unsigned y = static_cast<unsigned>(part.top() + row);
        ChromaRow(planes, 1, y, from, to, cb.data(), sums.data());
        ChromaRow(planes, 2, y, from, to, cr.data(), sums.data());
        const unsigned char *luma = planes.plane[0] + planes.stride[0] * y + from;
        auto *pixel = reinterpret_cast<std::uint32_t *>(out + outStride * std::size_t(row));
        for (unsigned x = 0; x < count; ++x)
            pixel[x] = Rgb32(tables, luma[x], cb[x], cr[x]);
    }
}

} // namespace viewer
