/*
 * Builds image data in memory: JPEGs coded by libjpeg with chosen options, EMF and WMF metafiles
 * written field by field, and drawn or computed QImages. The pictures can go through EncodeJpeg or
 * Encode to become bytes, and the With functions take such bytes and return an altered result,
 * leaving the caller's array as it was, so calls can be chained. No state is kept between calls,
 * so equal arguments give equal pictures. Errors take two routes: libjpeg's standard handler
 * prints a message and exits the process, while a failed marker search or a failed Encode throws.
 */
#include "picture_fixtures.h"

#include <QBuffer>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

namespace {

// Appends the low 16 bits, low byte first, as EMF and WMF store them; higher bits are dropped.
// 0x020B becomes 0b 02.
void Put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

// Low half first, so the result is little-endian. The long long parameter lets values above
// INT_MAX, such as 0x9AC6CDD7, arrive without turning negative.
void Put32(QByteArray &bytes, long long value)
{
    Put16(bytes, int(value & 0xffff));
    Put16(bytes, int((value >> 16) & 0xffff));
}

// Overwrites four existing bytes in little-endian order instead of appending, so the array must
// already reach at + 4.
void Set32(QByteArray &bytes, int at, long long value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

} // namespace

// The options are applied in the order libjpeg needs: input layout, then defaults, then the
// overrides, then the scan script. Setting the defaults later would wipe out the overrides.
QByteArray EncodeJpeg(const QImage &image, const JpegOptions &options)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // failures through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output with malloc and may replace it as it grows. The pointer and
    // size are final only after jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());

    QImage source;
    switch (options.colours) {
    case JpegColours::Rgb:
        source = image.convertToFormat(QImage::Format_RGB888);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        break;
    case JpegColours::Grey:
        source = image.convertToFormat(QImage::Format_Grayscale8);
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegColours::AdobeCmyk:
        source = image.convertToFormat(QImage::Format_RGBX8888);
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    }
    // Reads in_color_space to choose the stored colour space, tables and sampling, so it has to
    // follow the switch above.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.colours == JpegColours::AdobeCmyk) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_Adobe_marker = TRUE;
    }
    // Only the first component's factors change; the two chroma components stay at 1x1. So 2 and 2
    // halve chroma both ways (4:2:0), 2 and 1 halve it across only (4:2:2), and 1 and 1 keep it
    // whole.
    if (options.colours == JpegColours::Rgb) {
        cinfo.comp_info[0].h_samp_factor = options.chromaWide;
        cinfo.comp_info[0].v_samp_factor = options.chromaHigh;
    }
    // Counted in rows of MCUs, not pixel rows; 0 writes no restart markers.
    cinfo.restart_in_rows = options.restartRows;
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    // cinfo keeps a bare pointer into this vector, so it must outlive jpeg_finish_compress and
    // must not grow once scan_info is set.
    std::vector<jpeg_scan_info> script;
    if (options.scans > 0) {
        // Each entry is component count, component indexes, first and last coefficient, then the
        // previous and current bit shift. Here DC is sent without its lowest bit, then that bit
        // follows. Only component 0 is named, so this script and the dcThenAc one suit grey
        // images: libjpeg rejects a progressive script that leaves a component without DC.
        script.push_back({1, {0}, 0, 0, 0, 1});
        script.push_back({1, {0}, 0, 0, 1, 0});
        for (int k = 1; k < 64; ++k)
            script.push_back({1, {0}, k, k, 0, 1});
        for (int k = 1; k < 64; ++k)
            script.push_back({1, {0}, k, k, 1, 0});
        // The full list holds 2 + 63 + 63 = 128 scans, so options.scans should be 1 to 128.
        // Cutting it short still gives a valid progressive file, only with less detail: 65 keeps
        // every coefficient but no AC refinement. A larger number would add zeroed entries, which
        // libjpeg refuses.
        script.resize(size_t(options.scans));
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else if (options.dcThenAc) {
        script.push_back({1, {0}, 0, 0, 0, 0});
        script.push_back({1, {0}, 1, 63, 0, 0});
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else if (options.coarseAc || options.scanPerComponent) {
        const int components = cinfo.num_components;
        // Progressive coding may interleave components only in DC scans, hence one shared DC scan
        // and then one AC scan per component. The AC shift of 1 is never refined, so the lowest AC
        // bit is lost. Without coarseAc, each component gets a single 0 to 63 scan, which stays
        // sequential.
        if (options.coarseAc)
            script.push_back({components, {0, 1, 2, 3}, 0, 0, 0, 0});
        for (int c = 0; c < components; ++c)
            script.push_back(options.coarseAc ? jpeg_scan_info {1, {c}, 1, 63, 0, 1}
                                              : jpeg_scan_info {1, {c}, 0, 63, 0, 0});
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else if (options.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> cmyk(size_t(image.width()) * 4);
    // Rows go in one at a time because QImage pads its lines to four bytes, so they may not be
    // contiguous. jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar *line = source.constScanLine(int(cinfo.next_scanline));
        JSAMPROW row = const_cast<JSAMPROW>(line);
        if (options.colours == JpegColours::AdobeCmyk) {
            // Adobe's inverted CMYK: each value is 255 minus the ink, with no black.
            for (int x = 0; x < image.width(); ++x) {
                cmyk[size_t(x) * 4 + 0] = line[x * 4 + 0];
                cmyk[size_t(x) * 4 + 1] = line[x * 4 + 1];
                cmyk[size_t(x) * 4 + 2] = line[x * 4 + 2];
                cmyk[size_t(x) * 4 + 3] = 255;
            }
            row = cmyk.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Works on the quantised coefficients without decoding to pixels, so the blocks it does not touch
// carry over exactly.
QByteArray WithLargeCoefficients(const QByteArray &jpeg)
{
    jpeg_decompress_struct source;
    jpeg_compress_struct target;
    jpeg_error_mgr errors;
    source.err = jpeg_std_error(&errors);
    target.err = &errors;
    jpeg_create_decompress(&source);
    jpeg_create_compress(&target);
    jpeg_mem_src(&source, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr *arrays = jpeg_read_coefficients(&source);
    // The first AC value of every seventh block of the first component's
    // middle row of blocks.
    const jpeg_component_info &first = source.comp_info[0];
    // The final TRUE asks for writable access, so the changed blocks are kept when the array is
    // read again for output. Index 1 in a block is the lowest horizontal frequency.
    JBLOCKARRAY row = (*source.mem->access_virt_barray)(
        reinterpret_cast<j_common_ptr>(&source), arrays[0], first.height_in_blocks / 2, 1, TRUE);
    // The sign alternates because the step is odd: block 0 gets 1500, block 7 gets -1500, block 14
    // gets 1500.
    for (JDIMENSION x = 0; x < first.width_in_blocks; x += 7)
        row[0][x][1] = x % 2 == 0 ? 1500 : -1500;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&target, &buffer, &size);
    jpeg_copy_critical_parameters(&source, &target);
    // Must follow the parameter copy, which sets the components the script is built from. It also
    // makes the large values codable: 1500 needs 11 bits, over libjpeg's limit of 10 for one
    // Huffman-coded AC value, but the first scan sends it shifted by 2, as 375, and later scans
    // add the low bits.
    jpeg_simple_progression(&target);
    jpeg_write_coefficients(&target, arrays);
    jpeg_finish_compress(&target);
    // The coefficient arrays belong to source, so it must stay alive until the target is finished.
    jpeg_destroy_compress(&target);
    jpeg_destroy_decompress(&source);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

namespace {

// The first SOFn marker: 0xc0 to 0xcf but for DHT, JPG and DAC.
qsizetype FrameMarkerAt(const QByteArray &jpeg)
{
    // Starts after the two SOI bytes and compares raw bytes without following segment lengths, so
    // no earlier segment may contain a matching pair. The bound ensures that the marker, length,
    // precision, height and width, up to i + 8, can be indexed.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xff && marker >= 0xc0 && marker <= 0xcf && marker != 0xc4
            && marker != 0xc8 && marker != 0xcc)
            return i;
    }
    throw std::logic_error("no SOF marker");
}

} // namespace

// Rewrites only the header fields, big-endian with height first; the coded data still describes
// the old size. A width of 300 is stored as 01 2c, and values must fit 16 bits.
QByteArray WithJpegSize(QByteArray jpeg, int width, int height)
{
    const qsizetype i = FrameMarkerAt(jpeg);
    jpeg[i + 5] = char(height >> 8);
    jpeg[i + 6] = char(height & 0xff);
    jpeg[i + 7] = char(width >> 8);
    jpeg[i + 8] = char(width & 0xff);
    return jpeg;
}

// The precision byte follows the two marker bytes and the two length bytes. The samples are not
// recoded.
QByteArray WithJpegPrecision(QByteArray jpeg, int bits)
{
    jpeg[FrameMarkerAt(jpeg) + 4] = char(bits);
    return jpeg;
}

QByteArray WithJpegFrameKind(QByteArray jpeg, unsigned char marker)
{
    jpeg[FrameMarkerAt(jpeg) + 1] = char(marker);
    return jpeg;
}

// Inserts before the first match after SOI, so the marker and everything behind it move back by
// the junk's length.
QByteArray WithBytesBeforeMarker(QByteArray jpeg, unsigned char marker, const QByteArray &junk)
{
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xff && uchar(jpeg[i + 1]) == marker)
            return jpeg.insert(i, junk);
    throw std::logic_error("no such marker");
}

QImage FlatPicture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each record is a type, its size in bytes including these two fields, then its data. The picture
// is 100 by 50, red on the left and blue on the right.
QByteArray MakeEmf()
{
    QByteArray records;
    // EMR_CREATEBRUSHINDIRECT: handle 1, solid, red (COLORREF 0x00bbggrr).
    Put32(records, 39), Put32(records, 24), Put32(records, 1), Put32(records, 0);
    Put32(records, 0x000000ff), Put32(records, 0);
    // EMR_SELECTOBJECT handle 1.
    Put32(records, 37), Put32(records, 12), Put32(records, 1);
    // EMR_RECTANGLE over the left half.
    Put32(records, 43), Put32(records, 24), Put32(records, 0), Put32(records, 0);
    Put32(records, 50), Put32(records, 50);
    // The same with a blue brush 2 over the right half.
    Put32(records, 39), Put32(records, 24), Put32(records, 2), Put32(records, 0);
    Put32(records, 0x00ff0000), Put32(records, 0);
    Put32(records, 37), Put32(records, 12), Put32(records, 2);
    Put32(records, 43), Put32(records, 24), Put32(records, 50), Put32(records, 0);
    Put32(records, 100), Put32(records, 50);
    // EMR_EOF.
    Put32(records, 14), Put32(records, 20), Put32(records, 0), Put32(records, 16),
        Put32(records, 20);

    QByteArray emf;
    Put32(emf, 1), Put32(emf, 88);                                        // EMR_HEADER
    Put32(emf, 0), Put32(emf, 0), Put32(emf, 100), Put32(emf, 50);        // bounds, pixels
    Put32(emf, 0), Put32(emf, 0), Put32(emf, 2646), Put32(emf, 1323);     // frame, 0.01 mm
    Put32(emf, 0x464D4520), Put32(emf, 0x10000);                          // " EMF", version
    // The records take 140 bytes, giving a total of 228. The count of 8 includes this header and
    // EMR_EOF, so both numbers must follow any change to the records.
    Put32(emf, 88 + records.size()), Put32(emf, 8);                       // bytes, records
    // One more than the two brushes, since handle 0 is reserved.
    Put16(emf, 3), Put16(emf, 0);                                         // handles
    Put32(emf, 0), Put32(emf, 0), Put32(emf, 0);                          // no description, palette
    Put32(emf, 1920), Put32(emf, 1080), Put32(emf, 508), Put32(emf, 286); // a 96 dpi device
    return emf + records;
}

// WMF sizes count 16-bit words, including the size and function fields, and parameters are stored
// last first, so y comes before x. unitsPerInch sets only the physical size: at 100, the 100 by 50
// units measure 1 by 0.5 inch.
QByteArray MakeWmf(int unitsPerInch)
{
    QByteArray records;
    Put32(records, 5), Put16(records, 0x020B), Put16(records, 0),
        Put16(records, 0); // window origin
    Put32(records, 5), Put16(records, 0x020C), Put16(records, 50),
        Put16(records, 100); // window extent
    Put32(records, 7), Put16(records, 0x02FC), Put16(records, 0), Put32(records, 0x000000ff),
        Put16(records, 0);                                        // red solid brush
    Put32(records, 4), Put16(records, 0x012D), Put16(records, 0); // select it
    Put32(records, 7), Put16(records, 0x041B), Put16(records, 50), Put16(records, 50),
        Put16(records, 0), Put16(records, 0); // rectangle b, r, t, l
    Put32(records, 7), Put16(records, 0x02FC), Put16(records, 0), Put32(records, 0x00ff0000),
        Put16(records, 0); // blue brush
    // WMF records carry no handle when an object is created; it takes the lowest free slot. Red is
    // therefore 0 and blue is 1.
    Put32(records, 4), Put16(records, 0x012D), Put16(records, 1);
    Put32(records, 7), Put16(records, 0x041B), Put16(records, 50), Put16(records, 100),
        Put16(records, 0), Put16(records, 50);
    Put32(records, 3), Put16(records, 0); // META_EOF

    QByteArray placeable;
    Put32(placeable, 0x9AC6CDD7), Put16(placeable, 0);
    Put16(placeable, 0), Put16(placeable, 0), Put16(placeable, 100), Put16(placeable, 50);
    Put16(placeable, unitsPerInch), Put32(placeable, 0);
    // XOR of the ten words before it, so it must be computed once those 20 bytes are complete.
    int checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= uchar(placeable[2 * i]) | (uchar(placeable[2 * i + 1]) << 8);
    Put16(placeable, checksum);

    QByteArray header;
    Put16(header, 1), Put16(header, 9), Put16(header, 0x0300);
    // Size in words without the placeable part: (18 + 98) / 2 = 58. Then come two objects and the
    // largest record, 7 words.
    Put32(header, (18 + records.size()) / 2), Put16(header, 2), Put32(header, 7), Put16(header, 0);
    return placeable + header + records;
}

// Draws one red rectangle from (100, 100) to (300, 200) inside a 400 by 300 window, leaving a
// margin of 100 units on every side.
QByteArray MakeFramedWmf(bool anisotropic)
{
    QByteArray records;
    // Comes before the window extent because GDI ignores extents in fixed mapping modes such as
    // the default.
    if (anisotropic)
        Put32(records, 4), Put16(records, 0x0103), Put16(records, 8); // MM_ANISOTROPIC
    Put32(records, 5), Put16(records, 0x020B), Put16(records, 0), Put16(records, 0);
    Put32(records, 5), Put16(records, 0x020C), Put16(records, 300), Put16(records, 400);
    Put32(records, 7), Put16(records, 0x02FC), Put16(records, 0), Put32(records, 0x000000ff),
        Put16(records, 0);
    Put32(records, 4), Put16(records, 0x012D), Put16(records, 0);
    Put32(records, 7), Put16(records, 0x041B), Put16(records, 200), Put16(records, 300),
        Put16(records, 100), Put16(records, 100);
    Put32(records, 3), Put16(records, 0);

    QByteArray placeable;
    Put32(placeable, 0x9AC6CDD7), Put16(placeable, 0);
    Put16(placeable, 0), Put16(placeable, 0), Put16(placeable, 400), Put16(placeable, 300);
    Put16(placeable, 96), Put32(placeable, 0);
    int checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= uchar(placeable[2 * i]) | (uchar(placeable[2 * i + 1]) << 8);
    Put16(placeable, checksum);

    QByteArray header;
    Put16(header, 1), Put16(header, 9), Put16(header, 0x0300);
    Put32(header, (18 + records.size()) / 2), Put16(header, 1), Put32(header, 7), Put16(header, 0);
    return placeable + header + records;
}

// Offsets 18 and 22 are the width and height in a BITMAPINFOHEADER file. The pixel data and stored
// sizes stay as they were. A negative height is written in two's complement, which BMP reads as
// top-down rows.
QByteArray WithBmpSize(QByteArray bmp, int width, int height)
{
    Set32(bmp, 18, width);
    Set32(bmp, 22, height);
    return bmp;
}

QByteArray Encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error("cannot encode the fixture");
    return bytes;
}

QImage PatternPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic keeps the overflow defined. Every 7 by 5 tile has one blue
            // value, while red and green run as wrapping gradients: pixel (0, 0) is black and (7,
            // 0) is 21, 1, 243.
            const unsigned tile = (unsigned(x / 7) * 2654435761u) ^ (unsigned(y / 5) * 40503u);
            line[x] = qRgb((x * 3 + y) & 0xff, (y * 2 + (x >> 2)) & 0xff, (tile >> 7) & 0xff);
        }
    }
    return image;
}

QImage NoisePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The start value must not be zero, or the shifts and XORs would yield zero forever. The state
    // runs on across rows, so changing the width changes every row after the first.
    unsigned state = 2463534242u;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13; // xorshift: fast, and nothing for JPEG to save
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = 0xff000000u | (state & 0xffffffu);
        }
    }
    return image;
}

QImage TwoColourPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is returned. An odd width gives blue the extra column: 5 makes 2 red and 3
    // blue.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

} // namespace fixtures
