// Loading a picture file by its name's extension, each format decoded by the
// reader picture_format.h names for it. Safe on hostile files: one memory
// budget, bounded time, no crash, no hang.
#pragma once

#include "viewer/picture.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <stdexcept>

namespace viewer {

// A picture that could not be loaded; the text (Russian) names the file and why.
class PictureError : public std::runtime_error
{
public:
    PictureError(const QString &text, bool fileMissing, const QString &reason = {},
                 bool onlyReduced = false)
        : std::runtime_error(text.toStdString())
        , m_fileMissing(fileMissing)
        , m_onlyReduced(onlyReduced)
        , m_reason(reason)
    { }
    // No file is there, as against one that is there but cannot be shown.
    bool FileMissing() const { return m_fileMissing; }
    // A real picture too large for this machine at full size, which loads
    // reduced to be fitted into a window (LoadPictureCovering).
    bool FitsOnlyReduced() const { return m_onlyReduced; }
    // Why, without the file's name.
    const QString &Reason() const { return m_reason; }

private:
    bool m_fileMissing;
    bool m_onlyReduced;
    QString m_reason;
};

// Throws PictureError for a missing file, an unknown extension, a name with a
// NUL character or undecodable data, and once `cancel` is set (a JPEG gives
// up at once, other formats when they end).
QImage LoadPicture(const QString &path, const std::atomic<bool> *cancel = nullptr);
// As LoadPicture, the picture as it is best held to be shown: a YCbCr JPEG
// in its planes (picture.h).
Picture LoadPictureToShow(const QString &path, const std::atomic<bool> *cancel = nullptr);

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
FittedPicture LoadPictureCovering(const QString &path, QSize bound,
                                  const std::atomic<bool> *cancel = nullptr);

} // namespace viewer
