// The checks both systems make before a metafile is converted or drawn.
#include "viewer/metafile_reader.h"

#include "viewer/decode_failure.h"
#include "viewer/little_endian.h"
#include "viewer/metafile_bounds.h"

#include "calc/file_texts.h"

namespace viewer {

namespace {

void CheckMetafileSize(const QByteArray &bytes)
{
    // Runs before either record walk, so an oversized file is refused without being scanned.
    if (bytes.size() > kMaxMetafileBytes)
        throw DecodeFailure(QString::fromStdString(calc::FileTooLargeText(kMaxMetafileBytes)));
}

// Record walks over the whole file.

bool EmfRecordsAreWhole(const QByteArray &bytes)
{
    constexpr unsigned long long kHeader = 1, kEof = 14, kMinHeaderSize = 88;
    const unsigned long long total = static_cast<unsigned long long>(bytes.size());
    unsigned long long at = 0;
    bool first = true;
    // Type and size take 8 bytes. With fewer left and no end record met, the walk falls through to
    // false, as it does for empty data.
    while (at + 8 <= total) {
        const unsigned long long type = LittleEndian(bytes, at, 4);
        const unsigned long long size = LittleEndian(bytes, at + 4, 4);
        // A size of 0 would keep the walk in place forever. With 108 bytes in all and 88 walked,
        // 20 remain: a record of 20 passes, one of 24 fails.
        if (size < 8 || size % 4 != 0 || size > total - at)
            return false;
        // The order of these tests guards the read at offset 40: by then the first record is known
        // to span at least 88 bytes inside the data.
        if (first
            && (type != kHeader || size < kMinHeaderSize
                || LittleEndian(bytes, 40, 4) != 0x464D4520))
            return false; // no EMR_HEADER with the " EMF" signature
        if (type == kEof)
            return true;
        first = false;
        at += size;
    }
    return false;
}

bool WmfRecordsAreWhole(const QByteArray &bytes)
{
    const unsigned long long total = static_cast<unsigned long long>(bytes.size());
    unsigned long long at = 0;
    if (total >= 22 && LittleEndian(bytes, 0, 4) == 0x9AC6CDD7)
        at = 22; // the "placeable" header of Aldus
    constexpr unsigned long long kMetaHeader = 18;
    if (at + kMetaHeader > total)
        return false;
    const unsigned long long type = LittleEndian(bytes, at, 2),
                             headerWords = LittleEndian(bytes, at + 2, 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    at += kMetaHeader;
    while (at + 6 <= total) {
        const unsigned long long words = LittleEndian(bytes, at, 4),
                                 function = LittleEndian(bytes, at + 4, 2);
        // Sizes count 16-bit words, and 3 of them hold the size and function fields. FrameOfWmf
        // steps through the same records without checking sizes, so it relies on this minimum to
        // move forward.
        if (words < 3 || words > (total - at) / 2)
            return false;
        if (function == 0)
            return true; // META_EOF
        at += words * 2;
    }
    return false;
}

} // namespace

void CheckEmf(const QByteArray &bytes)
{
    CheckMetafileSize(bytes);
    if (!EmfRecordsAreWhole(bytes))
        Malformed(QStringLiteral("EMF"));
}

void CheckWmf(const QByteArray &bytes)
{
    CheckMetafileSize(bytes);
    if (!WmfRecordsAreWhole(bytes))
        Malformed(QStringLiteral("WMF"));
}

} // namespace viewer
