// DecodeJpeg on any bytes: never a crash, and the picture decoded in bands of
// rows (a multi-scan one from its coefficients read once, each band re-coded
// and decoded on its own) ends as one decompressor reading it all does: with
// the same pixels or with the same reason for failing. One decompressor
// leaves a YCbCr picture in its planes, so this also holds their RGB to
// libjpeg's own: whole up to a megapixel; beyond, where the bands meet and at
// the edges (a few hundred bytes may claim a hundred megapixels, which turned
// into RGB whole under the fuzzer's instrumentation would take a minute).
#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/picture.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Outcome
{
    viewer::Picture picture;
    QString failure;
};

Outcome Decode(const QString &path, QSize bound, int bands)
{
    Outcome outcome;
    try {
        viewer::PictureFile file(path);
        outcome.picture = viewer::DecodeJpegPicture(file, bound, nullptr, bands);
    } catch (const viewer::DecodeFailure &failure) {
        outcome.failure = failure.Reason();
    }
    return outcome;
}

bool SameRows(const viewer::Picture &a, const viewer::Picture &b, int from, int to)
{
    const QRect rows(0, from, a.Size().width(), to - from);
    const QImage one = a.Part(rows), other = b.Part(rows);
    if (one.isNull() || other.isNull() || one.format() != other.format())
        return false;
    const size_t bytes = size_t(one.width()) * size_t(one.depth() / 8);
    for (int y = 0; y < one.height(); ++y)
        if (std::memcmp(one.constScanLine(y), other.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

bool SamePixels(const viewer::Picture &a, const viewer::Picture &b)
{
    const QSize size = a.Size();
    if (size != b.Size())
        return false;
    if (size.isEmpty())
        return a.IsNull() == b.IsNull();
    const int high = size.height();
    if (static_cast<long long>(size.width()) * high <= 1024 * 1024)
        return SameRows(a, b, 0, high);
    // Three bands meet about a third and two thirds down, on an iMCU row
    // (at most 16 rows) past those.
    for (const int at : {0, high / 3 - 40, 2 * high / 3 - 40, high - 16}) {
        const int from = std::clamp(at, 0, high), to = std::min(high, from + 80);
        if (!SameRows(a, b, from, to))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One file in memory for every input, opened by name as the viewer opens
    // its pictures.
    static const int descriptor = memfd_create("fuzz.jpg", MFD_CLOEXEC);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = pwrite(descriptor, data + done, size - done, off_t(done));
        if (wrote <= 0)
            std::abort();
        done += size_t(wrote);
    }
    // Odd-sized inputs are also decoded at a reduced scale.
    const QSize bound = size % 2 != 0 ? QSize(40, 30) : QSize();
    const Outcome whole = Decode(path, bound, 1);
    const Outcome banded = Decode(path, bound, 3);
    if (whole.failure != banded.failure || !SamePixels(whole.picture, banded.picture))
        std::abort();
    return 0;
}
