// The reason a picture could not be decoded, in Russian, without the file
// name; LoadPicture adds the name when it turns this into a PictureError.
#pragma once

#include <QString>
#include <stdexcept>

namespace viewer {

class DecodeFailure : public std::runtime_error
{
public:
    explicit DecodeFailure(const QString &reason)
        : std::runtime_error(reason.toStdString())
    { }
    QString reason() const { return QString::fromStdString(what()); }
};

// Pixel budget check shared by every decoder; throws DecodeFailure.
void CheckPixelBudget(long long width, long long height);

} // namespace viewer
