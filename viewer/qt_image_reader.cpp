#include "viewer/qt_image_reader.h"

#include "viewer/decode_failure.h"
#include "viewer/little_endian.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>
#include <utility>

namespace viewer {

namespace {

long long Field(const QByteArray &bytes, qsizetype at, int size)
{
    return static_cast<long long>(LittleEndian(bytes, at, size));
}

long long SignedLittleEndian32(const QByteArray &bytes, qsizetype at)
{
    // Going through 32 bits restores the sign: 0xFFFFFFFE becomes -2, where Field would give
    // 4294967294.
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes, at, 4)));
}

} // namespace

bool ReadBitmapLayout(const QByteArray &bytes, BitmapLayout *layout)
{
    constexpr qsizetype kFileHeader = 14;
    // These 30 bytes cover every field read below except the compression at offsets 30 to 33,
    // which is why the longer header kind tests for 34.
    if (bytes.size() < kFileHeader + 16 || !bytes.startsWith("BM"))
        return false; // too short to be judged here; the reader refuses it
    const long long pixelsAt = Field(bytes, 10, 4);
    const long long infoSize = Field(bytes, kFileHeader, 4);
    long long width = 0, height = 0, bitCount = 0, compression = 0;
    if (infoSize == 12) { // OS/2 core header
        width = Field(bytes, kFileHeader + 4, 2);
        height = Field(bytes, kFileHeader + 6, 2);
        bitCount = Field(bytes, kFileHeader + 10, 2);
    } else if (infoSize >= 40 && bytes.size() >= kFileHeader + 20) {
        width = SignedLittleEndian32(bytes, kFileHeader + 4);
        // A negative height marks rows stored from the top down; only the row count matters here.
        // The value is already 64 bits wide, so even the lowest 32-bit number has an absolute
        // value.
        height = std::llabs(SignedLittleEndian32(bytes, kFileHeader + 8));
        bitCount = Field(bytes, kFileHeader + 14, 2);
        compression = Field(bytes, kFileHeader + 16, 4);
    } else {
        return false;
    }
    layout->width = width;
    layout->height = height;
    constexpr long long kRgb = 0, kBitFields = 3;
    layout->expectedBytes = 0;
    // Rows are padded to 4 bytes. A 5 by 2 picture of 24 bits has 120 bits a row, hence 16 bytes;
    // with pixels at offset 54 the file needs 54 + 32 = 86 bytes.
    if ((compression == kRgb || compression == kBitFields) && width > 0 && bitCount > 0)
        layout->expectedBytes = pixelsAt + (width * bitCount + 31) / 32 * 4 * height;
    return true;
}

QImage DecodeWithQtReader(const QByteArray &bytes, const PictureFormat &format)
{
    const QString kind = QLatin1String(format.kind);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.qtFormat);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Our own budget is the limit, not Qt's default of 128 MB.
    reader.setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)));

    // The file's bytes stay while the pixels, four bytes each as Qt reads
    // them, are filled in.
    const auto checkMemory = [&](long long width, long long height) {
        CheckPictureMemory(width, height, bytes.size() + PixelBytes(width, height, 4));
    };
    BitmapLayout layout;
    // A bitmap's header tells its size, and whether the file holds all of it.
    if (qstrcmp(format.qtFormat, "bmp") == 0 && ReadBitmapLayout(bytes, &layout)) {
        checkMemory(layout.width, layout.height);
        if (bytes.size() < layout.expectedBytes)
            throw DecodeFailure(
                QStringLiteral("файл BMP обрезан: в нём %1 байт из %2, нужных по заголовку")
                    .arg(bytes.size())
                    .arg(layout.expectedBytes));
    }
    const QSize size = reader.size();
    if (size.isValid())
        checkMemory(size.width(), size.height());

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw DecodeFailure(QStringLiteral("данные %1 повреждены или не распознаны (%2)")
                                .arg(kind, reader.errorString()));
    // In place: a second copy of a large picture would not be within budget.
    if (image.format() == QImage::Format_ARGB32)
        return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace viewer
