// A YCbCr JPEG at full size is held in its planes and turned into RGB only
// where it is drawn. What is drawn must be exactly what libjpeg's own RGB
// decoding gives, at every edge of every sampling the planes take; the
// others come as an image, as before; and the viewer's area draws and fits
// planes as it does an image.
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/picture.h"
#include "viewer/picture_area.h"

#include <QtTest>

#include <cstdio>
#include <jpeglib.h>

using namespace fixtures;
using test_support::WriteFileBytes;

class YccPlanesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void planesDrawnAsLibjpegDecodes_data();
    void planesDrawnAsLibjpegDecodes();
    void otherPicturesComeAsImages_data();
    void otherPicturesComeAsImages();
    void reducedToCoverAveragesSquares();
    void areaDrawsAndFitsPlanes();

private:
    test_support::WorkingFolder m_folder;
};

namespace {

// libjpeg's own decoding of the whole picture to RGB, with its defaults.
QImage LibjpegRgb(const QByteArray &jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&cinfo);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

viewer::Picture Decode(const QByteArray &jpeg, QSize bound = {})
{
    if (!WriteFileBytes(QStringLiteral("planes.jpg"), jpeg))
        throw std::runtime_error("planes.jpg not written");
    viewer::PictureFile file(QStringLiteral("planes.jpg"));
    return viewer::DecodeJpegPicture(file, bound, nullptr, 1);
}

// The first pixel where two pictures differ, as text; empty where none does.
QString FirstDifference(const QImage &got, const QImage &expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("size %1×%2, not %3×%4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return {};
}

struct Sampling
{
    const char *name;
    int wide;
    int high;
};

constexpr Sampling kPlanarSamplings[] = {{"4:2:0", 2, 2}, {"4:2:2", 2, 1}, {"4:4:4", 1, 1}};

} // namespace

void YccPlanesTest::initTestCase()
{
    QVERIFY(m_folder.IsValid());
}

void YccPlanesTest::planesDrawnAsLibjpegDecodes_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    // Sides below, at and past an MCU, odd and even; noise, so that every
    // neighbour the upsampling weighs shows.
    for (const QSize size :
         {QSize(5, 1), QSize(6, 3), QSize(17, 9), QSize(16, 16), QSize(33, 31), QSize(130, 67)})
        for (const Sampling sampling : kPlanarSamplings)
            for (const bool progressive : {false, true}) {
                const QImage picture = NoisePicture(size.width(), size.height());
                QTest::addRow("%s %d×%d%s", sampling.name, size.width(), size.height(),
                              progressive ? ", progressive" : "")
                    << EncodeJpeg(picture,
                                  {.progressive = progressive,
                                   .chromaWide = sampling.wide,
                                   .chromaHigh = sampling.high});
            }
    // A photo-like one, quality high enough that chroma varies smoothly.
    QTest::newRow("4:2:0 pattern 517×389") << EncodeJpeg(PatternPicture(517, 389), {.quality = 98});
}

void YccPlanesTest::planesDrawnAsLibjpegDecodes()
{
    QFETCH(QByteArray, jpeg);
    const viewer::Picture picture = Decode(jpeg);
    QVERIFY(picture.Planar());
    const QImage expected = LibjpegRgb(jpeg);
    const QString whole = FirstDifference(picture.ToImage(), expected);
    QVERIFY2(whole.isEmpty(), qPrintable(whole));
    // Parts as the viewer draws them, starting and ending at odd and even
    // columns and rows, and at the picture's edges.
    const QRect all(QPoint(0, 0), expected.size());
    for (const QRect part : {QRect(0, 0, 1, 1), QRect(1, 1, 3, 2), QRect(2, 0, 5, 7),
                             QRect(all.right(), all.bottom(), 1, 1),
                             QRect(all.width() / 2 - 1, all.height() / 2 - 1, 4, 3), all}) {
        const QRect inside = part & all;
        if (inside.isEmpty())
            continue;
        const QString difference = FirstDifference(picture.Part(inside), expected.copy(inside));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("part %1,%2 %3×%4: %5")
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())
                                .arg(difference)));
    }
}

void YccPlanesTest::otherPicturesComeAsImages_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("bound");
    const QImage picture = NoisePicture(64, 48);
    QTest::newRow("4:4:0") << EncodeJpeg(picture, {.chromaWide = 1, .chromaHigh = 2}) << QSize();
    QTest::newRow("4:1:1") << EncodeJpeg(picture, {.chromaWide = 4, .chromaHigh = 1}) << QSize();
    // Two chroma columns: libjpeg repeats them rather than filtering.
    QTest::newRow("4:2:0, 4 wide") << EncodeJpeg(NoisePicture(4, 9)) << QSize();
    QTest::newRow("grey") << EncodeJpeg(picture, {.colours = JpegColours::Grey}) << QSize();
    QTest::newRow("Adobe CMYK") << EncodeJpeg(picture, {.colours = JpegColours::AdobeCmyk})
                                << QSize();
    QTest::newRow("4:2:0 reduced") << EncodeJpeg(picture) << QSize(16, 12);
}

void YccPlanesTest::otherPicturesComeAsImages()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, bound);
    const viewer::Picture picture = Decode(jpeg, bound);
    QVERIFY(!picture.Planar());
    QVERIFY(!picture.Image().isNull());
    if (!bound.isValid() && QTest::currentDataTag() != QByteArray("Adobe CMYK")
        && QTest::currentDataTag() != QByteArray("grey")) {
        const QString difference = FirstDifference(picture.Image(), LibjpegRgb(jpeg));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void YccPlanesTest::reducedToCoverAveragesSquares()
{
    // Smooth, so that the colour of the mean is the mean of the colours but
    // for rounding and the chroma the upsampling blends in from the squares
    // beside; the last squares of each side are short.
    const viewer::Picture picture = Decode(EncodeJpeg(PatternPicture(70, 45)));
    QVERIFY(picture.Planar());
    const QImage whole = picture.ToImage();
    struct Case
    {
        QSize least;
        QSize reduced;
        int factor;
    };
    // The largest factor of 8, 4, 2, 1 that still covers; the last squares
    // of a side not a multiple of it are the mean of what is there.
    for (const Case &step :
         {Case {QSize(8, 5), QSize(9, 6), 8}, Case {QSize(9, 5), QSize(18, 12), 4},
          Case {QSize(30, 22), QSize(35, 23), 2}, Case {QSize(40, 10), QSize(70, 45), 1}}) {
        const QImage reduced = picture.ReducedToCover(step.least);
        QCOMPARE(reduced.size(), step.reduced);
        for (const QPoint at :
             {QPoint(0, 0), QPoint(step.reduced.width() - 1, step.reduced.height() - 1)}) {
            int sum[3] = {}, count = 0;
            for (int y = at.y() * step.factor;
                 y < std::min(whole.height(), (at.y() + 1) * step.factor); ++y)
                for (int x = at.x() * step.factor;
                     x < std::min(whole.width(), (at.x() + 1) * step.factor); ++x) {
                    const QRgb pixel = whole.pixel(x, y);
                    sum[0] += qRed(pixel);
                    sum[1] += qGreen(pixel);
                    sum[2] += qBlue(pixel);
                    ++count;
                }
            const QRgb got = reduced.pixel(at);
            const int off[3] = {qRed(got) - (sum[0] + count / 2) / count,
                                qGreen(got) - (sum[1] + count / 2) / count,
                                qBlue(got) - (sum[2] + count / 2) / count};
            for (const int channel : off)
                QVERIFY2(std::abs(channel) <= 4,
                         qPrintable(QStringLiteral("factor %1 at %2, %3: %4 %5 %6 off the mean")
                                        .arg(step.factor)
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(off[0])
                                        .arg(off[1])
                                        .arg(off[2])));
        }
    }
}

void YccPlanesTest::areaDrawsAndFitsPlanes()
{
    const QByteArray jpeg = EncodeJpeg(PatternPicture(517, 389));
    const viewer::Picture picture = Decode(jpeg);
    QVERIFY(picture.Planar());
    const QImage whole = picture.ToImage();
    viewer::PictureArea area;
    area.SetPicture(picture);
    area.resize(300, 200);
    // At natural size, the area shows the picture's top left as it is.
    const QImage drawn = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString difference
        = FirstDifference(drawn.copy(0, 0, 300, 200), whole.copy(0, 0, 300, 200));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Fitted, the whole picture in the area: the same picture as the image
    // fitted, within what two ways of reducing it may differ by.
    area.SetStretch(true);
    area.SetProportional(true);
    const QRect target = area.PictureRect();
    QCOMPARE(target.size(), QSize(265, 200));
    const QImage fitted = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage reference
        = whole.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long total = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QRgb a = fitted.pixel(x, y), b = reference.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
        }
    const double meanDifference = double(total) / (3.0 * target.width() * target.height());
    QVERIFY2(meanDifference < 3.0, qPrintable(QString::number(meanDifference)));
}

TAVREL_TEST_MAIN(YccPlanesTest)
#include "ycc_planes_test.moc"
