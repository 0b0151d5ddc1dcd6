// Loading a picture file by its name's extension: .jpg/.jpeg (libjpeg-turbo),
// .bmp, .ico (Qt's readers, format forced), .emf, .wmf (metafiles). Safe on
// hostile files: a fixed pixel budget, no crash, no hang.
#pragma once

#include <QImage>
#include <QString>
#include <stdexcept>

namespace viewer {

// A picture that could not be loaded; the text (Russian) names the file and why.
class PictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Pictures larger than this are refused before any pixel memory is taken.
inline constexpr long long kMaxPicturePixels = 200LL * 1000 * 1000;

// Throws PictureError for an unknown extension, a missing file or undecodable data.
QImage LoadPicture(const QString &path);

} // namespace viewer
