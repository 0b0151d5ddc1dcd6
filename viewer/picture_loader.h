// Loading a picture file by its name's extension, each format decoded by the
// reader picture_format.h names for it. Safe on hostile files: one memory
// budget, bounded time, no crash, no hang.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

namespace viewer {

// A picture that could not be loaded; the text (Russian) names the file and why.
class PictureError : public std::runtime_error
{
public:
    PictureError(const QString &text, bool fileMissing)
        : std::runtime_error(text.toStdString())
        , m_fileMissing(fileMissing)
    { }
    // No file is there, as against one that is there but cannot be shown.
    bool FileMissing() const { return m_fileMissing; }

private:
    bool m_fileMissing;
};

// Throws PictureError for a missing file, an unknown extension, a name with a
// NUL character or undecodable data.
QImage LoadPicture(const QString &path);

// A picture loaded to be shown fitted into a window: `image` may be smaller
// than the picture's own size, `natural`, but covers the picture fitted into
// the bound it was loaded for.
struct FittedPicture
{
    QImage image;
    QSize natural;
};

// As LoadPicture, but a JPEG or a metafile larger than `bound` is decoded or
// drawn at a reduced scale that still covers it fitted into `bound`.
FittedPicture LoadPictureCovering(const QString &path, QSize bound);

} // namespace viewer
