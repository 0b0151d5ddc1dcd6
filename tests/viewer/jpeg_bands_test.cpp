// A large JPEG is decoded in bands of rows, each by a decompressor of its own
// that only entropy-decodes the rows before its band; a multi-scan one has
// its scans read once and its bands re-coded and decoded on their own. The
// pixels must be exactly those of one decompressor reading the whole file,
// for every sampling, scale and band count, and a faulty file must fail with
// the same reason whichever band meets the fault.
#include "desktop/machine.h"
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/held_processors.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/picture.h"

#include <QtTest>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

using namespace fixtures;
using test_support::WriteFileBytes;

class JpegBandsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bandsMatchOneDecompressor_data();
    void bandsMatchOneDecompressor();
    void bandsFailAsOneDecompressor_data();
    void bandsFailAsOneDecompressor();
    void fileWithoutItsEndMarkerIsWhole_data();
    void fileWithoutItsEndMarkerIsWhole();
#if !defined(_WIN32)
    void bandsFollowTheProcessors_data();
    void bandsFollowTheProcessors();
#endif

private:
    test_support::WorkingFolder m_folder;
};

namespace {

// 517 × 389: neither side a multiple of an MCU, so the last band is short.
constexpr int kWidth = 517;
constexpr int kHeight = 389;

// As the viewer decodes: one decompressor leaves a YCbCr picture in its
// planes, which so are held to the bands' RGB too.
QImage Decode(const QString &name, QSize bound, int bands)
{
    viewer::PictureFile file(name);
    return viewer::DecodeJpegPicture(file, bound, nullptr, bands).ToImage();
}

QString Failure(const QString &name, int bands)
{
    try {
        Decode(name, {}, bands);
    } catch (const viewer::DecodeFailure &failure) {
        return failure.Reason();
    }
    return QStringLiteral("(decoded)");
}

// The first row where the two differ, or -1. Only the pixels count: a grey
// row's padding to four bytes is never written.
int FirstDifferentRow(const QImage &a, const QImage &b)
{
    const size_t bytes = size_t(a.width()) * size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return y;
    return -1;
}

// An EOI marker planted at `fraction` of the way through the entropy data.
QByteArray WithEndInsideScan(QByteArray jpeg, double fraction)
{
    const qsizetype scan = jpeg.indexOf(QByteArray("\xff\xda", 2));
    if (scan < 0)
        throw std::logic_error("no SOS marker");
    const qsizetype at = scan + qsizetype(double(jpeg.size() - scan) * fraction);
    jpeg[at] = char(0xff);
    jpeg[at + 1] = char(0xd9);
    return jpeg;
}

} // namespace

void JpegBandsTest::initTestCase()
{
    QVERIFY(m_folder.IsValid());
}

void JpegBandsTest::bandsMatchOneDecompressor_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("bound");

    const QImage picture = PatternPicture(kWidth, kHeight);
    struct Sampling
    {
        const char *name;
        int wide, high;
    };
    for (const Sampling sampling :
         {Sampling {"4:2:0", 2, 2}, Sampling {"4:2:2", 2, 1}, Sampling {"4:4:0", 1, 2},
          Sampling {"4:4:4", 1, 1}, Sampling {"4:1:1", 4, 1}}) {
        const QByteArray jpeg
            = EncodeJpeg(picture, {.chromaWide = sampling.wide, .chromaHigh = sampling.high});
        QTest::addRow("%s, full size", sampling.name) << jpeg << QSize();
        // Bounds whose least covering scales are 5/8, 3/8 and 1/8.
        QTest::addRow("%s, 5/8", sampling.name) << jpeg << QSize(300, 226);
        QTest::addRow("%s, 3/8", sampling.name) << jpeg << QSize(190, 143);
        QTest::addRow("%s, 1/8", sampling.name) << jpeg << QSize(60, 45);
    }
    const QByteArray grey = EncodeJpeg(picture, {.colours = JpegColours::Grey});
    QTest::newRow("grey, full size") << grey << QSize();
    QTest::newRow("grey, 5/8") << grey << QSize(300, 226);
    const QByteArray cmyk = EncodeJpeg(picture, {.colours = JpegColours::AdobeCmyk});
    QTest::newRow("Adobe CMYK, full size") << cmyk << QSize();
    QTest::newRow("Adobe CMYK, 3/8") << cmyk << QSize(190, 143);
    const QByteArray restarts = EncodeJpeg(picture, {.restartRows = 3});
    QTest::newRow("restart markers, full size") << restarts << QSize();
    QTest::newRow("restart markers, 5/8") << restarts << QSize(300, 226);
    // Multi-scan files: every band's rows re-coded with the rows around them
    // that upsampling needs.
    for (const Sampling sampling :
         {Sampling {"4:2:0", 2, 2}, Sampling {"4:2:2", 2, 1}, Sampling {"4:4:0", 1, 2},
          Sampling {"4:4:4", 1, 1}, Sampling {"4:1:1", 4, 1}}) {
        const QByteArray jpeg = EncodeJpeg(
            picture,
            {.progressive = true, .chromaWide = sampling.wide, .chromaHigh = sampling.high});
        QTest::addRow("progressive %s, full size", sampling.name) << jpeg << QSize();
        QTest::addRow("progressive %s, 5/8", sampling.name) << jpeg << QSize(300, 226);
        QTest::addRow("progressive %s, 1/8", sampling.name) << jpeg << QSize(60, 45);
    }
    QTest::newRow("progressive grey")
        << EncodeJpeg(picture, {.colours = JpegColours::Grey, .progressive = true}) << QSize();
    QTest::newRow("progressive Adobe CMYK, 3/8")
        << EncodeJpeg(picture, {.colours = JpegColours::AdobeCmyk, .progressive = true})
        << QSize(190, 143);
    QTest::newRow("progressive with restart markers")
        << EncodeJpeg(picture, {.progressive = true, .restartRows = 2}) << QSize();
    QTest::newRow("progressive, arithmetic coding")
        << EncodeJpeg(picture, {.progressive = true, .arithmetic = true}) << QSize();
    QTest::newRow("one sequential scan per component")
        << EncodeJpeg(picture, {.scanPerComponent = true}) << QSize();
    // Coefficients that re-coding cannot carry as they are: these are
    // decoded whole after all.
    QTest::newRow("progressive, no scan completes the AC values")
        << EncodeJpeg(picture, {.coarseAc = true}) << QSize();
    QTest::newRow("progressive, AC values beyond a baseline code")
        << WithLargeCoefficients(EncodeJpeg(picture)) << QSize();
    // Files that cannot be shared out are decoded whole whatever is asked.
    QTest::newRow("arithmetic coding") << EncodeJpeg(picture, {.arithmetic = true}) << QSize();
}

void JpegBandsTest::bandsMatchOneDecompressor()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, bound);
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("bands.jpg"), jpeg));
        const QImage whole = Decode(QStringLiteral("bands.jpg"), bound, 1);
        QVERIFY(!whole.isNull());
        if (bound.isValid())
            QVERIFY2(whole.width() < kWidth, "the bound did not reduce the picture");
        for (const int bands : {2, 3, 7, 64}) {
            const QImage banded = Decode(QStringLiteral("bands.jpg"), bound, bands);
            QCOMPARE(banded.size(), whole.size());
            QCOMPARE(banded.format(), whole.format());
            const int row = FirstDifferentRow(banded, whole);
            QVERIFY2(row < 0,
                     qPrintable(QStringLiteral("%1 bands: row %2 of %3 differs")
                                    .arg(bands)
                                    .arg(row)
                                    .arg(whole.height())));
        }
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void JpegBandsTest::bandsFailAsOneDecompressor_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("reason");

    const QImage picture = PatternPicture(kWidth, kHeight);
    for (const bool progressive : {false, true}) {
        const char *kind = progressive ? "progressive" : "baseline";
        const QByteArray jpeg = EncodeJpeg(picture, {.progressive = progressive});
        QTest::addRow("%s, cut after a third", kind) << jpeg.left(jpeg.size() / 3) << "обрезан";
        QTest::addRow("%s, cut just before the end", kind) << jpeg.chopped(40) << "обрезан";
        QTest::addRow("%s, an end marker two thirds into the first scan", kind)
            << WithEndInsideScan(jpeg, 0.66) << "сжатые данные кончаются раньше рисунка";
        QTest::addRow("%s, the scans end where a taller picture goes on", kind)
            << WithJpegSize(jpeg, kWidth, kHeight * 2) << "сжатые данные кончаются раньше рисунка";
    }
    // Without the end marker too, a file cut between its scans is refused.
    const QByteArray progressive = EncodeJpeg(picture, {.progressive = true});
    QTest::newRow("progressive, cut before its last scan")
        << progressive.left(progressive.lastIndexOf(QByteArray("\xff\xda", 2))) << "обрезан";
    const QByteArray perComponent = EncodeJpeg(picture, {.scanPerComponent = true});
    QTest::newRow("a scan per component, cut before the last one")
        << perComponent.left(perComponent.lastIndexOf(QByteArray("\xff\xda", 2))) << "обрезан";
}

void JpegBandsTest::bandsFailAsOneDecompressor()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, reason);
    QVERIFY(WriteFileBytes(QStringLiteral("faulty.jpg"), jpeg));
    const QString whole = Failure(QStringLiteral("faulty.jpg"), 1);
    QVERIFY2(whole.contains(reason), qPrintable(whole));
    for (const int bands : {2, 5, 64})
        QCOMPARE(Failure(QStringLiteral("faulty.jpg"), bands), whole);
}

// A file whose every scan is there but that ends without its EOI marker, as
// some writers leave it, is the whole picture, in bands as one decompressor.
void JpegBandsTest::fileWithoutItsEndMarkerIsWhole_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QImage picture = PatternPicture(kWidth, kHeight);
    QTest::newRow("baseline") << EncodeJpeg(picture);
    QTest::newRow("restart markers") << EncodeJpeg(picture, {.restartRows = 3});
    QTest::newRow("Adobe CMYK") << EncodeJpeg(picture, {.colours = JpegColours::AdobeCmyk});
    QTest::newRow("progressive") << EncodeJpeg(picture, {.progressive = true});
    QTest::newRow("one sequential scan per component")
        << EncodeJpeg(picture, {.scanPerComponent = true});
}

void JpegBandsTest::fileWithoutItsEndMarkerIsWhole()
{
    QFETCH(QByteArray, jpeg);
    QVERIFY(jpeg.endsWith("\xff\xd9"));
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("whole.jpg"), jpeg));
        QVERIFY(WriteFileBytes(QStringLiteral("unended.jpg"), jpeg.chopped(2)));
        const QImage whole = Decode(QStringLiteral("whole.jpg"), {}, 1);
        QVERIFY(!whole.isNull());
        for (const int bands : {1, 2, 7}) {
            const QImage unended = Decode(QStringLiteral("unended.jpg"), {}, bands);
            QCOMPARE(unended.size(), whole.size());
            QCOMPARE(FirstDifferentRow(unended, whole), -1);
        }
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}
#if !defined(_WIN32)
namespace {

// The processor time of every thread of the process, those ended too.
long long ProcessNanoseconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto nanoseconds = [](const timeval &time) {
        return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_usec * 1000LL;
    };
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

} // namespace

// Left to choose, the decoder shares a picture out only among the processors
// the process may use: on one, the bands' extra work would buy nothing, and
// the calling thread decodes it alone; on two, a picture with little data to
// entropy-decode is shared with another thread, while one that is mostly
// data is not, as each band would entropy-decode the data before it (or, of
// a multi-scan picture, re-code its own) for little else to share. The
// pixels are the same.
void JpegBandsTest::bandsFollowTheProcessors_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("processors");
    QTest::addColumn<bool>("shared");
    const QByteArray baseline = EncodeJpeg(PatternPicture(3000, 2000));
    const QByteArray progressive = EncodeJpeg(TwoColourPicture(3000, 2000), {.progressive = true});
    QTest::newRow("baseline, one processor") << baseline << 1 << false;
    QTest::newRow("progressive, one processor") << progressive << 1 << false;
    // On two, one decompressor into 4:2:0 planes writes less than two
    // bands of RGB; 4:4:4 planes do not.
    const QImage smooth = TwoColourPicture(3000, 2000);
    QTest::newRow("smooth baseline, two processors") << EncodeJpeg(smooth) << 2 << false;
    QTest::newRow("smooth baseline 4:4:4, two processors")
        << EncodeJpeg(smooth, {.chromaWide = 1, .chromaHigh = 1}) << 2 << true;
    QTest::newRow("smooth baseline, four processors") << EncodeJpeg(smooth) << 4 << true;
    QTest::newRow("progressive, two processors") << progressive << 2 << true;
    const QImage noise = NoisePicture(3000, 2000);
    QTest::newRow("noise, two processors") << EncodeJpeg(noise) << 2 << false;
    QTest::newRow("progressive noise, two processors")
        << EncodeJpeg(noise, {.progressive = true}) << 2 << false;
}

void JpegBandsTest::bandsFollowTheProcessors()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, processors);
    QFETCH(bool, shared);
    if (desktop::UsableProcessors() < unsigned(processors))
        QSKIP("the process may not use that many processors");
    QImage whole, chosen;
    long long own = 0, others = 0;
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("processors.jpg"), jpeg));
        whole = Decode(QStringLiteral("processors.jpg"), {}, 1);
        const test_support::HeldProcessors held(processors);
        QVERIFY(held.Held());
        const long long thread = desktop::ThreadProcessorNanoseconds();
        const long long process = ProcessNanoseconds();
        viewer::PictureFile file(QStringLiteral("processors.jpg"));
        const viewer::Picture decoded = viewer::DecodeJpegPicture(file);
        own = desktop::ThreadProcessorNanoseconds() - thread;
        others = ProcessNanoseconds() - process - own;
        // Planes turned into RGB here, after the decoding's times.
        chosen = decoded.ToImage();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QCOMPARE(chosen.size(), whole.size());
    QCOMPARE(FirstDifferentRow(chosen, whole), -1);
    const QString times = QStringLiteral("this thread %1 ms, the others %2 ms")
                              .arg(double(own) / 1e6)
                              .arg(double(others) / 1e6);
    if (shared)
        QVERIFY2(others > own / 10, qPrintable(times));
    else
        QVERIFY2(others < std::max(own / 20, 2000000LL), qPrintable(times));
}
#endif

TAVREL_GUILESS_TEST_MAIN(JpegBandsTest)

#include "jpeg_bands_test.moc"
