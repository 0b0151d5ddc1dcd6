#include "viewer/picture_loader.h"

#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/metafile_reader.h"
#include "viewer/qt_image_reader.h"

#include <QFileInfo>

namespace viewer {

void CheckPixelBudget(long long width, long long height)
{
    if (width * height > kMaxPicturePixels)
        throw DecodeFailure(QStringLiteral(
            "рисунок слишком велик: %1 × %2 точек, допустимо не более %3 мегапикселей")
                                .arg(width)
                                .arg(height)
                                .arg(kMaxPicturePixels / 1000000));
}

namespace {

enum class PictureFormat { Unknown, Jpeg, Bitmap, Icon, Emf, Wmf };

PictureFormat FormatOf(const QString &suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return PictureFormat::Jpeg;
    if (lower == QLatin1String("bmp"))
        return PictureFormat::Bitmap;
    if (lower == QLatin1String("ico"))
        return PictureFormat::Icon;
    if (lower == QLatin1String("emf"))
        return PictureFormat::Emf;
    if (lower == QLatin1String("wmf"))
        return PictureFormat::Wmf;
    return PictureFormat::Unknown;
}

QImage Decode(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    const PictureFormat format = FormatOf(suffix);
    if (format == PictureFormat::Unknown) {
        if (suffix.isEmpty())
            throw DecodeFailure(QStringLiteral(
                "у имени файла нет расширения, по которому выбирается формат рисунка"));
        throw DecodeFailure(QStringLiteral("рисунки с расширением «.%1» не поддерживаются "
                                           "(только .jpg, .jpeg, .bmp, .ico, .emf, .wmf)")
                                .arg(suffix));
    }
    const QByteArray bytes = ReadPictureFile(path);
    switch (format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(bytes);
    case PictureFormat::Bitmap:
        return DecodeWithQtReader(bytes, "bmp");
    case PictureFormat::Icon:
        return DecodeWithQtReader(bytes, "ico");
    case PictureFormat::Emf:
        return DecodeEmf(bytes);
    case PictureFormat::Wmf:
        return DecodeWmf(bytes);
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

} // namespace

QImage LoadPicture(const QString &path)
{
    try {
        return Decode(path);
    } catch (const DecodeFailure &failure) {
        throw PictureError(QStringLiteral("Не удалось открыть рисунок «%1»: %2.")
                               .arg(path, failure.reason())
                               .toStdString());
    } catch (const std::bad_alloc &) {
        throw PictureError(QStringLiteral("Не удалось открыть рисунок «%1»: не хватает памяти.")
                               .arg(path)
                               .toStdString());
    }
}

} // namespace viewer
