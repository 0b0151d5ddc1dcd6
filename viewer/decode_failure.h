// The reason a picture could not be decoded, in Russian, without the file
// name; LoadPicture adds the name when it turns this into a PictureError.
// Beside it the memory budget every decoder keeps to.
#pragma once

#include <QString>
#include <stdexcept>

namespace viewer {

class DecodeFailure : public std::runtime_error
{
public:
    explicit DecodeFailure(const QString &reason, bool missing = false)
        : std::runtime_error(reason.toStdString())
        , m_missing(missing)
    { }
    // A real picture too large for this machine at full size that can be
    // decoded reduced (to be fitted into a window).
    static DecodeFailure OnlyReduced(const QString &reason)
    {
        DecodeFailure failure(reason);
        failure.m_onlyReduced = true;
        return failure;
    }
    QString Reason() const { return QString::fromStdString(what()); }
    // No file is there to open: the name or a folder on its path is missing.
    bool Missing() const { return m_missing; }
    bool FitsOnlyReduced() const { return m_onlyReduced; }

private:
    bool m_missing;
    bool m_onlyReduced = false;
};

// A picture whose data are damaged or cut short; `kind` names the format.
[[noreturn]] inline void Malformed(const QString &kind)
{
    throw DecodeFailure(QStringLiteral("данные %1 повреждены или файл обрезан").arg(kind));
}

// What one picture may hold in memory at once while it is decoded and shown:
// its pixels at full size, the coefficients of a multi-scan JPEG, a file read
// whole to be decoded. Any picture may have this much, whatever its file; a
// JPEG whose file holds enough data may have more (JpegMemoryBudget).
inline constexpr long long kMaxPictureBytes = 500LL * 1024 * 1024;

// The bytes of width × height pixels of `bytesPerPixel` each, saturated
// rather than overflowing for any header's values.
inline long long PixelBytes(long long width, long long height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    constexpr long long kPlenty = 1LL << 40;
    if (width > kPlenty / height)
        return kPlenty;
    return width * height * bytesPerPixel;
}

// Why a width × height picture whose decoding holds `bytes` at once is not
// decoded within `budget`.
inline QString MemoryReason(long long width, long long height, long long bytes, long long budget)
{
    return QStringLiteral("рисунок слишком велик: %1 × %2 точек, для него нужно "
                          "%3 МБ памяти, допустимо не более %4 МБ")
        .arg(width)
        .arg(height)
        .arg((bytes + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(budget / (1024 * 1024));
}

// Throws DecodeFailure when a width × height picture needs more than
// `budget`: `bytes` is all that its decoding holds at once.
inline void CheckPictureMemory(long long width, long long height, long long bytes,
                               long long budget = kMaxPictureBytes)
{
    if (bytes > budget)
        throw DecodeFailure(MemoryReason(width, height, bytes, budget));
}

// The picture's pixels could not be had after all checks passed.
[[noreturn]] inline void NoMemoryFor(long long width, long long height)
{
    throw DecodeFailure(
        QStringLiteral("не хватает памяти для рисунка %1 × %2 точек").arg(width).arg(height));
}

} // namespace viewer
