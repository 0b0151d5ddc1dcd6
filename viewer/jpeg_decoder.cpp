#include "viewer/jpeg_decoder.h"

#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"

#include "desktop/user_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace viewer {

namespace {

// Everything between setjmp and longjmp is plain C: libjpeg reports fatal
// errors by calling error_exit, which must not return and must not unwind
// C++ frames. The C++ side only sees the status afterwards.

enum JpegStatus
{
    kJpegOk,
    kJpegCorrupt,   // libjpeg's own error; message filled
    kJpegTruncated, // the file ended early
    kJpegScanCut,   // a scan's data ended before the picture did
    kJpegTooManyScans,
    kJpegTooMuchWork,   // more blocks in all scans than kMaxJpegScanBlocks
    kJpegTooSlow,       // past the deadline
    kJpegTooLarge,      // needs more memory than kMaxPictureBytes
    kJpegTooManyBlocks, // more blocks than the file's size can encode
    kJpegReadError,     // errno in `error`
    kJpegChanged,       // another band's reading saw another picture
    kJpegStopped,       // given up because another band failed
};

enum JpegPixels
{
    kPixelsColour,
    kPixelsGrey
};

struct GuardedErrors
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    JpegStatus status;
    int code; // libjpeg's message code and its first two numbers
    int numbers[2];
    char message[JMSG_LENGTH_MAX];
};

struct JpegOutcome
{
    JpegStatus status;
    unsigned width; // the picture's own size
    unsigned height;
    long long bytes; // the memory it needs (kJpegTooLarge)
    int error;
    int code;
    int numbers[2];
    char message[JMSG_LENGTH_MAX];
};

// The work a decompressor may do: scans, blocks passed in all of them, and
// time, on the clock of CLOCK_MONOTONIC.
struct JpegLimits
{
    jpeg_progress_mgr pub;
    long long deadline; // nanoseconds
    int scan;           // the last scan counted
    unsigned long long blocks;
};

// The least output size asked for: the picture fitted into this box.
struct JpegBound
{
    unsigned width; // 0: full size
    unsigned height;
};

// What the header promises and how it is to be decoded; every band's own
// decompressor must find the same.
struct JpegPlan
{
    unsigned width; // the picture's own size
    unsigned height;
    int components;
    unsigned scale; // output = scale/8 of the picture
    unsigned outWidth;
    unsigned outHeight;
    // Output rows of one iMCU row: bands start on these, so that skipping to
    // a band passes whole iMCU rows.
    unsigned rowsPerStep;
    J_COLOR_SPACE outSpace;
    JpegPixels kind;
    bool cmyk;
    // One Huffman-coded scan: rows can be skipped by entropy decoding alone,
    // so several decompressors can share the picture.
    bool bandable;
};

// Where one band's rows go: rows [from, to) of the picture starting at `first`.
struct JpegBand
{
    unsigned char *first;
    size_t stride;
    unsigned from;
    unsigned to;
};

// Reads the open file in chunks from a position of its own, never past the
// size it had when opened.
struct FileSource
{
    jpeg_source_mgr pub;
    int descriptor;
    long long offset;
    long long end;
    int error;
    JOCTET *buffer;
};

// Everything a guarded decompressor needs; lives in the frame that calls
// setjmp.
struct GuardedReader
{
    jpeg_decompress_struct cinfo;
    GuardedErrors errors;
    JpegLimits limits;
    FileSource source;
};

constexpr size_t kSourceChunk = 256 * 1024;

[[noreturn]] void FailWith(j_common_ptr cinfo, JpegStatus status)
{
    auto *errors = reinterpret_cast<GuardedErrors *>(cinfo->err);
    errors->status = status;
    if (status == kJpegCorrupt) {
        errors->code = cinfo->err->msg_code;
        errors->numbers[0] = cinfo->err->msg_parm.i[0];
        errors->numbers[1] = cinfo->err->msg_parm.i[1];
        (*cinfo->err->format_message)(cinfo, errors->message);
    }
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void FailWith(j_decompress_ptr cinfo, JpegStatus status)
{
    FailWith(reinterpret_cast<j_common_ptr>(cinfo), status);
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
    long got = viewer::PictureFile::ReadAt(source->descriptor, &source->offset, source->end,
                                           source->buffer, kSourceChunk);
    if (got < 0) {
        source->error = errno;
        FailWith(cinfo, kJpegReadError);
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

long long MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// libjpeg calls this once an iMCU row while it reads a multi-scan file's
// scans, and at every call for rows: each new scan is counted as it starts.
void WatchProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto *decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto *limits = reinterpret_cast<JpegLimits *>(cinfo->progress);
    if (decompress->input_scan_number > kMaxJpegScans)
        FailWith(cinfo, kJpegTooManyScans);
    if (decompress->input_scan_number != limits->scan) {
        limits->scan = decompress->input_scan_number;
        for (int i = 0; i < decompress->comps_in_scan; ++i) {
            const jpeg_component_info *component = decompress->cur_comp_info[i];
            limits->blocks += static_cast<unsigned long long>(component->width_in_blocks)
                * component->height_in_blocks;
        }
        if (limits->blocks > kMaxJpegScanBlocks)
            FailWith(cinfo, kJpegTooMuchWork);
    }
    if (MonotonicNanoseconds() > limits->deadline)
        FailWith(cinfo, kJpegTooSlow);
}

// Sets up `reader` on the file from its start. Call after setjmp on
// reader->errors.jump, with reader->errors.status at kJpegOk.
void StartReader(GuardedReader *reader, int descriptor, long long size, long long deadline)
{
    jpeg_decompress_struct *cinfo = &reader->cinfo;
    jpeg_create_decompress(cinfo);
    reader->limits.pub.progress_monitor = WatchProgress;
    reader->limits.deadline = deadline;
    reader->limits.scan = 0;
    reader->limits.blocks = 0;
    cinfo->progress = &reader->limits.pub;
    FileSource *source = &reader->source;
    source->descriptor = descriptor;
    source->offset = 0;
    source->end = size;
    source->buffer = static_cast<JOCTET *>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceChunk));
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInput;
    source->pub.skip_input_data = SkipInput;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    cinfo->src = &source->pub;
    jpeg_read_header(cinfo, TRUE);
}

// Before setjmp: the error manager must be in place for jpeg_create_decompress.
void PrepareReader(GuardedReader *reader, JpegOutcome *outcome)
{
    std::memset(outcome, 0, sizeof *outcome);
    std::memset(&reader->source, 0, sizeof reader->source);
    reader->cinfo.err = jpeg_std_error(&reader->errors.pub);
    reader->errors.pub.error_exit = ErrorExit;
    reader->errors.pub.emit_message = EmitMessage;
    reader->errors.status = kJpegOk;
    reader->errors.code = 0;
    reader->errors.message[0] = '\0';
}

void EndReader(GuardedReader *reader, JpegOutcome *outcome)
{
    jpeg_destroy_decompress(&reader->cinfo);
    outcome->status = reader->errors.status;
    outcome->error = reader->source.error;
    outcome->code = reader->errors.code;
    outcome->numbers[0] = reader->errors.numbers[0];
    outcome->numbers[1] = reader->errors.numbers[1];
    std::memcpy(outcome->message, reader->errors.message, sizeof outcome->message);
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

void SetOutput(j_decompress_ptr cinfo, const JpegPlan &plan)
{
    cinfo->out_color_space = plan.outSpace;
    cinfo->scale_num = plan.scale;
    cinfo->scale_denom = 8;
}

// Reads the header and checks it against every bound that holds before any
// pixel memory is taken; the plan says how the picture is to be decoded.
void PlanGuarded(int descriptor, long long size, JpegBound bound, long long deadline,
                 JpegPlan *plan, JpegOutcome *outcome)
{
    GuardedReader reader;
    PrepareReader(&reader, outcome);
    if (setjmp(reader.errors.jump)) {
        EndReader(&reader, outcome);
        return;
    }
    StartReader(&reader, descriptor, size, deadline);
    jpeg_decompress_struct &cinfo = reader.cinfo;

    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    // Before jpeg_start_decompress: a multi-scan header alone would make the
    // library allocate and clear coefficients for the whole picture, 128
    // bytes a block of every component, whatever scale is asked for.
    const bool greyOut = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    outcome->bytes = PixelBytes(cinfo.image_width, cinfo.image_height, greyOut ? 1 : 4);
    if (jpeg_has_multiple_scans(&cinfo)) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info &component = cinfo.comp_info[c];
            const long long wide = (component.width_in_blocks + component.h_samp_factor - 1)
                / component.h_samp_factor * component.h_samp_factor;
            const long long high = (component.height_in_blocks + component.v_samp_factor - 1)
                / component.v_samp_factor * component.v_samp_factor;
            outcome->bytes += wide * high * static_cast<long long>(sizeof(JBLOCK));
        }
    }
    if (outcome->bytes > kMaxPictureBytes)
        FailWith(&cinfo, kJpegTooLarge);
    // Arithmetic coding has no such bound: a plain picture of any size is a
    // few bytes, as the coder leaves out the trailing zero bytes and the
    // decoder reads the missing ones as zeros. Memory and work bound it.
    if (!cinfo.arith_code) {
        unsigned long long blocks = 0;
        for (int c = 0; c < cinfo.num_components; ++c)
            blocks += static_cast<unsigned long long>(cinfo.comp_info[c].width_in_blocks)
                * cinfo.comp_info[c].height_in_blocks;
        if (blocks > static_cast<unsigned long long>(size) * kMaxJpegBlocksPerByte)
            FailWith(&cinfo, kJpegTooManyBlocks);
    }

    std::memset(plan, 0, sizeof *plan);
    plan->width = cinfo.image_width;
    plan->height = cinfo.image_height;
    plan->components = cinfo.num_components;
    plan->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    plan->kind = greyOut ? kPixelsGrey : kPixelsColour;
    if (plan->cmyk)
        plan->outSpace = JCS_CMYK;
    else if (greyOut)
        plan->outSpace = JCS_GRAYSCALE;
    else
        plan->outSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    cinfo.out_color_space = plan->outSpace;
    ChooseScale(&cinfo, bound);
    jpeg_calc_output_dimensions(&cinfo);
    plan->scale = cinfo.scale_num * 8 / cinfo.scale_denom;
    plan->outWidth = cinfo.output_width;
    plan->outHeight = cinfo.output_height;
    plan->rowsPerStep = static_cast<unsigned>(cinfo.max_v_samp_factor)
        * static_cast<unsigned>(cinfo.min_DCT_scaled_size);
    plan->bandable = !cinfo.arith_code && !jpeg_has_multiple_scans(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    outcome->status = kJpegOk;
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

// Decodes rows [band.from, band.to) with a decompressor of its own. The rows
// before the band are skipped, which libjpeg does by entropy decoding alone
// (but for the rows its upsampling needs as context). Stops early,
// unfinished, once `stop` is set.
void DecodeBandGuarded(int descriptor, long long size, long long deadline, const JpegPlan *plan,
                       JpegBand band, const std::atomic<bool> *stop, JpegOutcome *outcome)
{
    GuardedReader reader;
    PrepareReader(&reader, outcome);
    if (setjmp(reader.errors.jump)) {
        EndReader(&reader, outcome);
        return;
    }
    StartReader(&reader, descriptor, size, deadline);
    jpeg_decompress_struct &cinfo = reader.cinfo;
    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    // The file may have been rewritten since the plan was made: nothing is
    // decoded unless it still promises the same picture.
    if (cinfo.image_width != plan->width || cinfo.image_height != plan->height
        || cinfo.num_components != plan->components)
        FailWith(&cinfo, kJpegChanged);
    SetOutput(&cinfo, *plan);
    jpeg_start_decompress(&cinfo);
    const int pixelBytes = plan->kind == kPixelsGrey ? 1 : 4;
    if (cinfo.output_width != plan->outWidth || cinfo.output_height != plan->outHeight
        || cinfo.output_components != pixelBytes
        || static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(pixelBytes) > band.stride)
        FailWith(&cinfo, kJpegChanged);
    if (band.from > 0)
        jpeg_skip_scanlines(&cinfo, band.from);

    if (plan->cmyk) {
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                    JPOOL_IMAGE, cinfo.output_width * 4, 1);
        const bool inverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < band.to) {
            if (stop->load(std::memory_order_relaxed))
                FailWith(&cinfo, kJpegStopped);
            unsigned char *out = band.first + band.stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, row, 1);
            CmykRowToRgb32(row[0], cinfo.output_width, inverted, reinterpret_cast<uint32_t *>(out));
        }
    } else {
        // Several rows a call: one call per iMCU row keeps the library's own
        // buffering out of the way.
        const JDIMENSION kBatch = 16;
        JSAMPROW rows[16];
        while (cinfo.output_scanline < band.to) {
            if (stop->load(std::memory_order_relaxed))
                FailWith(&cinfo, kJpegStopped);
            const JDIMENSION left = band.to - cinfo.output_scanline;
            const JDIMENSION count = left < kBatch ? left : kBatch;
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = band.first + band.stride * (cinfo.output_scanline + i);
            jpeg_read_scanlines(&cinfo, rows, count);
        }
    }
    // Only the last band reads on to the end of the data and its markers.
    if (band.to == cinfo.output_height)
        jpeg_finish_decompress(&cinfo);
    else
        jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    outcome->status = kJpegOk;
}

// Bands worth their own thread: each re-reads the entropy data before it, so
// a band must hold enough rows to pay for that.
constexpr unsigned kMaxBands = 8;
constexpr unsigned long long kPixelsPerBand = 1024 * 1024;

unsigned BandsFor(const JpegPlan &plan)
{
    if (!plan.bandable)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned long long pixels
        = static_cast<unsigned long long>(plan.outWidth) * plan.outHeight;
    return static_cast<unsigned>(
        std::max(1ull, std::min<unsigned long long>({kMaxBands, cores, pixels / kPixelsPerBand})));
}

// libjpeg's own reasons are English; those a real file can meet get
// Russian words, the rest are named as the library gives them.
QString CorruptReason(const JpegOutcome &outcome)
{
    switch (outcome.code) {
    case JERR_BAD_PRECISION:
        return QStringLiteral("%1-битные рисунки JPEG не поддерживаются").arg(outcome.numbers[0]);
    case JERR_NO_SOI:
        return QStringLiteral("это не рисунок JPEG (файл начинается с байтов 0x%1 0x%2)")
            .arg(outcome.numbers[0], 2, 16, QLatin1Char('0'))
            .arg(outcome.numbers[1], 2, 16, QLatin1Char('0'));
    case JERR_SOF_UNSUPPORTED:
        return QStringLiteral("этот вид сжатия JPEG не поддерживается (без потерь или "
                              "иерархическое, метка SOF%1)")
            .arg(outcome.numbers[0] - 0xc0);
    case JERR_EMPTY_IMAGE:
        return QStringLiteral("рисунки JPEG, высота которых указана только в конце данных "
                              "(метка DNL), не поддерживаются");
    default:
        return QStringLiteral("данные JPEG повреждены (%1)")
            .arg(QString::fromLatin1(outcome.message));
    }
}

[[noreturn]] void ThrowFailure(const JpegOutcome &outcome, long long fileSize, double seconds)
{
    switch (outcome.status) {
    case kJpegOk:
    case kJpegStopped:
        break;
    case kJpegCorrupt:
        throw DecodeFailure(CorruptReason(outcome));
    case kJpegTruncated:
        throw DecodeFailure(QStringLiteral("файл JPEG обрезан: данные кончаются раньше рисунка"));
    case kJpegScanCut:
        throw DecodeFailure(
            QStringLiteral(
                "данные JPEG повреждены: сжатые данные кончаются раньше рисунка %1 × %2 точек")
                .arg(outcome.width)
                .arg(outcome.height));
    case kJpegTooManyScans:
        throw DecodeFailure(
            QStringLiteral("в прогрессивном JPEG больше %1 проходов").arg(kMaxJpegScans));
    case kJpegTooMuchWork:
        throw DecodeFailure(QStringLiteral("в прогрессивном JPEG %1 × %2 точек слишком много "
                                           "проходов для рисунка такого размера")
                                .arg(outcome.width)
                                .arg(outcome.height));
    case kJpegTooSlow:
        throw DecodeFailure(QStringLiteral("рисунок JPEG разбирается дольше %1 с").arg(seconds));
    case kJpegTooLarge:
        CheckPictureMemory(outcome.width, outcome.height, outcome.bytes);
        break;
    case kJpegTooManyBlocks:
        throw DecodeFailure(QStringLiteral("данные JPEG повреждены: в файле из %1 байт не может "
                                           "быть рисунка %2 × %3 точек")
                                .arg(fileSize)
                                .arg(outcome.width)
                                .arg(outcome.height));
    case kJpegReadError:
        throw DecodeFailure(desktop::SystemReason(outcome.error));
    case kJpegChanged:
        throw DecodeFailure(ChangedWhileRead());
    }
    throw std::logic_error("JPEG decoding failed without a reason");
}

} // namespace

QImage DecodeJpeg(PictureFile &file, QSize bound, QSize *natural, int bands, double seconds)
{
    const long long deadline = MonotonicNanoseconds() + static_cast<long long>(seconds * 1e9);
    JpegPlan plan;
    JpegOutcome outcome;
    const JpegBound box {unsigned(qMax(0, bound.width())), unsigned(qMax(0, bound.height()))};
    PlanGuarded(file.Descriptor(), file.Size(), box, deadline, &plan, &outcome);
    if (outcome.status != kJpegOk)
        ThrowFailure(outcome, file.Size(), seconds);

    // Qt's own allocation: a large picture gets a mapping of its own from the
    // C library, returned as soon as the image goes; a failure is a null image.
    QImage image(static_cast<int>(plan.outWidth), static_cast<int>(plan.outHeight),
                 plan.kind == kPixelsGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        NoMemoryFor(plan.width, plan.height);

    // The rows are shared out in whole iMCU rows; each band decodes on a
    // thread of its own and touches its own part of the pixels.
    const unsigned steps = (plan.outHeight + plan.rowsPerStep - 1) / plan.rowsPerStep;
    const unsigned wanted = plan.bandable && bands > 0 ? unsigned(bands) : BandsFor(plan);
    const unsigned count = std::max(1u, std::min(wanted, steps));
    const unsigned stepsPerBand = (steps + count - 1) / count;
    std::vector<JpegOutcome> outcomes(count);
    std::atomic<bool> stop {false};
    unsigned char *first = image.bits();
    const size_t stride = static_cast<size_t>(image.bytesPerLine());
    auto decodeBand = [&](unsigned index) {
        const unsigned from = std::min(plan.outHeight, index * stepsPerBand * plan.rowsPerStep);
        const unsigned to = std::min(plan.outHeight, (index + 1) * stepsPerBand * plan.rowsPerStep);
        DecodeBandGuarded(file.Descriptor(), file.Size(), deadline, &plan,
                          JpegBand {first, stride, from, to}, &stop, &outcomes[index]);
        if (outcomes[index].status != kJpegOk)
            stop.store(true, std::memory_order_relaxed);
    };
    std::vector<std::thread> workers;
    unsigned started = 1;
    try {
        for (; started < count; ++started)
            workers.emplace_back(decodeBand, started);
    } catch (const std::system_error &) {
        // No more threads to be had: the rest are decoded here, in turn.
    }
    decodeBand(0);
    for (unsigned index = started; index < count; ++index)
        decodeBand(index);
    for (std::thread &worker : workers)
        worker.join();

    // Every band reads the data from its start, so any band that failed met
    // the file's first fault, as one decompressor reading it all would have.
    for (const JpegOutcome &band : outcomes)
        if (band.status != kJpegOk && band.status != kJpegStopped)
            ThrowFailure(band, file.Size(), seconds);
    if (natural != nullptr)
        *natural = QSize(int(plan.width), int(plan.height));
    return image;
}

} // namespace viewer
