// DecodeJpeg on any bytes: never a crash, and the picture decoded in bands of
// rows (a multi-scan one from its coefficients read once, each band re-coded
// and decoded on its own) ends as one decompressor reading it all does: with
// the same pixels or with the same reason for failing.
#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Outcome
{
    QImage image;
    QString failure;
};

Outcome Decode(const QString &path, QSize bound, int bands)
{
    Outcome outcome;
    try {
        viewer::PictureFile file(path);
        outcome.image = viewer::DecodeJpeg(file, bound, nullptr, bands);
    } catch (const viewer::DecodeFailure &failure) {
        outcome.failure = failure.Reason();
    }
    return outcome;
}

bool SamePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const size_t bytes = size_t(a.width()) * size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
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
    if (whole.failure != banded.failure || !SamePixels(whole.image, banded.image))
        std::abort();
    return 0;
}
