// The reason a picture could not be decoded, in Russian, without the file
// name; LoadPicture adds the name when it turns this into a PictureError.
// Beside it the pixel budget every decoder keeps to.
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
    QString Reason() const { return QString::fromStdString(what()); }
};

// A picture whose data are damaged or cut short; `kind` names the format.
[[noreturn]] inline void Malformed(const QString &kind)
{
    throw DecodeFailure(QStringLiteral("данные %1 повреждены или файл обрезан").arg(kind));
}

// Pictures larger than this are refused before any pixel memory is taken.
inline constexpr long long kMaxPicturePixels = 200LL * 1000 * 1000;

// Throws DecodeFailure when width × height is over the budget.
inline void CheckPixelBudget(long long width, long long height)
{
    if (width * height > kMaxPicturePixels)
        throw DecodeFailure(QStringLiteral(
            "рисунок слишком велик: %1 × %2 точек, допустимо не более %3 мегапикселей")
                                .arg(width)
                                .arg(height)
                                .arg(kMaxPicturePixels / 1000000));
}

} // namespace viewer
