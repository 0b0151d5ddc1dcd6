// The metafile module: EMF to SVG through libemf2svg, WMF to SVG through
// libwmf's SVG device, and SVG drawn with Qt SVG onto a white picture. It is
// loaded only when a metafile is first opened.
#include "viewer/metafile_module.h"

#include "viewer/decode_failure.h"
#include "viewer/little_endian.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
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

QImage RenderSvg(const QByteArray &svg, const QString &kind, QSize bound, QSize *natural)
{
    QSvgRenderer renderer(svg);
    const QSize own = renderer.defaultSize();
    if (!renderer.isValid() || own.isEmpty())
        Malformed(kind);
    const MetafileSizes sizes = FitMetafile(own, svg.size(), bound);
    *natural = sizes.full;
    const QSize size = sizes.drawn;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        NoMemoryFor(size.width(), size.height());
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

// Opens `data` (which must outlive it) in a fresh libwmf API object.
bool OpenWmf(WmfApi &api, QByteArray &data)
{
    wmfAPI_Options options {};
    options.function = wmf_svg_function;
    const unsigned long flags
        = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    return wmf_api_create(&api.m_api, flags, &options) == wmf_E_None
        && wmf_mem_open(api.m_api, reinterpret_cast<unsigned char *>(data.data()),
                        static_cast<long>(data.size()))
        == wmf_E_None;
}

// Records that draw; the others only set up how the drawing is done.
bool Draws(unsigned long long function)
{
    static constexpr unsigned kDrawing[]
        = {0x0213, 0x041B, 0x061C, 0x0418, 0x0817, 0x081A, 0x0830, 0x0324, 0x0325,
           0x0538, 0x0521, 0x0A32, 0x041F, 0x0419, 0x0548, 0x061D, 0x0922, 0x0940,
           0x0B23, 0x0B41, 0x0F43, 0x0D33, 0x0228, 0x0429, 0x012B, 0x012A};
    return std::find(std::begin(kDrawing), std::end(kDrawing), function) != std::end(kDrawing);
}

constexpr qsizetype kPlaceableHeader = 22;
constexpr qsizetype kMetaHeader = 18;

// Where the point (x, y) of the file's own coordinates lands in libwmf's
// device coordinates: the file without its drawing, one pixel drawn there
// last, scanned. A pixel's box is centred on it.
bool DevicePoint(const QByteArray &bytes, int x, int y, double *deviceX, double *deviceY)
{
    QByteArray probe = bytes.left(kPlaceableHeader + kMetaHeader);
    for (qsizetype at = kPlaceableHeader + kMetaHeader; at + 6 <= bytes.size();) {
        const qsizetype size = qsizetype(LittleEndian(bytes, at, 4)) * 2;
        const auto function = LittleEndian(bytes, at + 4, 2);
        if (function == 0)
            break;
        if (!Draws(function))
            probe.append(bytes.mid(at, size));
        at += size;
    }
    const char pixel[] = {7,
                          0,
                          0,
                          0,
                          0x1F,
                          0x04,
                          0,
                          0,
                          0,
                          0,
                          char(y & 0xff),
                          char((y >> 8) & 0xff),
                          char(x & 0xff),
                          char((x >> 8) & 0xff)}; // META_SETPIXEL, black
    probe.append(pixel, sizeof pixel);
    probe.append("\3\0\0\0\0\0", 6); // META_EOF
    WmfApi api;
    wmfD_Rect box {};
    if (!OpenWmf(api, probe) || wmf_scan(api.m_api, 0, &box) != wmf_E_None)
        return false;
    *deviceX = (box.TL.x + box.BR.x) / 2;
    *deviceY = (box.TL.y + box.BR.y) / 2;
    return true;
}

// A placeable metafile is drawn in the frame its header gives; libwmf on
// its own would stretch the box of what is drawn over the whole picture.
bool PlaceableFrame(const QByteArray &bytes, wmfD_Rect *frame)
{
    if (bytes.size() < kPlaceableHeader || LittleEndian(bytes, 0, 4) != 0x9AC6CDD7)
        return false;
    const auto field = [&](int at) { return int(int16_t(LittleEndian(bytes, at, 2))); };
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!DevicePoint(bytes, field(6), field(8), &left, &top)
        || !DevicePoint(bytes, field(10), field(12), &right, &bottom))
        return false;
    frame->TL.x = float(std::min(left, right));
    frame->TL.y = float(std::min(top, bottom));
    frame->BR.x = float(std::max(left, right));
    frame->BR.y = float(std::max(top, bottom));
    return frame->BR.x > frame->TL.x && frame->BR.y > frame->TL.y;
}

// In the child process: WMF to SVG text through libwmf's SVG device, empty
// on failure.
QByteArray WmfToSvg(const QByteArray &bytes)
{
    wmfD_Rect frame {};
    const bool framed = PlaceableFrame(bytes, &frame);
    WmfApi api;
    QByteArray data = bytes; // libwmf reads from a non-const buffer
    if (!OpenWmf(api, data))
        return {};
    wmfD_Rect box {};
    if (wmf_scan(api.m_api, 0, &box) != wmf_E_None)
        return {};
    if (framed)
        box = frame;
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
    static const viewer::MetafileModule module {desktop::StampOf<viewer::MetafileModule>(),
                                                viewer::EmfToSvg, viewer::WmfToSvg,
                                                viewer::RenderSvg};
    return &module;
}
