// The picture formats the viewer reads, in one table: a file name's extension
// picks the format, which names the reader that decodes it and what the
// refusal of an unknown extension and the picture dialog's filters list. A
// new format is one row here (and, for a reader of its own, its case in
// picture_loader.cpp).
#pragma once

#include <QString>
#include <QStringList>

namespace viewer {

enum class PictureReader
{
    Jpeg,     // libjpeg-turbo (jpeg_decoder.h)
    QtReader, // Qt's reader of qtFormat, forced (qt_image_reader.h)
    Emf,      // the metafile readers (metafile_reader.h)
    Wmf,
};

struct PictureFormat
{
    const char *extension; // lower case, without the dot
    PictureReader reader;
    const char *qtFormat;   // Qt's name of the format for QtReader, else null
    const char *kind;       // the format's name in a failure's words
    const char *dialogName; // its own filter in the picture dialog, or null
};

inline constexpr PictureFormat kPictureFormats[] = {
    {"jpg", PictureReader::Jpeg, nullptr, "JPEG", "JPEG Image File"},
    {"jpeg", PictureReader::Jpeg, nullptr, "JPEG", "JPEG Image File"},
    {"bmp", PictureReader::QtReader, "bmp", "BMP", "Bitmaps"},
    {"ico", PictureReader::QtReader, "ico", "ICO", nullptr},
    {"emf", PictureReader::Emf, nullptr, "EMF", nullptr},
    {"wmf", PictureReader::Wmf, nullptr, "WMF", nullptr},
};

// The format of a file name's extension (any letter case), or null.
inline const PictureFormat *FormatOfExtension(const QString &extension)
{
    for (const PictureFormat &format : kPictureFormats) {
        if (extension.compare(QLatin1String(format.extension), Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

// Every extension read, as a refusal lists them: ".jpg, .jpeg, …".
inline QString ReadExtensionsText()
{
    QStringList extensions;
    for (const PictureFormat &format : kPictureFormats)
        extensions << u'.' + QLatin1String(format.extension);
    return extensions.join(QStringLiteral(", "));
}

// The picture dialog's filters, as QFileDialog takes them (the patterns in
// the last parentheses): first all formats, under a name listing those with
// a filter of their own, then each of those.
inline QStringList PictureDialogFilters()
{
    QStringList all, named, filters;
    for (const PictureFormat &format : kPictureFormats) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(format.extension);
        all << pattern;
        if (format.dialogName) {
            named << pattern;
            filters
                << QStringLiteral("%1 (%2) (%2)").arg(QLatin1String(format.dialogName), pattern);
        }
    }
    filters.prepend(QStringLiteral("All (%1) (%2)").arg(named.join(u';'), all.join(u' ')));
    return filters;
}

} // namespace viewer
