// Build-time tool: renders one SVG scheme onto a white raster of the SVG's own
// size and writes it as a baseline JPEG through libjpeg-turbo's compressor; or
// renders an icon onto a transparent square of the given size and writes its
// pixels as they are (premultiplied ARGB32 in this machine's byte order, row
// by row), which a program turns into an image without decoding.
//
//   render_picture <in.svg> <out.jpg>
//   render_picture <in.svg> <out.argb> <size>
//
// Any warning of Qt's SVG module (an unresolved reference, a value it cannot
// parse) fails the run. Elements outside SVG Tiny are skipped by Qt without a
// word, so the sources keep to plain shapes and text: no markers, clip paths or
// filters (arrowheads are polygons).

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

constexpr int jpegQuality = 92;

bool svgWarningSeen = false;

void MessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool fromSvg = context.category && std::strncmp(context.category, "qt.svg", 6) == 0;
    const bool serious = type != QtDebugMsg && type != QtInfoMsg;
    if (fromSvg && serious)
        svgWarningSeen = true;
    // Other warnings of the platform (a missing runtime directory and the like)
    // say nothing about the picture.
    if (fromSvg || (serious && type != QtWarningMsg))
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo)
{
    auto *manager = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->text);
    std::longjmp(manager->jump, 1);
}

// Compresses RGB888 rows into a malloc'ed buffer; C style on purpose, since the
// library reports errors by longjmp out of its calls. Returns false and fills
// errorText on failure.
bool CompressRgb(const unsigned char *pixels, int width, int height, int stride,
                 unsigned char **outData, unsigned long *outSize, char *errorText,
                 std::size_t errorTextSize)
{
    jpeg_compress_struct cinfo;
    ErrorManager manager;
    cinfo.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = OnJpegError;
    manager.text[0] = '\0';
    *outData = nullptr;
    *outSize = 0;

    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(errorText, errorTextSize, "%s", manager.text);
        return false;
    }

    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, outData, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, jpegQuality, TRUE);
    // No chroma subsampling: thin coloured lines and lettering stay sharp.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.optimize_coding = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels
                                            + static_cast<std::size_t>(cinfo.next_scanline)
                                                * static_cast<std::size_t>(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

int Fail(const QString &text)
{
    std::fprintf(stderr, "render_picture: %s\n", qPrintable(text));
    return EXIT_FAILURE;
}

// The icon fills the square; the SVG's own transparent parts stay transparent.
int RenderIcon(QSvgRenderer &renderer, const QString &source, int side, const QString &target)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    if (svgWarningSeen)
        return Fail(QStringLiteral("Qt SVG could not draw all of %1").arg(source));
    QSaveFile file(target);
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    if (image.bytesPerLine() != side * 4 || !file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(image.constBits()), bytes) != bytes
        || !file.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(MessageHandler);
    // Text needs the font machinery of a GUI application; the build runs it on
    // the offscreen platform.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3 && args.size() != 4)
        return Fail(QStringLiteral("usage: render_picture <in.svg> <out.jpg> | render_picture "
                                   "<in.svg> <out.argb> <size>"));
    const QString source = args.at(1);
    const QString target = args.at(2);

    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return Fail(QStringLiteral("cannot read SVG %1").arg(source));
    if (args.size() == 4) {
        bool isNumber = false;
        const int side = args.at(3).toInt(&isNumber);
        if (!isNumber || side < 1 || side > 1024)
            return Fail(QStringLiteral("icon size %1 is not 1 to 1024").arg(args.at(3)));
        return RenderIcon(renderer, source, side, target);
    }
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return Fail(QStringLiteral("SVG %1 has no width and height").arg(source));

    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (svgWarningSeen)
        return Fail(QStringLiteral("Qt SVG could not draw all of %1").arg(source));

    unsigned char *data = nullptr;
    unsigned long dataSize = 0;
    char errorText[JMSG_LENGTH_MAX + 1];
    if (!CompressRgb(image.constBits(), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine()), &data, &dataSize, errorText,
                     sizeof errorText)) {
        std::free(data);
        return Fail(
            QStringLiteral("JPEG compression failed: %1").arg(QString::fromLocal8Bit(errorText)));
    }

    QSaveFile file(target);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(dataSize))
            == static_cast<qint64>(dataSize)
        && file.commit();
    std::free(data);
    if (!written)
        return Fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    return EXIT_SUCCESS;
}
