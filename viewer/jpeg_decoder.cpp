#include "viewer/jpeg_decoder.h"

#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/picture.h"
#include "viewer/ycc_planes.h"

#include "desktop/machine.h"
#include "desktop/user_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    kJpegTooMuchWork,    // more blocks in all scans than kMaxJpegScanBlocks
    kJpegTooSlow,        // past its processor time
    kJpegTooLarge,       // needs more memory than its budget
    kJpegTooLargeToHold, // a real picture, but this machine holds it only reduced
    kJpegTooManyBlocks,  // more blocks than the file's size can encode
    kJpegReadError,      // errno in `error`
    kJpegChanged,        // another band's reading saw another picture
    kJpegStopped,        // given up because another band failed
    kJpegCancelled,      // no longer wanted by the one who asked for it
    kJpegNotBandable,    // the coefficients cannot be re-coded; decode it whole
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
    // The file ended where the end marker was to come (FillInput).
    bool endSupplied;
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
    long long budget;
    int error;
    int code;
    int numbers[2];
    char message[JMSG_LENGTH_MAX];
};

// What a decompressor may spend: its thread's processor time, and for as
// long as the one who asked for the picture still wants it.
struct JpegAllowance
{
    long long nanoseconds;
    const std::atomic<bool> *cancel; // may be null
};

// The work a decompressor may do: scans, blocks passed in all of them, and
// the processor time of its thread since it started (never the clock, which
// runs on while other work has the processor).
struct JpegLimits
{
    jpeg_progress_mgr pub;
    long long started; // the thread's processor time then, nanoseconds
    long long allowed;
    const std::atomic<bool> *cancel;
    int scan; // the last scan counted
    unsigned long long blocks;
    unsigned components; // a bit for each component some scan carried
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
    // Several scans: the coefficients are read once, then re-coded and
    // decoded in bands.
    bool multiScan;
    // YCbCr at full size in a sampling YccPlanes holds: may be decoded into
    // planes; `chromaWide` × `chromaHigh` pixels a chroma sample.
    bool yccPlanes;
    unsigned chromaWide;
    unsigned chromaHigh;
    // Decoded into planes (raw data), not into RGB rows.
    bool planar;
};

// Where one band's rows go: rows [from, to) of the picture starting at
// `first`, or into `planes` for a planar plan.
struct JpegBand
{
    unsigned char *first;
    size_t stride;
    unsigned from;
    unsigned to;
    YccPlanes *planes;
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

// A file size past which the memory it buys is all there is anyway (and
// the product with kJpegMemoryPerFileByte stays far from overflowing).
constexpr long long kPlentyOfFile = 1LL << 40;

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
    // Where the file's end stood for the end marker, the data was cut.
    if (cinfo->err->msg_code == JWRN_HIT_MARKER)
        FailWith(cinfo,
                 reinterpret_cast<GuardedErrors *>(cinfo->err)->endSupplied ? kJpegTruncated
                                                                            : kJpegScanCut);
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
        // A file whose scans are all there may end without its EOI marker:
        // the marker is supplied, once, for Huffman-coded data; a scan cut
        // short then runs into it (EmitMessage) and missing scans are told
        // by CheckScansComplete. Before the first scan, a second time, or in
        // arithmetic-coded data, whose coder reads missing bytes as zeros,
        // the file was cut: as libjpeg's own sources do, warn (EmitMessage
        // refuses it), then end the data with the marker.
        auto *errors = reinterpret_cast<GuardedErrors *>(cinfo->err);
        if (cinfo->input_scan_number == 0 || cinfo->arith_code || errors->endSupplied)
            WARNMS(cinfo, JWRN_JPEG_EOF);
        errors->endSupplied = true;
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

bool PastItsTime(const JpegLimits &limits)
{
    return desktop::ThreadProcessorNanoseconds() - limits.started > limits.allowed;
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
            limits->components |= 1u << component->component_index;
        }
        if (limits->blocks > kMaxJpegScanBlocks)
            FailWith(cinfo, kJpegTooMuchWork);
    }
    if (PastItsTime(*limits))
        FailWith(cinfo, kJpegTooSlow);
    if (limits->cancel != nullptr && limits->cancel->load(std::memory_order_relaxed))
        FailWith(cinfo, kJpegCancelled);
}

// Counts from now, on the calling thread.
void StartLimits(JpegLimits *limits, JpegAllowance allowed)
{
    limits->pub.progress_monitor = WatchProgress;
    limits->started = desktop::ThreadProcessorNanoseconds();
    limits->allowed = allowed.nanoseconds;
    limits->cancel = allowed.cancel;
    limits->scan = 0;
    limits->blocks = 0;
    limits->components = 0;
}

// Sets up `reader` on the file from its start. Call after setjmp on
// reader->errors.jump, with reader->errors.status at kJpegOk.
void StartReader(GuardedReader *reader, int descriptor, long long size, JpegAllowance allowed)
{
    jpeg_decompress_struct *cinfo = &reader->cinfo;
    jpeg_create_decompress(cinfo);
    StartLimits(&reader->limits, allowed);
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
    reader->errors.endSupplied = false;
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

// A multi-scan file read to an end marker it lacked holds every scan only
// when each component came in some scan and, progressive, every coefficient
// was refined to its last bit; else it was cut between scans.
void CheckScansComplete(GuardedReader *reader)
{
    jpeg_decompress_struct &cinfo = reader->cinfo;
    if (!reader->errors.endSupplied)
        return;
    bool complete = reader->limits.components == (1u << cinfo.num_components) - 1;
    for (int c = 0; complete && cinfo.progressive_mode && c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            complete = complete && cinfo.coef_bits[c][k] == 0;
    if (!complete)
        FailWith(&cinfo, kJpegTruncated);
}

void SetOutput(j_decompress_ptr cinfo, const JpegPlan &plan)
{
    cinfo->out_color_space = plan.outSpace;
    cinfo->scale_num = plan.scale;
    cinfo->scale_denom = 8;
    cinfo->raw_data_out = plan.planar ? TRUE : FALSE;
}

// The sampling of a YCbCr picture YccPlanes can hold, at full size: luma at
// the largest sampling, both chroma components at 1 × 1; 0 × 0 otherwise.
void PlanesSampling(j_decompress_ptr cinfo, unsigned *wide, unsigned *high)
{
    *wide = *high = 0;
    if (cinfo->jpeg_color_space != JCS_YCbCr || cinfo->num_components != 3
        || cinfo->scale_num * 8 / cinfo->scale_denom != 8)
        return;
    const jpeg_component_info *component = cinfo->comp_info;
    for (int c = 1; c < 3; ++c)
        if (component[c].h_samp_factor != 1 || component[c].v_samp_factor != 1)
            return;
    const auto h = static_cast<unsigned>(component[0].h_samp_factor);
    const auto v = static_cast<unsigned>(component[0].v_samp_factor);
    if (h != unsigned(cinfo->max_h_samp_factor) || v != unsigned(cinfo->max_v_samp_factor)
        || !UpsampledAsLibjpeg(cinfo->image_width, h, v))
        return;
    *wide = h;
    *high = v;
}

// Whether this decompressor's components lie in the planes as the plan has
// them (the file may have been rewritten since).
bool FitsPlanes(j_decompress_ptr cinfo, const YccPlanes &planes)
{
    unsigned wide = 0, high = 0;
    PlanesSampling(cinfo, &wide, &high);
    if (wide != planes.chromaWide || high != planes.chromaHigh)
        return false;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info &component = cinfo->comp_info[c];
        if (size_t(component.width_in_blocks) * DCTSIZE > planes.stride[c]
            || size_t(component.height_in_blocks) * DCTSIZE > planes.rows[c])
            return false;
    }
    return true;
}

// Pixels of this much or more are mapped in before a decompressor writes
// them (desktop::MapInForWriting); below, a call costs more than it saves.
constexpr size_t kMapInBytes = 1024 * 1024;
// Planes are mapped in this many iMCU rows ahead of the decompressor: so
// their pages are cleared just before they are written, still in the cache
// (a 24 MP 4:4:4 photo's decoding on one processor took 2 ms less than with
// all its planes mapped in first).
constexpr unsigned kMapInRows = 4;

// Maps in iMCU rows [row, row + kMapInRows) of each plane.
void MapInPlanes(const j_decompress_ptr cinfo, const YccPlanes &planes, unsigned row)
{
    for (int c = 0; c < 3; ++c) {
        const size_t high = size_t(cinfo->comp_info[c].v_samp_factor) * DCTSIZE;
        const size_t first = std::min<size_t>(row * high, planes.rows[c]);
        const size_t last = std::min<size_t>((row + kMapInRows) * high, planes.rows[c]);
        desktop::MapInForWriting(planes.plane[c] + planes.stride[c] * first,
                                 planes.stride[c] * (last - first));
    }
}

// Decodes raw data of iMCU rows from the decompressor's next one into the
// planes, from the planes' iMCU row `into`, until the decompressor's row
// `end`.
void ReadPlanes(j_decompress_ptr cinfo, YccPlanes *planes, unsigned into, JDIMENSION end,
                const std::atomic<bool> *stop)
{
    const JDIMENSION step = JDIMENSION(cinfo->max_v_samp_factor) * DCTSIZE;
    JSAMPROW rows[3][2 * DCTSIZE];
    JSAMPARRAY components[3] = {rows[0], rows[1], rows[2]};
    const bool mapIn = planes->bytes >= kMapInBytes;
    for (unsigned row = into; cinfo->output_scanline < end; ++row) {
        if (stop->load(std::memory_order_relaxed))
            FailWith(cinfo, kJpegStopped);
        if (mapIn && (row - into) % kMapInRows == 0)
            MapInPlanes(cinfo, *planes, row);
        for (int c = 0; c < 3; ++c) {
            const unsigned high = unsigned(cinfo->comp_info[c].v_samp_factor) * DCTSIZE;
            for (unsigned i = 0; i < high; ++i)
                rows[c][i] = planes->plane[c] + planes->stride[c] * (size_t(row) * high + i);
        }
        if (jpeg_read_raw_data(cinfo, components, step) != step)
            FailWith(cinfo, kJpegChanged);
    }
}

// Reads the header and checks it against every bound that holds before any
// pixel memory is taken; the plan says how the picture is to be decoded.
void PlanGuarded(int descriptor, long long size, JpegBound bound, JpegAllowance allowed,
                 long long budget, JpegPlan *plan, JpegOutcome *outcome)
{
    GuardedReader reader;
    PrepareReader(&reader, outcome);
    if (setjmp(reader.errors.jump)) {
        EndReader(&reader, outcome);
        return;
    }
    StartReader(&reader, descriptor, size, allowed);
    jpeg_decompress_struct &cinfo = reader.cinfo;

    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    const bool greyOut = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    J_COLOR_SPACE outSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (cmyk)
        outSpace = JCS_CMYK;
    else if (greyOut)
        outSpace = JCS_GRAYSCALE;
    cinfo.out_color_space = outSpace;
    ChooseScale(&cinfo, bound);
    jpeg_calc_output_dimensions(&cinfo);
    // Before jpeg_start_decompress: a multi-scan header alone would make the
    // library allocate and clear coefficients for the whole picture, 128
    // bytes a block of every component, whatever scale is asked for.
    long long coefficientBytes = 0;
    if (jpeg_has_multiple_scans(&cinfo)) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info &component = cinfo.comp_info[c];
            const long long wide = (component.width_in_blocks + component.h_samp_factor - 1)
                / component.h_samp_factor * component.h_samp_factor;
            const long long high = (component.height_in_blocks + component.v_samp_factor - 1)
                / component.v_samp_factor * component.v_samp_factor;
            coefficientBytes += wide * high * static_cast<long long>(sizeof(JBLOCK));
        }
    }
    const int pixelBytes = greyOut ? 1 : 4;
    const long long full
        = PixelBytes(cinfo.image_width, cinfo.image_height, pixelBytes) + coefficientBytes;
    const long long shown
        = PixelBytes(cinfo.output_width, cinfo.output_height, pixelBytes) + coefficientBytes;
    outcome->budget = budget;
    // A picture larger at full size than its file's data can claim is
    // refused at any scale: a few bytes may claim any size.
    outcome->bytes = full;
    if (full > std::max(kMaxPictureBytes, std::min(size, kPlentyOfFile) * kJpegMemoryPerFileByte))
        FailWith(&cinfo, kJpegTooLarge);
    // A real picture that this machine cannot hold at full size may still
    // be shown reduced.
    outcome->bytes = shown;
    if (shown > budget)
        FailWith(&cinfo, shown == full ? kJpegTooLargeToHold : kJpegTooLarge);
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
    plan->cmyk = cmyk;
    plan->kind = greyOut ? kPixelsGrey : kPixelsColour;
    plan->outSpace = outSpace;
    plan->scale = cinfo.scale_num * 8 / cinfo.scale_denom;
    plan->outWidth = cinfo.output_width;
    plan->outHeight = cinfo.output_height;
    plan->rowsPerStep = static_cast<unsigned>(cinfo.max_v_samp_factor)
        * static_cast<unsigned>(cinfo.min_DCT_scaled_size);
    plan->bandable = !cinfo.arith_code && !jpeg_has_multiple_scans(&cinfo);
    plan->multiScan = jpeg_has_multiple_scans(&cinfo);
    PlanesSampling(&cinfo, &plan->chromaWide, &plan->chromaHigh);
    plan->yccPlanes = plan->chromaWide != 0;
    if (plan->multiScan) {
        // The output's set-up fails here as the whole decoding's would,
        // before any scan's data is read; the coefficient buffer it takes
        // is never touched.
        cinfo.buffered_image = TRUE;
        jpeg_start_decompress(&cinfo);
    }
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
void DecodeBandGuarded(int descriptor, long long size, JpegAllowance allowed, const JpegPlan *plan,
                       JpegBand band, const std::atomic<bool> *stop, JpegOutcome *outcome)
{
    GuardedReader reader;
    PrepareReader(&reader, outcome);
    if (setjmp(reader.errors.jump)) {
        EndReader(&reader, outcome);
        return;
    }
    StartReader(&reader, descriptor, size, allowed);
    jpeg_decompress_struct &cinfo = reader.cinfo;
    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    // The file may have been rewritten since the plan was made: nothing is
    // decoded unless it still promises the same picture.
    if (cinfo.image_width != plan->width || cinfo.image_height != plan->height
        || cinfo.num_components != plan->components)
        FailWith(&cinfo, kJpegChanged);
    SetOutput(&cinfo, *plan);
    // Reads every scan of a multi-scan file.
    jpeg_start_decompress(&cinfo);
    if (plan->multiScan)
        CheckScansComplete(&reader);
    if (plan->planar) {
        // Planes are decoded by one decompressor from the top: raw data
        // cannot be skipped.
        if (!FitsPlanes(&cinfo, *band.planes) || band.from != 0 || band.to != plan->outHeight)
            FailWith(&cinfo, kJpegChanged);
        ReadPlanes(&cinfo, band.planes, 0, cinfo.output_height, stop);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        outcome->status = kJpegOk;
        return;
    }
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

// The coefficients of a multi-scan picture, read once by one decompressor
// that stays alive while the bands use them: for each component its rows of
// blocks and the quantisation table its scans latched.
struct JpegCoefficients
{
    int components;
    J_COLOR_SPACE space; // as the whole decoding takes it
    bool adobe;          // Adobe's marker: inverted CMYK
    unsigned maxV;       // the largest vertical sampling: an iMCU row is 8 × maxV pixel rows
    unsigned iMcuRows;
    int wide[MAX_COMPS_IN_SCAN]; // each component's sampling factors
    int high[MAX_COMPS_IN_SCAN];
    unsigned blocksWide[MAX_COMPS_IN_SCAN]; // real blocks, without the MCUs' padding
    unsigned blocksHigh[MAX_COMPS_IN_SCAN];
    JBLOCKROW *rows[MAX_COMPS_IN_SCAN];
    UINT16 table[MAX_COMPS_IN_SCAN][DCTSIZE2];
};

// Reads every scan into the coefficient buffer under the same bounds as the
// whole decoding: the same scans are read in the same order, so it fails
// where that would. Leaves the reader alive on kJpegOk; kJpegNotBandable when
// the coefficients are such that decoding them whole would treat them
// otherwise (block smoothing of coefficients no scan completed) or the
// components cannot be coded in one interleaved scan.
void ReadCoefficientsGuarded(GuardedReader *reader, int descriptor, long long size,
                             JpegAllowance allowed, const JpegPlan *plan, JpegCoefficients *out,
                             JpegOutcome *outcome)
{
    PrepareReader(reader, outcome);
    if (setjmp(reader->errors.jump)) {
        EndReader(reader, outcome);
        return;
    }
    StartReader(reader, descriptor, size, allowed);
    jpeg_decompress_struct &cinfo = reader->cinfo;
    outcome->width = cinfo.image_width;
    outcome->height = cinfo.image_height;
    if (cinfo.image_width != plan->width || cinfo.image_height != plan->height
        || cinfo.num_components != plan->components)
        FailWith(&cinfo, kJpegChanged);
    jvirt_barray_ptr *arrays = jpeg_read_coefficients(&cinfo);
    CheckScansComplete(reader);

    bool bandable = cinfo.num_components <= MAX_COMPS_IN_SCAN;
    int blocksInMcu = 0;
    for (int c = 0; bandable && c < cinfo.num_components; ++c) {
        const jpeg_component_info &component = cinfo.comp_info[c];
        blocksInMcu += component.h_samp_factor * component.v_samp_factor;
        if (cinfo.progressive_mode)
            for (int k = 0; k < DCTSIZE2; ++k)
                bandable = bandable && cinfo.coef_bits[c][k] == 0;
    }
    if (!bandable || blocksInMcu > C_MAX_BLOCKS_IN_MCU)
        FailWith(&cinfo, kJpegNotBandable);

    out->components = cinfo.num_components;
    out->space = cinfo.jpeg_color_space;
    out->adobe = cinfo.saw_Adobe_marker;
    out->maxV = static_cast<unsigned>(cinfo.max_v_samp_factor);
    out->iMcuRows = cinfo.total_iMCU_rows;
    auto *common = reinterpret_cast<j_common_ptr>(&cinfo);
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &component = cinfo.comp_info[c];
        out->wide[c] = component.h_samp_factor;
        out->high[c] = component.v_samp_factor;
        out->blocksWide[c] = component.width_in_blocks;
        out->blocksHigh[c] = component.height_in_blocks;
        for (int k = 0; k < DCTSIZE2; ++k)
            out->table[c][k]
                = component.quant_table != nullptr ? component.quant_table->quantval[k] : UINT16(1);
        const JDIMENSION rows = out->iMcuRows * JDIMENSION(component.v_samp_factor);
        out->rows[c] = static_cast<JBLOCKROW *>(
            (*cinfo.mem->alloc_small)(common, JPOOL_IMAGE, rows * sizeof(JBLOCKROW)));
        // Written once here, so that rows no scan reached are zeroed now
        // and the bands only ever read.
        for (JDIMENSION row = 0; row < rows; ++row)
            out->rows[c][row]
                = (*cinfo.mem->access_virt_barray)(common, arrays[c], row, 1, TRUE)[0];
    }
    outcome->status = kJpegOk;
}

// A growing buffer in memory that one band's re-coded rows are written to,
// up to a cap.
struct GrowingDestination
{
    jpeg_destination_mgr pub;
    JOCTET *data;
    size_t capacity;
    size_t used;
};

constexpr size_t kChunkBytes = 2 * 1024 * 1024;
constexpr size_t kMaxChunkBytes = 4 * 1024 * 1024;

void InitDestination(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<GrowingDestination *>(cinfo->dest);
    destination->pub.next_output_byte = destination->data;
    destination->pub.free_in_buffer = destination->capacity;
}

boolean GrowDestination(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<GrowingDestination *>(cinfo->dest);
    // Denser than the estimate: too big for a chunk's share of memory.
    if (destination->capacity * 2 > kMaxChunkBytes)
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), kJpegNotBandable);
    auto *grown = static_cast<JOCTET *>(std::realloc(destination->data, destination->capacity * 2));
    if (grown == nullptr)
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), kJpegNotBandable);
    destination->data = grown;
    destination->pub.next_output_byte = grown + destination->capacity;
    destination->pub.free_in_buffer = destination->capacity;
    destination->capacity *= 2;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto *destination = reinterpret_cast<GrowingDestination *>(cinfo->dest);
    destination->used = destination->capacity - destination->pub.free_in_buffer;
}

// The compressor sees a chunk's rows of the shared coefficients as its own
// coefficient arrays: each "array" is the chunk's first row of blocks, and
// reading it only ever takes pointers.
struct ChunkRows
{
    JBLOCKROW *first;
};

JBLOCKARRAY AccessChunkRows(j_common_ptr, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION,
                            boolean)
{
    return reinterpret_cast<ChunkRows *>(array)->first + start;
}

// A loop over every coefficient of a picture: the fuzzer's tracing of its
// comparisons tells it nothing and made one file claiming 60 megapixels take
// 40 s, which its time limit counts as a hang.
#if defined(__clang__)
#define TAVREL_NOT_TRACED __attribute__((no_sanitize("coverage")))
#else
#define TAVREL_NOT_TRACED
#endif

// A baseline Huffman code holds DC values in [-1024, 1023] (so that every
// difference between two is in its range) and AC values in [-1023, 1023].
TAVREL_NOT_TRACED bool CodableInBaseline(const JpegCoefficients &coefficients, unsigned fromRow,
                                         unsigned toRow)
{
    unsigned outside = 0;
    for (int c = 0; c < coefficients.components; ++c) {
        const unsigned high = unsigned(coefficients.high[c]);
        const unsigned last = std::min(toRow * high, coefficients.blocksHigh[c]);
        for (unsigned row = fromRow * high; row < last; ++row) {
            const JBLOCKROW blocks = coefficients.rows[c][row];
            for (unsigned b = 0; b < coefficients.blocksWide[c]; ++b) {
                const JCOEF *value = blocks[b];
                outside |= unsigned(value[0] + 1024) > 2047u;
                for (int k = 1; k < DCTSIZE2; ++k)
                    outside |= unsigned(value[k] + 1023) > 2046u;
            }
        }
    }
    return outside == 0;
}

// One band's re-coding: a compressor writes a chunk of the band's rows of
// coefficients as a baseline stream in memory, and a decompressor of the
// band's own decodes it. Re-coding is lossless, so the pixels are those of
// the whole decoding.
struct ChunkCoder
{
    jpeg_compress_struct encoder;
    jpeg_decompress_struct decoder;
    GuardedErrors errors;
    JpegLimits limits;
    GrowingDestination destination;
    ChunkRows rows[MAX_COMPS_IN_SCAN];
    jvirt_barray_ptr arrays[MAX_COMPS_IN_SCAN];
};

// Where one band of a multi-scan picture goes: iMCU rows [from, to), coded
// `chunk` rows at a time.
struct CoefficientBand
{
    unsigned char *first;
    size_t stride;
    YccPlanes *planes; // for a planar plan
    unsigned from;
    unsigned to;
    unsigned chunk;
    // The upsampling of some component needs the rows around a chunk: each
    // is coded with an iMCU row more on either side.
    bool context;
};

// Codes iMCU rows [from, to) of the coefficients as a picture of their own.
void EncodeChunk(ChunkCoder *coder, const JpegCoefficients &coefficients, const JpegPlan &plan,
                 unsigned from, unsigned to)
{
    jpeg_compress_struct &encoder = coder->encoder;
    auto *common = reinterpret_cast<j_common_ptr>(&encoder);
    const unsigned pixelRows = DCTSIZE * coefficients.maxV;
    encoder.image_width = plan.width;
    encoder.image_height = std::min(plan.height, to * pixelRows) - from * pixelRows;
    encoder.input_components = coefficients.components;
    encoder.in_color_space = coefficients.space;
    jpeg_set_defaults(&encoder);
    jpeg_set_colorspace(&encoder, coefficients.space);
    if (encoder.num_components != coefficients.components)
        FailWith(common, kJpegNotBandable);
    encoder.write_JFIF_header = FALSE;
    encoder.write_Adobe_marker = FALSE;
    encoder.optimize_coding = FALSE;
    encoder.dest = &coder->destination.pub;
    for (int c = 0; c < coefficients.components; ++c) {
        jpeg_component_info &component = encoder.comp_info[c];
        component.component_id = c + 1;
        component.h_samp_factor = coefficients.wide[c];
        component.v_samp_factor = coefficients.high[c];
        component.quant_tbl_no = c;
        if (encoder.quant_tbl_ptrs[c] == nullptr)
            encoder.quant_tbl_ptrs[c] = jpeg_alloc_quant_table(common);
        std::memcpy(encoder.quant_tbl_ptrs[c]->quantval, coefficients.table[c],
                    sizeof coefficients.table[c]);
        encoder.quant_tbl_ptrs[c]->sent_table = FALSE;
        coder->rows[c].first = coefficients.rows[c] + from * unsigned(coefficients.high[c]);
        coder->arrays[c] = reinterpret_cast<jvirt_barray_ptr>(&coder->rows[c]);
    }
    jpeg_write_coefficients(&encoder, coder->arrays);
    jpeg_finish_compress(&encoder);
}

// Decodes the coded chunk, whose first row is iMCU row `streamFrom`, into
// the picture's rows of iMCU rows [from, to).
void DecodeChunk(ChunkCoder *coder, const JpegCoefficients &coefficients, const JpegPlan &plan,
                 const CoefficientBand &band, unsigned streamFrom, unsigned from, unsigned to,
                 const std::atomic<bool> *stop)
{
    jpeg_decompress_struct &decoder = coder->decoder;
    jpeg_mem_src(&decoder, coder->destination.data, coder->destination.used);
    jpeg_read_header(&decoder, TRUE);
    decoder.jpeg_color_space = coefficients.space;
    SetOutput(&decoder, plan);
    jpeg_start_decompress(&decoder);
    if (plan.planar) {
        // Coded without context rows: the chunk is iMCU rows [from, to).
        if (!FitsPlanes(&decoder, *band.planes) || streamFrom != from)
            FailWith(&decoder, kJpegNotBandable);
        ReadPlanes(&decoder, band.planes, from, decoder.output_height, stop);
        jpeg_abort_decompress(&decoder);
        return;
    }
    const int pixelBytes = plan.kind == kPixelsGrey ? 1 : 4;
    if (decoder.output_width != plan.outWidth || decoder.output_components != pixelBytes
        || static_cast<size_t>(decoder.output_width) * static_cast<size_t>(pixelBytes)
            > band.stride)
        FailWith(&decoder, kJpegNotBandable);
    const unsigned base = streamFrom * plan.rowsPerStep;
    const unsigned first = from * plan.rowsPerStep;
    const unsigned last = std::min(plan.outHeight, to * plan.rowsPerStep);
    if (first > base)
        jpeg_skip_scanlines(&decoder, first - base);
    JSAMPARRAY cmyk = nullptr;
    if (plan.cmyk)
        cmyk = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                            decoder.output_width * 4, 1);
    const JDIMENSION kBatch = 16;
    JSAMPROW rows[16];
    while (base + decoder.output_scanline < last) {
        if (stop->load(std::memory_order_relaxed))
            FailWith(&decoder, kJpegStopped);
        unsigned char *out = band.first + band.stride * (base + decoder.output_scanline);
        if (cmyk != nullptr) {
            jpeg_read_scanlines(&decoder, cmyk, 1);
            CmykRowToRgb32(cmyk[0], decoder.output_width, coefficients.adobe,
                           reinterpret_cast<uint32_t *>(out));
            continue;
        }
        const JDIMENSION left = last - base - decoder.output_scanline;
        const JDIMENSION count = left < kBatch ? left : kBatch;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = out + band.stride * i;
        jpeg_read_scanlines(&decoder, rows, count);
    }
    jpeg_abort_decompress(&decoder);
}

// Decodes one band of a multi-scan picture from its coefficients. Fails with
// kJpegNotBandable, for the picture to be decoded whole, where re-coding
// cannot carry the coefficients; otherwise only past its processor time.
void DecodeCoefficientBandGuarded(const JpegCoefficients *coefficients, const JpegPlan *plan,
                                  JpegAllowance allowed, CoefficientBand band,
                                  const std::atomic<bool> *stop, JpegOutcome *outcome)
{
    ChunkCoder coder;
    std::memset(outcome, 0, sizeof *outcome);
    std::memset(&coder.encoder, 0, sizeof coder.encoder);
    std::memset(&coder.decoder, 0, sizeof coder.decoder);
    std::memset(&coder.destination, 0, sizeof coder.destination);
    coder.encoder.err = jpeg_std_error(&coder.errors.pub);
    coder.decoder.err = &coder.errors.pub;
    coder.errors.pub.error_exit = ErrorExit;
    coder.errors.pub.emit_message = EmitMessage;
    coder.errors.status = kJpegOk;
    coder.errors.endSupplied = false;
    if (setjmp(coder.errors.jump)) {
        jpeg_destroy_compress(&coder.encoder);
        jpeg_destroy_decompress(&coder.decoder);
        std::free(coder.destination.data);
        const JpegStatus status = coder.errors.status;
        outcome->status
            = status == kJpegTooSlow || status == kJpegStopped || status == kJpegCancelled
            ? status
            : kJpegNotBandable;
        return;
    }
    jpeg_create_compress(&coder.encoder);
    coder.encoder.mem->access_virt_barray = AccessChunkRows;
    jpeg_create_decompress(&coder.decoder);
    StartLimits(&coder.limits, allowed);
    coder.decoder.progress = &coder.limits.pub;
    coder.destination.pub.init_destination = InitDestination;
    coder.destination.pub.empty_output_buffer = GrowDestination;
    coder.destination.pub.term_destination = TermDestination;
    coder.destination.capacity = kChunkBytes;
    coder.destination.data = static_cast<JOCTET *>(std::malloc(kChunkBytes));
    if (coder.destination.data == nullptr)
        FailWith(reinterpret_cast<j_common_ptr>(&coder.encoder), kJpegNotBandable);

    const unsigned total = coefficients->iMcuRows;
    for (unsigned from = band.from; from < band.to; from += band.chunk) {
        if (stop->load(std::memory_order_relaxed))
            FailWith(&coder.decoder, kJpegStopped);
        if (PastItsTime(coder.limits))
            FailWith(&coder.decoder, kJpegTooSlow);
        if (allowed.cancel != nullptr && allowed.cancel->load(std::memory_order_relaxed))
            FailWith(&coder.decoder, kJpegCancelled);
        const unsigned to = std::min(band.to, from + band.chunk);
        const unsigned streamFrom = band.context && from > 0 ? from - 1 : from;
        const unsigned streamTo = band.context ? std::min(total, to + 1) : to;
        if (!CodableInBaseline(*coefficients, streamFrom, streamTo))
            FailWith(&coder.decoder, kJpegNotBandable);
        EncodeChunk(&coder, *coefficients, *plan, streamFrom, streamTo);
        DecodeChunk(&coder, *coefficients, *plan, band, streamFrom, from, to, stop);
    }
    jpeg_destroy_compress(&coder.encoder);
    jpeg_destroy_decompress(&coder.decoder);
    std::free(coder.destination.data);
    outcome->status = kJpegOk;
}

// Bands worth their own thread, no more than the processors this process
// may use, each of at least a megapixel.
constexpr unsigned kMaxBands = 8;
constexpr unsigned long long kPixelsPerBand = 1024 * 1024;

// Entropy decoding a byte of the file costs about as much as making this
// many pixels of output (djpeg on baseline photos here: 6 ns a byte, 1.2 ns
// a pixel).
constexpr double kPixelsPerFileByte = 5;

// What a band's share of the rest of the decoding costs, that share taken
// as 1 (see BandsFor).
constexpr double kBandCost = 1.125;

unsigned BandsFor(const JpegPlan &plan, long long fileBytes)
{
    if (!plan.bandable && !plan.multiScan)
        return 1;
    const unsigned processors = desktop::UsableProcessors();
    const unsigned long long pixels
        = static_cast<unsigned long long>(plan.outWidth) * plan.outHeight;
    const unsigned most = static_cast<unsigned>(std::max(
        1ull, std::min<unsigned long long>({kMaxBands, processors, pixels / kPixelsPerBand})));
    const double entropy = kPixelsPerFileByte * static_cast<double>(fileBytes);
    const double rest = static_cast<double>(pixels);
    // A multi-scan picture's bands re-code its coefficients, each its own
    // rows, coding and decoding them once more in all: about twice the
    // file's entropy decoding added, shared by the bands, for the rest of the
    // decoding shared among them. Dense data is decoded whole.
    if (plan.multiScan)
        return rest * (most - 1) > 2 * entropy ? most : 1;
    // A single scan's band entropy-decodes all the data before it, so each
    // band more adds half the whole entropy decoding to the work, shared by
    // the processors, and saves a share of the rest of the decoding, less
    // with each band. A band is added while it saves more than it adds.
    unsigned bands = 1;
    while (bands < most && rest / (bands * (bands + 1.0)) > entropy / (2.0 * processors))
        ++bands;
    // Bands decode into RGB, one decompressor into planes, which leaves
    // the colour work and most of the memory unwritten: the rest of the
    // decoding then costs a quarter for each pixel and three quarters
    // following the bytes written, against RGB's 4 a pixel (measured on
    // 24-megapixel photos: 0.53 of RGB's for 4:2:0, 0.81 for 4:4:4). A band
    // costs its thread and its share of the faults taken beside the others'
    // a further eighth.
    if (plan.yccPlanes && bands > 1) {
        const double planeBytes = 1.0 + 2.0 / (plan.chromaWide * plan.chromaHigh);
        const double planar = 0.25 + 0.75 * planeBytes / 4.0;
        if (planar <= kBandCost / bands)
            return 1;
    }
    return bands;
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
    case kJpegNotBandable:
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
        CheckPictureMemory(outcome.width, outcome.height, outcome.bytes, outcome.budget);
        break;
    case kJpegTooLargeToHold:
        throw DecodeFailure::OnlyReduced(
            MemoryReason(outcome.width, outcome.height, outcome.bytes, outcome.budget));
    case kJpegCancelled:
        throw DecodeFailure(QStringLiteral("открытие рисунка отменено"));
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

// Runs band(0) .. band(count - 1), each on a thread of its own where threads
// can be had, and waits for them all.
template<class Band> void RunBands(unsigned count, const Band &band)
{
    std::vector<std::thread> workers;
    unsigned started = 1;
    try {
        for (; started < count; ++started)
            workers.emplace_back(band, started);
    } catch (const std::system_error &) {
        // No more threads to be had: the rest are decoded here, in turn.
    }
    band(0);
    for (unsigned index = started; index < count; ++index)
        band(index);
    for (std::thread &worker : workers)
        worker.join();
}

// A multi-scan picture: its scans read once by one decompressor, then its
// bands re-coded and decoded on `count` threads. Throws the failure the whole
// decoding would meet; false when the coefficients must be decoded whole
// after all (nothing of the picture is then kept).
bool DecodeFromCoefficients(PictureFile &file, const JpegPlan &plan, JpegAllowance allowed,
                            double seconds, unsigned count, unsigned char *first, size_t stride,
                            YccPlanes *planes)
{
    GuardedReader reader;
    JpegCoefficients coefficients;
    JpegOutcome outcome;
    ReadCoefficientsGuarded(&reader, file.Descriptor(), file.Size(), allowed, &plan, &coefficients,
                            &outcome);
    if (outcome.status == kJpegNotBandable)
        return false;
    if (outcome.status != kJpegOk)
        ThrowFailure(outcome, file.Size(), seconds);
    // The coefficients live in the reader's memory until every band is done.
    struct Release
    {
        GuardedReader *reader;
        ~Release() { jpeg_destroy_decompress(&reader->cinfo); }
    } release {&reader};

    const unsigned steps = coefficients.iMcuRows;
    count = std::min(count, steps);
    const unsigned stepsPerBand = (steps + count - 1) / count;
    // A chunk of rows is coded into about kChunkBytes, taking the re-coded
    // rows for twice as dense as the file's own.
    const unsigned long long perRow
        = std::max(1ull, 2ull * static_cast<unsigned long long>(file.Size()) / steps);
    const unsigned chunk = static_cast<unsigned>(
        std::clamp<unsigned long long>(kChunkBytes / perRow, 1, stepsPerBand));
    // Planes are upsampled only where drawn, from all their rows.
    bool context = false;
    for (int c = 0; c < coefficients.components && !plan.planar; ++c)
        context = context || unsigned(coefficients.high[c]) != coefficients.maxV
            || coefficients.wide[c] != coefficients.wide[0];
    std::vector<JpegOutcome> outcomes(count);
    std::atomic<bool> stop {false};
    RunBands(count, [&](unsigned index) {
        const unsigned from = std::min(steps, index * stepsPerBand);
        const unsigned to = std::min(steps, (index + 1) * stepsPerBand);
        DecodeCoefficientBandGuarded(
            &coefficients, &plan, allowed,
            CoefficientBand {first, stride, planes, from, to, chunk, context}, &stop,
            &outcomes[index]);
        if (outcomes[index].status != kJpegOk)
            stop.store(true, std::memory_order_relaxed);
    });
    for (const JpegOutcome &band : outcomes)
        if (band.status == kJpegNotBandable)
            return false;
    for (const JpegOutcome &band : outcomes)
        if (band.status != kJpegOk && band.status != kJpegStopped)
            ThrowFailure(band, file.Size(), seconds);
    return true;
}

} // namespace

int JpegProcessorSeconds(long long fileBytes)
{
    return kMaxJpegSeconds + static_cast<int>(std::max(0LL, fileBytes) / kJpegBytesPerSecond);
}

namespace {
std::atomic<long long> assumedMemory {0};
} // namespace

void AssumeMachineMemory(long long bytes)
{
    assumedMemory.store(bytes);
}

long long JpegMemoryBudget(long long fileBytes)
{
    const long long assumed = assumedMemory.load();
    const long long machine = (assumed > 0 ? assumed : desktop::PhysicalMemoryBytes()) / 4;
    const long long bought
        = std::min(machine / kJpegMemoryPerFileByte, fileBytes) * kJpegMemoryPerFileByte;
    return std::max(kMaxPictureBytes, bought);
}

namespace {

Picture Decode(PictureFile &file, QSize bound, QSize *natural, int bands, double seconds,
               const std::atomic<bool> *cancel, bool planesWanted)
{
    if (seconds <= 0)
        seconds = JpegProcessorSeconds(file.Size());
    // Each decompressor's thread may use this much processor time.
    const JpegAllowance allowed {static_cast<long long>(seconds * 1e9), cancel};
    JpegPlan plan;
    JpegOutcome outcome;
    const JpegBound box {unsigned(qMax(0, bound.width())), unsigned(qMax(0, bound.height()))};
    PlanGuarded(file.Descriptor(), file.Size(), box, allowed, JpegMemoryBudget(file.Size()), &plan,
                &outcome);
    if (outcome.status != kJpegOk)
        ThrowFailure(outcome, file.Size(), seconds);
    plan.yccPlanes = plan.yccPlanes && planesWanted;

    // The rows are shared out in whole iMCU rows; each band decodes on a
    // thread of its own and touches its own part of the pixels.
    const unsigned steps = (plan.outHeight + plan.rowsPerStep - 1) / plan.rowsPerStep;
    const bool shared = plan.bandable || plan.multiScan;
    const unsigned wanted = shared && bands > 0 ? unsigned(bands) : BandsFor(plan, file.Size());
    const unsigned count = std::max(1u, std::min(wanted, steps));
    // A YCbCr picture decoded by one decompressor, or from its coefficients,
    // stays in its planes: less than half the memory of RGB to write, and no
    // colour work for pixels never drawn. Single-scan bands each skip the
    // rows before their own, which libjpeg does only for RGB rows.
    plan.planar = plan.yccPlanes && (plan.multiScan || count == 1);

    // Qt's own allocation or the planes': a large picture gets a mapping of
    // its own from the C library, returned as soon as the picture goes.
    QImage image;
    std::shared_ptr<YccPlanes> planes;
    if (plan.planar) {
        planes = NewYccPlanes(plan.outWidth, plan.outHeight, plan.chromaWide, plan.chromaHigh);
        if (!planes)
            NoMemoryFor(plan.width, plan.height);
    } else {
        image = QImage(static_cast<int>(plan.outWidth), static_cast<int>(plan.outHeight),
                       plan.kind == kPixelsGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (image.isNull())
            NoMemoryFor(plan.width, plan.height);
    }
    // One decompressor writes RGB pixels in turn: their pages mapped in at
    // once cost less than a fault each (planes are mapped in as they are
    // read). Bands fault theirs in in parallel.
    if (count == 1 && !planes && static_cast<size_t>(image.sizeInBytes()) >= kMapInBytes)
        desktop::MapInForWriting(image.bits(), static_cast<size_t>(image.sizeInBytes()));
    auto decoded = [&] {
        if (natural != nullptr)
            *natural = QSize(int(plan.width), int(plan.height));
        return planes ? Picture(std::shared_ptr<const YccPlanes>(planes)) : Picture(image);
    };
    unsigned char *first = image.bits();
    const size_t stride = static_cast<size_t>(image.bytesPerLine());
    if (plan.multiScan && count > 1
        && DecodeFromCoefficients(file, plan, allowed, seconds, count, first, stride, planes.get()))
        return decoded();

    // A multi-scan picture decoded whole here too: one decompressor.
    const unsigned whole = plan.multiScan ? 1 : count;
    const unsigned stepsPerBand = (steps + whole - 1) / whole;
    std::vector<JpegOutcome> outcomes(whole);
    std::atomic<bool> stop {false};
    RunBands(whole, [&](unsigned index) {
        const unsigned from = std::min(plan.outHeight, index * stepsPerBand * plan.rowsPerStep);
        const unsigned to = std::min(plan.outHeight, (index + 1) * stepsPerBand * plan.rowsPerStep);
        DecodeBandGuarded(file.Descriptor(), file.Size(), allowed, &plan,
                          JpegBand {first, stride, from, to, planes.get()}, &stop,
                          &outcomes[index]);
        if (outcomes[index].status != kJpegOk)
            stop.store(true, std::memory_order_relaxed);
    });

    // Every band reads the data from its start, so any band that failed met
    // the file's first fault, as one decompressor reading it all would have.
    for (const JpegOutcome &band : outcomes)
        if (band.status != kJpegOk && band.status != kJpegStopped)
            ThrowFailure(band, file.Size(), seconds);
    return decoded();
}

} // namespace

Picture DecodeJpegPicture(PictureFile &file, QSize bound, QSize *natural, int bands, double seconds,
                          const std::atomic<bool> *cancel)
{
    return Decode(file, bound, natural, bands, seconds, cancel, true);
}

QImage DecodeJpeg(PictureFile &file, QSize bound, QSize *natural, int bands, double seconds,
                  const std::atomic<bool> *cancel)
{
    return Decode(file, bound, natural, bands, seconds, cancel, false).Image();
}

} // namespace viewer
