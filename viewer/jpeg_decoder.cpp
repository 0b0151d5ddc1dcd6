#include "viewer/jpeg_decoder.h"

#include "viewer/decode_failure.h"
#include "viewer/picture_loader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include <jerror.h>
#include <jpeglib.h>

namespace viewer {

namespace {

// Everything between setjmp and longjmp is plain C: libjpeg reports fatal
// errors by calling error_exit, which must not return and must not unwind
// C++ frames. The C++ side only sees the status afterwards.

enum JpegStatus {
    kJpegOk,
    kJpegCorrupt,   // libjpeg's own error; message filled
    kJpegTruncated, // the data ended early; message filled
    kJpegTooManyScans,
    kJpegTooLarge,
    kJpegNoMemory,
};

enum JpegPixels { kPixelsColour, kPixelsGrey };

// Where the decoded rows go; allocate returns the first row or null.
struct JpegSink
{
    void *context;
    unsigned char *(*allocate)(
        void *context, JpegPixels kind, unsigned width, unsigned height, size_t *stride);
};

struct GuardedErrors
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    JpegStatus status;
    char message[JMSG_LENGTH_MAX];
};

struct JpegOutcome
{
    JpegStatus status;
    unsigned width;
    unsigned height;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWith(j_common_ptr cinfo, JpegStatus status)
{
    auto *errors = reinterpret_cast<GuardedErrors *>(cinfo->err);
    errors->status = status;
    if (status == kJpegCorrupt || status == kJpegTruncated)
        (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void ErrorExit(j_common_ptr cinfo)
{
    FailWith(cinfo, kJpegCorrupt);
}

// A truncated file would otherwise decode "successfully" with grey rows.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        FailWith(cinfo, kJpegTruncated);
    cinfo->err->num_warnings++;
}

void LimitScans(j_common_ptr cinfo)
{
    auto *decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && decompress->input_scan_number > kMaxJpegScans)
        FailWith(cinfo, kJpegTooManyScans);
}

// CMYK rows come out of libjpeg as C, M, Y, K; Adobe's files store them
// inverted. Writes 0xffRRGGBB words.
void CmykRowToRgb32(const JSAMPLE *cmyk, unsigned width, bool inverted, uint32_t *out)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Now each value is "how much light passes": 255 = none of the ink.
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

void DecodeGuarded(const unsigned char *data, size_t size, long long pixelBudget, JpegSink sink,
    JpegOutcome *outcome)
{
    jpeg_decompress_struct cinfo;
    GuardedErrors errors;
    jpeg_progress_mgr progress;
    std::memset(outcome, 0, sizeof *outcome);

    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.status = kJpegOk;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        outcome->status = errors.status;
        std::memcpy(outcome->message, errors.message, sizeof outcome->message);
        return;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    // Before jpeg_start_decompress: a progressive header alone would make the
    // library allocate whole-picture coefficient buffers.
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > pixelBudget)
        FailWith(reinterpret_cast<j_common_ptr>(&cinfo), kJpegTooLarge);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (grey)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

    jpeg_start_decompress(&cinfo);
    size_t stride = 0;
    unsigned char *first = sink.allocate(sink.context, grey ? kPixelsGrey : kPixelsColour,
        cinfo.output_width, cinfo.output_height, &stride);
    if (first == nullptr)
        FailWith(reinterpret_cast<j_common_ptr>(&cinfo), kJpegNoMemory);

    if (cmyk) {
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1);
        const bool inverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < cinfo.output_height) {
            unsigned char *out = first + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, row, 1);
            CmykRowToRgb32(row[0], cinfo.output_width, inverted, reinterpret_cast<uint32_t *>(out));
        }
    } else {
        // Several rows a call: one call per iMCU row keeps the library's own
        // buffering out of the way.
        const JDIMENSION kBatch = 16;
        JSAMPROW rows[16];
        while (cinfo.output_scanline < cinfo.output_height) {
            const JDIMENSION left = cinfo.output_height - cinfo.output_scanline;
            const JDIMENSION count = left < kBatch ? left : kBatch;
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = first + stride * (cinfo.output_scanline + i);
            jpeg_read_scanlines(&cinfo, rows, count);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    outcome->status = kJpegOk;
}

unsigned char *AllocateImage(
    void *context, JpegPixels kind, unsigned width, unsigned height, size_t *stride) noexcept
{
    auto *image = static_cast<QImage *>(context);
    *image = QImage(static_cast<int>(width), static_cast<int>(height),
        kind == kPixelsGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = static_cast<size_t>(image->bytesPerLine());
    return image->bits();
}

} // namespace

QImage DecodeJpeg(const QByteArray &bytes)
{
    QImage image;
    JpegOutcome outcome;
    DecodeGuarded(reinterpret_cast<const unsigned char *>(bytes.constData()),
        static_cast<size_t>(bytes.size()), kMaxPicturePixels, JpegSink {&image, AllocateImage},
        &outcome);
    switch (outcome.status) {
    case kJpegOk:
        return image;
    case kJpegCorrupt:
        throw DecodeFailure(QStringLiteral("данные JPEG повреждены (%1)")
                                .arg(QString::fromLatin1(outcome.message)));
    case kJpegTruncated:
        throw DecodeFailure(QStringLiteral("файл JPEG обрезан: данные кончаются раньше рисунка"));
    case kJpegTooManyScans:
        throw DecodeFailure(
            QStringLiteral("в прогрессивном JPEG больше %1 проходов").arg(kMaxJpegScans));
    case kJpegTooLarge:
        CheckPixelBudget(outcome.width, outcome.height);
        break;
    case kJpegNoMemory:
        break;
    }
    throw DecodeFailure(QStringLiteral("не хватает памяти для рисунка %1 × %2 точек")
                            .arg(outcome.width)
                            .arg(outcome.height));
}

} // namespace viewer
