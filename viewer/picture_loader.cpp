#include "viewer/picture_loader.h"

#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/metafile_reader.h"
#include "viewer/picture.h"
#include "viewer/picture_format.h"
#include "viewer/qt_image_reader.h"

#include <QFileInfo>

namespace viewer {

namespace {

// A picture as decoded, and its own size.
struct Decoded
{
    Picture picture;
    QSize natural;
};

// `planes`: a YCbCr JPEG may stay in its planes (DecodeJpegPicture).
Decoded Decode(const QString &path, QSize bound, const std::atomic<bool> *cancel, bool planes)
{
    // The system would take the name only up to the NUL: another file.
    if (path.contains(QChar(u'\0')))
        throw DecodeFailure(QStringLiteral("в имени файла есть нулевой символ"));
    // Opened first, so that a missing file is told as missing whatever its
    // name's extension.
    PictureFile file(path);
    const QString suffix = QFileInfo(path).suffix();
    const PictureFormat *format = FormatOfExtension(suffix);
    if (!format) {
        if (suffix.isEmpty())
            throw DecodeFailure(QStringLiteral(
                "у имени файла нет расширения, по которому выбирается формат рисунка"));
        throw DecodeFailure(QStringLiteral("рисунки с расширением «.%1» не поддерживаются "
                                           "(только %2)")
                                .arg(suffix, ReadExtensionsText()));
    }
    Decoded picture;
    try {
        switch (format->reader) {
        case PictureReader::Jpeg:
            if (planes)
                picture.picture = DecodeJpegPicture(file, bound, &picture.natural, 0, 0, cancel);
            else
                picture.picture = DecodeJpeg(file, bound, &picture.natural, 0, 0, cancel);
            break;
        case PictureReader::QtReader:
            picture.picture = DecodeWithQtReader(file.ReadAll(), *format);
            break;
        case PictureReader::Emf:
            picture.picture = DecodeEmf(file.ReadAll(), bound, &picture.natural);
            break;
        case PictureReader::Wmf:
            picture.picture = DecodeWmf(file.ReadAll(), bound, &picture.natural);
            break;
        }
    } catch (const DecodeFailure &) {
        // Bytes of two pictures can also read as a damaged one: the change is
        // what the user is told of.
        if (!file.Unchanged())
            throw DecodeFailure(ChangedWhileRead());
        throw;
    }
    // Written over in place while it was read, the bytes may belong to two
    // pictures: what was decoded is neither.
    if (!file.Unchanged())
        throw DecodeFailure(ChangedWhileRead());
    if (!picture.natural.isValid())
        picture.natural = picture.picture.Size();
    return picture;
}

// The path as it can be shown: a NUL would end the message there.
QString Shown(const QString &path)
{
    QString shown = path;
    return shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
}

// `convert` turns what was decoded into what the caller takes, within the
// same handling of failures.
template<class Convert>
auto Load(const QString &path, QSize bound, const std::atomic<bool> *cancel, bool planes,
          const Convert &convert)
{
    try {
        return convert(Decode(path, bound, cancel, planes));
    } catch (const DecodeFailure &failure) {
        throw PictureError(QStringLiteral("Не удалось открыть рисунок «%1»: %2.")
                               .arg(Shown(path), failure.Reason()),
                           failure.Missing(), failure.Reason(), failure.FitsOnlyReduced());
    } catch (const std::bad_alloc &) {
        throw PictureError(
            QStringLiteral("Не удалось открыть рисунок «%1»: не хватает памяти.").arg(Shown(path)),
            false);
    }
}

} // namespace

Picture LoadPictureToShow(const QString &path, const std::atomic<bool> *cancel)
{
    return Load(path, QSize(), cancel, true, [](Decoded decoded) { return decoded.picture; });
}

QImage LoadPicture(const QString &path, const std::atomic<bool> *cancel)
{
    return Load(path, QSize(), cancel, false,
                [](Decoded decoded) { return decoded.picture.Image(); });
}

FittedPicture LoadPictureCovering(const QString &path, QSize bound, const std::atomic<bool> *cancel)
{
    return Load(path, bound, cancel, false, [](Decoded decoded) {
        return FittedPicture {decoded.picture.Image(), decoded.natural};
    });
}

} // namespace viewer
