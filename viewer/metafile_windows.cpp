// Windows: EMF and WMF drawn by the system's GDI in a bounded child process
// (isolated_drawing_windows.h), at the size their headers give.
#include "viewer/metafile_reader.h"

#include "viewer/decode_failure.h"
#include "viewer/isolated_drawing_windows.h"
#include "viewer/little_endian.h"
#include "viewer/metafile_bounds.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace viewer {

namespace {

constexpr qsizetype kPlaceableHeader = 22;
constexpr qsizetype kMetaHeader = 18;

// Pictures are drawn for a 96 dpi screen.
constexpr double kPixelsPerInch = 96;

std::int32_t Signed32(const QByteArray &bytes, qsizetype at)
{
    return std::int32_t(std::uint32_t(LittleEndian(bytes, at, 4)));
}

std::int16_t Signed16(const QByteArray &bytes, qsizetype at)
{
    return std::int16_t(std::uint16_t(LittleEndian(bytes, at, 2)));
}

// An EMF's size: its frame (in 0.01 mm) at 96 dpi, to the nearest pixel.
std::optional<QSize> EmfSize(const QByteArray &bytes)
{
    const double width
        = (double(Signed32(bytes, 32)) - Signed32(bytes, 24)) * kPixelsPerInch / 2540;
    const double height
        = (double(Signed32(bytes, 36)) - Signed32(bytes, 28)) * kPixelsPerInch / 2540;
    if (!(width >= 0.5 && height >= 0.5))
        return std::nullopt;
    return QSize(int(std::lround(width)), int(std::lround(height)));
}

// The part of a WMF's own coordinates that its picture shows.
struct WmfFrame
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int unitsPerInch = 0;
};

// A placeable WMF's frame is in its header. A WMF without that header says
// nothing of its size: it is taken to show the first window its records set,
// at one unit a pixel; one that sets no window is not drawn.
std::optional<WmfFrame> FrameOfWmf(const QByteArray &bytes)
{
    WmfFrame frame;
    if (LittleEndian(bytes, 0, 4) == 0x9AC6CDD7) {
        frame.left = Signed16(bytes, 6), frame.top = Signed16(bytes, 8);
        frame.right = Signed16(bytes, 10), frame.bottom = Signed16(bytes, 12);
        frame.unitsPerInch = int(LittleEndian(bytes, 14, 2));
    } else {
        constexpr unsigned kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
        bool origin = false, extent = false;
        for (qsizetype at = kMetaHeader; at + 6 <= bytes.size();) {
            const qsizetype size = qsizetype(LittleEndian(bytes, at, 4)) * 2;
            const auto function = LittleEndian(bytes, at + 4, 2);
            if (function == 0)
                break;
            // The parameters come last first: y, then x.
            if (function == kSetWindowOrg && !origin && size >= 10) {
                frame.left = Signed16(bytes, at + 8), frame.top = Signed16(bytes, at + 6);
                origin = true;
            } else if (function == kSetWindowExt && !extent && size >= 10) {
                frame.right = Signed16(bytes, at + 8), frame.bottom = Signed16(bytes, at + 6);
                extent = true;
            }
            at += size;
        }
        if (!extent)
            return std::nullopt;
        frame.right += frame.left, frame.bottom += frame.top;
        frame.unitsPerInch = int(kPixelsPerInch);
    }
    if (frame.unitsPerInch <= 0)
        return std::nullopt;
    // A frame given the other way round is the same frame.
    if (frame.right < frame.left)
        std::swap(frame.left, frame.right);
    if (frame.bottom < frame.top)
        std::swap(frame.top, frame.bottom);
    if (frame.right == frame.left || frame.bottom == frame.top)
        return std::nullopt;
    return frame;
}

QImage Draw(const QByteArray &bytes, qsizetype from, MetafileKind kind, const QString &name,
            QSize own, const WmfFrame &frame, QSize bound, QSize *natural)
{
    const MetafileSizes sizes = FitMetafile(own, bytes.size(), bound);
    *natural = sizes.full;
    MetafileRequest request;
    request.kind = kind;
    request.width = sizes.drawn.width(), request.height = sizes.drawn.height();
    request.left = frame.left, request.top = frame.top;
    request.right = frame.right, request.bottom = frame.bottom;
    request.bytes = std::uint32_t(bytes.size() - from);
    return DrawIsolated(request, bytes.constData() + from, name);
}

} // namespace

QImage DecodeEmf(const QByteArray &bytes, QSize bound, QSize *natural)
{
    const QString kind = QStringLiteral("EMF");
    CheckEmf(bytes);
    const std::optional<QSize> own = EmfSize(bytes);
    if (!own)
        Malformed(kind);
    return Draw(bytes, 0, MetafileKind::Emf, kind, *own, {}, bound, natural);
}

QImage DecodeWmf(const QByteArray &bytes, QSize bound, QSize *natural)
{
    const QString kind = QStringLiteral("WMF");
    CheckWmf(bytes);
    const std::optional<WmfFrame> frame = FrameOfWmf(bytes);
    if (!frame)
        Malformed(kind);
    // As libwmf sizes it: whole pixels, the fraction dropped.
    const double scale = kPixelsPerInch / frame->unitsPerInch;
    const QSize own(qMax(1, int((frame->right - frame->left) * scale)),
                    qMax(1, int((frame->bottom - frame->top) * scale)));
    const qsizetype from = LittleEndian(bytes, 0, 4) == 0x9AC6CDD7 ? kPlaceableHeader : 0;
    return Draw(bytes, from, MetafileKind::Wmf, kind, own, *frame, bound, natural);
}

} // namespace viewer
