#include "viewer/metafile_reader.h"

#include "viewer/decode_failure.h"
#include "viewer/isolated_conversion.h"
#include "viewer/little_endian.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace viewer {

namespace {

void CheckMetafileSize(const QByteArray &bytes, const QString &kind)
{
    if (bytes.size() > kMaxMetafileBytes)
        throw DecodeFailure(
            QStringLiteral("файл %1 слишком велик для метафайла (%2 МБ, допустимо не более %3 МБ)")
                .arg(kind)
                .arg(bytes.size() / (1024 * 1024))
                .arg(kMaxMetafileBytes / (1024 * 1024)));
}

[[noreturn]] void Malformed(const QString &kind)
{
    throw DecodeFailure(QStringLiteral("данные %1 повреждены или файл обрезан").arg(kind));
}

// libwmf writes its SVG through this stream into a byte array.
int AppendToSvg(char *text, void *context)
{
    static_cast<QByteArray *>(context)->append(text);
    return 0;
}

int ResetSvg(void *context)
{
    static_cast<QByteArray *>(context)->clear();
    return 0;
}

// Destroys libwmf's API object on every way out.
class WmfApi
{
public:
    ~WmfApi()
    {
        if (m_api != nullptr)
            wmf_api_destroy(m_api);
    }
    wmfAPI *m_api = nullptr;
};

} // namespace

bool EmfRecordsAreWhole(const QByteArray &bytes)
{
    constexpr unsigned long long kHeader = 1, kEof = 14, kMinHeaderSize = 88;
    const unsigned long long total = static_cast<unsigned long long>(bytes.size());
    unsigned long long at = 0;
    bool first = true;
    while (at + 8 <= total) {
        const unsigned long long type = LittleEndian(bytes, at, 4);
        const unsigned long long size = LittleEndian(bytes, at + 4, 4);
        if (size < 8 || size % 4 != 0 || size > total - at)
            return false;
        if (first
            && (type != kHeader || size < kMinHeaderSize
                || LittleEndian(bytes, 40, 4) != 0x464D4520))
            return false; // no EMR_HEADER with the " EMF" signature
        if (type == kEof)
            return true;
        first = false;
        at += size;
    }
    return false;
}

bool WmfRecordsAreWhole(const QByteArray &bytes)
{
    const unsigned long long total = static_cast<unsigned long long>(bytes.size());
    unsigned long long at = 0;
    if (total >= 22 && LittleEndian(bytes, 0, 4) == 0x9AC6CDD7)
        at = 22; // the "placeable" header of Aldus
    constexpr unsigned long long kMetaHeader = 18;
    if (at + kMetaHeader > total)
        return false;
    const unsigned long long type = LittleEndian(bytes, at, 2),
                             headerWords = LittleEndian(bytes, at + 2, 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    at += kMetaHeader;
    while (at + 6 <= total) {
        const unsigned long long words = LittleEndian(bytes, at, 4),
                                 function = LittleEndian(bytes, at + 4, 2);
        if (words < 3 || words > (total - at) / 2)
            return false;
        if (function == 0)
            return true; // META_EOF
        at += words * 2;
    }
    return false;
}

QImage RenderSvg(const QByteArray &svg, const QString &kind)
{
    QSvgRenderer renderer(svg);
    const QSize natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty())
        Malformed(kind);
    // A metafile may claim any size; it is a drawing, so shrink it to fit.
    double scale = 1.0;
    const double pixels = double(natural.width()) * natural.height();
    if (pixels > double(kMaxPicturePixels))
        scale = std::sqrt(double(kMaxPicturePixels) / pixels);
    scale = std::min({scale, double(kMaxMetafileSide) / natural.width(),
        double(kMaxMetafileSide) / natural.height()});
    const QSize size(
        std::max(1, int(natural.width() * scale)), std::max(1, int(natural.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw DecodeFailure(QStringLiteral("не хватает памяти для рисунка %1 × %2 точек")
                                .arg(size.width())
                                .arg(size.height()));
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// In the child process: EMF to SVG text, empty on failure.
static QByteArray EmfToSvg(const QByteArray &bytes)
{
    std::vector<char> contents(bytes.begin(), bytes.end()); // emf2svg takes a non-const buffer
    char nameSpace[] = "";
    generatorOptions options {};
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    char *out = nullptr;
    size_t outLength = 0;
    const int converted = emf2svg(contents.data(), contents.size(), &out, &outLength, &options);
    QByteArray svg;
    if (out != nullptr) {
        svg = QByteArray(out, static_cast<qsizetype>(outLength));
        std::free(out);
    }
    return converted == 0 ? QByteArray() : svg;
}

QImage DecodeEmf(const QByteArray &bytes)
{
    const QString kind = QStringLiteral("EMF");
    CheckMetafileSize(bytes, kind);
    if (!EmfRecordsAreWhole(bytes))
        Malformed(kind);
    return RenderSvg(ConvertIsolated(bytes, EmfToSvg, kind), kind);
}

// In the child process: WMF to SVG text through libwmf's SVG device, empty
// on failure.
static QByteArray WmfToSvg(const QByteArray &bytes)
{
    WmfApi api;
    wmfAPI_Options options {};
    options.function = wmf_svg_function;
    const unsigned long flags
        = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api.m_api, flags, &options) != wmf_E_None)
        return {};
    QByteArray data = bytes; // libwmf reads from a non-const buffer
    if (wmf_mem_open(api.m_api, reinterpret_cast<unsigned char *>(data.data()),
            static_cast<long>(data.size()))
        != wmf_E_None)
        return {};
    wmfD_Rect box {};
    if (wmf_scan(api.m_api, 0, &box) != wmf_E_None)
        return {};
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api.m_api, &width, &height, 96, 96) != wmf_E_None || width == 0
        || height == 0)
        return {};

    QByteArray svg;
    wmfStream stream {&svg, AppendToSvg, ResetSvg};
    wmf_svg_t *device = WMF_SVG_GetData(api.m_api);
    device->out = &stream;
    device->bbox = box;
    device->width = width;
    device->height = height;
    device->Description = nullptr;
    if (wmf_play(api.m_api, 0, &box) != wmf_E_None)
        return {};
    wmf_mem_close(api.m_api);
    return svg;
}

QImage DecodeWmf(const QByteArray &bytes)
{
    const QString kind = QStringLiteral("WMF");
    CheckMetafileSize(bytes, kind);
    if (!WmfRecordsAreWhole(bytes))
        Malformed(kind);
    return RenderSvg(ConvertIsolated(bytes, WmfToSvg, kind), kind);
}

} // namespace viewer
