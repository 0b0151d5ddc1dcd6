#include "viewer/jpeg_decoder.h"

#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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
    kJpegTruncated, // the file ended early
    kJpegScanCut,   // a scan's data ended before the picture did
    kJpegTooManyScans,
    kJpegTooLarge,
    kJpegTooManyBlocks, // more blocks than the file's size can encode
    kJpegReadError,     // errno in `error`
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
    unsigned width; // the picture's own size
    unsigned height;
    int error;
    char message[JMSG_LENGTH_MAX];
};

// The least output size asked for: the picture fitted into this box.
struct JpegBound
{
    unsigned width; // 0: full size
    unsigned height;
};

// Reads the open file in chunks, never past the size it had when opened.
struct FileSource
{
    jpeg_source_mgr pub;
    int descriptor;
    long long left;
    int error;
    JOCTET *buffer;
};

constexpr size_t kSourceChunk = 256 * 1024;

[[noreturn]] void FailWith(j_common_ptr cinfo, JpegStatus status)
{
    auto *errors = reinterpret_cast<GuardedErrors *>(cinfo->err);
    errors->status = status;
    if (status == kJpegCorrupt)
        (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void ErrorExit(j_common_ptr cinfo)
{
    FailWith(cinfo, kJpegCorrupt);
}

// A file that ends early, or whose scans end before the picture does (a
// small file claiming a large size), would otherwise decode "successfully"
// with grey rows. Other warnings, like the extraneous bytes before a marker
// that real cameras write, are let pass.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        FailWith(cinfo, kJpegTruncated);
    if (cinfo->err->msg_code == JWRN_HIT_MARKER)
        FailWith(cinfo, kJpegScanCut);
    cinfo->err->num_warnings++;
}

void InitSource(j_decompress_ptr) { }

void TermSource(j_decompress_ptr) { }

boolean FillInput(j_decompress_ptr cinfo)
{
    auto *source = reinterpret_cast<FileSource *>(cinfo->src);
    long got = viewer::PictureFile::Read(
        source->descriptor, &source->left, source->buffer, kSourceChunk);
    if (got < 0) {
        source->error = errno;
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), kJpegReadError);
    }
    if (got == 0) {
        // As libjpeg's own sources do: warn (EmitMessage refuses it), then
        // end the data with an EOI marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr *source = cinfo->src;
    while (static_cast<size_t>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInput(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// The least scale n/8 whose output covers the picture fitted into `bound`
// with its proportions kept (rounded as Qt's QSize::scaled rounds).
void ChooseScale(j_decompress_ptr cinfo, JpegBound bound)
{
    const unsigned long long width = cinfo->image_width, height = cinfo->image_height;
    if (bound.width == 0 || bound.height == 0 || (width <= bound.width && height <= bound.height))
        return;
    unsigned long long coverWidth = bound.height * width / height, coverHeight = bound.height;
    if (coverWidth > bound.width) {
        coverWidth = bound.width;
        coverHeight = bound.width * height / width;
    }
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        cinfo->scale_num = eighths;
        cinfo->scale_denom = 8;
        jpeg_calc_output_dimensions(cinfo);
        if (cinfo->output_width >= coverWidth && cinfo->output_height >= coverHeight)
            return;
    }
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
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

void DecodeGuarded(int descriptor, long long size, JpegBound bound, long long pixelBudget,
    JpegSink sink, JpegOutcome *outcome)
{
    jpeg_decompress_struct cinfo;
    GuardedErrors errors;
    jpeg_progress_mgr progress;
    FileSource source;
    std::memset(outcome, 0, sizeof *outcome);
    std::memset(&source, 0, sizeof source);

    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.status = kJpegOk;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        outcome->status = errors.status;
        outcome->error = source.error;
        std::memcpy(outcome->message, errors.message, sizeof outcome->message);
        return;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    source.descriptor = descriptor;
    source.left = size;
    source.buffer = static_cast<JOCTET *>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, kSourceChunk));
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInput;
    source.pub.skip_input_data = SkipInput;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    cinfo.src = &source.pub;
    jpeg_read_header(&cinfo, TRUE);

    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    // Before jpeg_start_decompress: a progressive header alone would make the
    // library allocate whole-picture coefficient buffers.
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > pixelBudget)
        FailWith(reinterpret_cast<j_common_ptr>(&cinfo), kJpegTooLarge);
    // Arithmetic coding can spend far less than a bit on a block, so only
    // Huffman-coded files are held to their size.
    if (!cinfo.arith_code) {
        unsigned long long blocks = 0;
        for (int c = 0; c < cinfo.num_components; ++c)
            blocks += static_cast<unsigned long long>(cinfo.comp_info[c].width_in_blocks)
                * cinfo.comp_info[c].height_in_blocks;
        if (blocks > static_cast<unsigned long long>(size) * kMaxJpegBlocksPerByte)
            FailWith(reinterpret_cast<j_common_ptr>(&cinfo), kJpegTooManyBlocks);
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (grey)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    ChooseScale(&cinfo, bound);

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
    // Qt's own allocation: a large picture gets a mapping of its own from the
    // C library, returned as soon as the image goes; a failure is a null image.
    *image = QImage(static_cast<int>(width), static_cast<int>(height),
        kind == kPixelsGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = static_cast<size_t>(image->bytesPerLine());
    return image->bits();
}

} // namespace

QImage DecodeJpeg(PictureFile &file, QSize bound, QSize *natural)
{
    QImage image;
    JpegOutcome outcome;
    const JpegBound box {unsigned(qMax(0, bound.width())), unsigned(qMax(0, bound.height()))};
    DecodeGuarded(file.Descriptor(), file.Size(), box, kMaxPicturePixels,
        JpegSink {&image, AllocateImage}, &outcome);
    switch (outcome.status) {
    case kJpegOk:
        if (natural != nullptr)
            *natural = QSize(int(outcome.width), int(outcome.height));
        return image;
    case kJpegCorrupt:
        throw DecodeFailure(QStringLiteral("данные JPEG повреждены (%1)")
                                .arg(QString::fromLatin1(outcome.message)));
    case kJpegTruncated:
        throw DecodeFailure(QStringLiteral("файл JPEG обрезан: данные кончаются раньше рисунка"));
    case kJpegScanCut:
        throw DecodeFailure(QStringLiteral(
            "данные JPEG повреждены: сжатые данные кончаются раньше рисунка %1 × %2 точек")
                                .arg(outcome.width)
                                .arg(outcome.height));
    case kJpegTooManyScans:
        throw DecodeFailure(
            QStringLiteral("в прогрессивном JPEG больше %1 проходов").arg(kMaxJpegScans));
    case kJpegTooLarge:
        CheckPixelBudget(outcome.width, outcome.height);
        break;
    case kJpegTooManyBlocks:
        throw DecodeFailure(QStringLiteral("данные JPEG повреждены: в файле из %1 байт не может "
                                           "быть рисунка %2 × %3 точек")
                                .arg(file.Size())
                                .arg(outcome.width)
                                .arg(outcome.height));
    case kJpegReadError:
        throw DecodeFailure(OsReason(outcome.error));
    case kJpegNoMemory:
        break;
    }
    throw DecodeFailure(QStringLiteral("не хватает памяти для рисунка %1 × %2 точек")
                            .arg(outcome.width)
                            .arg(outcome.height));
}

} // namespace viewer
