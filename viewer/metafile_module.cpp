// The metafile module: EMF to SVG through libemf2svg, WMF to SVG through
// libwmf's SVG device, and SVG drawn with Qt SVG onto a white picture. It is
// loaded only when a metafile is first opened.
#include "viewer/metafile_module.h"

#include "viewer/decode_failure.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace viewer {

namespace {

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
QByteArray EmfToSvg(const QByteArray &bytes)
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

// In the child process: WMF to SVG text through libwmf's SVG device, empty
// on failure.
QByteArray WmfToSvg(const QByteArray &bytes)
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

} // namespace

} // namespace viewer

extern "C" const viewer::MetafileModule *tavrel_metafile_module()
{
    static const viewer::MetafileModule module {
        viewer::EmfToSvg, viewer::WmfToSvg, viewer::RenderSvg};
    return &module;
}
