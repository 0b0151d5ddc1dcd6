// Loading pictures by extension: every format gives the right pixels, and
// every hostile file gives a PictureError naming the file, never a crash.
#include "desktop/machine.h"
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/held_processors.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/decode_failure.h"
#include "viewer/file_bytes.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/picture_loader.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// Converting metafiles to SVG in a forked child, and a picture written over
// by dd, are Linux's; on Windows GDI draws metafiles (metafile_windows_test).
#if !defined(_WIN32)
#include "viewer/isolated_conversion.h"

#include <atomic>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

using namespace fixtures;
using test_support::WriteFileBytes;

class PictureLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatsLoad_data();
    void formatsLoad();
    void hostileFilesFail_data();
    void hostileFilesFail();
    void failureNamesOsReason_data();
    void failureNamesOsReason();
#if !defined(_WIN32)
    void convertersRunIsolated_data();
    void convertersRunIsolated();
    void metafilesIgnoreNumericLocale_data();
    void metafilesIgnoreNumericLocale();
#endif
    void nameWithNulIsRefused();
    void wmfIsDrawnInItsFrame_data();
    void wmfIsDrawnInItsFrame();
    void jpegDecodesAtCoveringScale_data();
    void jpegDecodesAtCoveringScale();
    void metafileDrawsAtCoveringScale_data();
    void metafileDrawsAtCoveringScale();
    void slowJpegGivesUp_data();
    void slowJpegGivesUp();
#if !defined(_WIN32)
    void busyProcessorRefusesNothing();
    void pictureWrittenOverIsRefused();
#endif

private:
    test_support::WorkingFolder m_folder;
};

void PictureLoaderTest::initTestCase()
{
    QVERIFY(m_folder.IsValid());
}

// Every row catches what it does not expect, so a failing row fails alone
// with the exception's text and the rows after it still run.
static QByteArray Unexpected(const std::exception &error)
{
    return QByteArray("unexpected exception: ") + error.what();
}

// Colours are compared with a tolerance: JPEG is lossy and metafiles are
// drawn with antialiasing.
static bool Near(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40
        && qAbs(actual.blue() - expected.blue()) < 40;
}

void PictureLoaderTest::formatsLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    const QImage picture = TwoColourPicture(64, 32);
    const QSize size(64, 32);
    QTest::newRow("baseline JPEG")
        << "a.jpg" << EncodeJpeg(picture) << size << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("progressive .jpeg") << "a.jpeg" << EncodeJpeg(picture, {.progressive = true})
                                       << size << QColor(Qt::red) << QColor(Qt::blue);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey JPEG") << "g.jpg" << EncodeJpeg(picture, {.colours = JpegColours::Grey})
                               << size << grey.pixelColor(0, 0) << grey.pixelColor(63, 0);
    QTest::newRow("Adobe CMYK JPEG")
        << "c.jpg" << EncodeJpeg(picture, {.colours = JpegColours::AdobeCmyk}) << size
        << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("extension in upper case")
        << "UPPER.JPG" << EncodeJpeg(picture) << size << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("BMP") << "a.bmp" << Encode(picture, "bmp") << size << QColor(Qt::red)
                         << QColor(Qt::blue);
    QTest::newRow("ICO") << "a.Ico" << Encode(picture.scaled(32, 16), "ico") << QSize(32, 16)
                         << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("EMF") << "a.emf" << MakeEmf() << QSize(100, 50) << QColor(Qt::red)
                         << QColor(Qt::blue);
    QTest::newRow("WMF") << "a.WMF" << MakeWmf() << QSize(100, 50) << QColor(Qt::red)
                         << QColor(Qt::blue);
    // Harmless faults real cameras' files carry are let pass.
    QTest::newRow("JPEG with extraneous bytes before a marker")
        << "x.jpg" << WithBytesBeforeMarker(EncodeJpeg(picture), 0xdb, "\0\0junk") << size
        << QColor(Qt::red) << QColor(Qt::blue);
    // Large plain pictures at low quality hold very few bytes for their size;
    // the bound of the size by the file's bytes must never refuse them. The
    // two-scan grey file is the tightest: about one bit per block.
    const QColor sky(90, 140, 210);
    const QImage flat = FlatPicture(4000, 3000, sky);
    QTest::newRow("plain 12 MP JPEG, quality 5")
        << "p.jpg" << EncodeJpeg(flat, {.quality = 5}) << flat.size() << sky << sky;
    QTest::newRow("plain 12 MP progressive JPEG, quality 5")
        << "pp.jpg" << EncodeJpeg(flat, {.quality = 5, .progressive = true}) << flat.size() << sky
        << sky;
    const QColor greySky = QColor::fromRgb(qGray(sky.rgb()), qGray(sky.rgb()), qGray(sky.rgb()));
    QTest::newRow("plain 12 MP grey JPEG in two scans, quality 5")
        << "pg.jpg"
        << EncodeJpeg(flat, {.colours = JpegColours::Grey, .quality = 5, .dcThenAc = true})
        << flat.size() << greySky << greySky;
}

void PictureLoaderTest::formatsLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QImage image;
    try {
        QVERIFY(WriteFileBytes(name, bytes));
        image = viewer::LoadPicture(name);
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
    QCOMPARE(image.size(), size);
    const QColor leftPixel = image.pixelColor(size.width() / 4, size.height() / 2);
    const QColor rightPixel = image.pixelColor(size.width() * 3 / 4, size.height() / 2);
    QVERIFY2(Near(leftPixel, left), qPrintable(leftPixel.name()));
    QVERIFY2(Near(rightPixel, right), qPrintable(rightPixel.name()));
}

void PictureLoaderTest::hostileFilesFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QImage picture = TwoColourPicture(64, 64);
    const QByteArray jpeg = EncodeJpeg(picture);
    const QByteArray bmp = Encode(picture, "bmp");
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);

    QTest::newRow("truncated JPEG") << "t.jpg" << jpeg.left(jpeg.size() / 2) << "обрезан";
    QTest::newRow("noise named .jpg")
        << "n.jpg" << noise << "это не рисунок JPEG (файл начинается с байтов 0x0d 0x97)";
    QTest::newRow("JPEG claiming 65500 × 65500")
        << "huge.jpg" << WithJpegSize(jpeg, 65500, 65500)
        << "65500 × 65500 точек, для него нужно 16367 МБ памяти, допустимо не более 500 МБ";
    // A few hundred bytes buy no more memory than any picture has, whatever
    // the machine has.
    QTest::newRow("small progressive JPEG claiming 14000 × 14000")
        << "huge3.jpg" << WithJpegSize(EncodeJpeg(picture, {.progressive = true}), 14000, 14000)
        << "14000 × 14000 точек, для него нужно 1309 МБ памяти, допустимо не более 500 МБ";
    QTest::newRow("progressive JPEG claiming 65500 × 65500")
        << "huge2.jpg" << WithJpegSize(EncodeJpeg(picture, {.progressive = true}), 65500, 65500)
        << "слишком велик";
    // A few hundred bytes claiming 8000 × 8000 (within the memory budget even
    // progressive): refused before any pixel memory is taken.
    const QByteArray progressive = EncodeJpeg(picture, {.progressive = true});
    QTest::newRow("small JPEG claiming 8000 × 8000")
        << "claim.jpg" << WithJpegSize(jpeg, 8000, 8000)
        << QStringLiteral("в файле из %1 байт не может быть рисунка 8000 × 8000").arg(jpeg.size());
    QTest::newRow("small progressive JPEG claiming 8000 × 8000")
        << "claim2.jpg" << WithJpegSize(progressive, 8000, 8000)
        << QStringLiteral("в файле из %1 байт не может быть рисунка 8000 × 8000")
               .arg(progressive.size());
    // Within what the bytes could hold, but the scans end long before the
    // picture does; decoded, the rest would be grey.
    QTest::newRow("JPEG whose scan ends early")
        << "short.jpg" << WithJpegSize(jpeg, 200, 200)
        << "сжатые данные кончаются раньше рисунка 200 × 200";
    QTest::newRow("progressive JPEG whose scans end early")
        << "short2.jpg" << WithJpegSize(progressive, 200, 200)
        << "сжатые данные кончаются раньше рисунка 200 × 200";
    QTest::newRow("JPEG with 128 progressive scans")
        << "scans.jpg" << EncodeJpeg(picture, {.colours = JpegColours::Grey, .scans = 128})
        << "больше 100 проходов";
    // Arithmetic coding writes a plain picture of any size in a few bytes, so
    // no bound by the file's size holds: memory and the scans' work do.
    const QByteArray arithmetic = EncodeJpeg(picture, {.arithmetic = true});
    QTest::newRow("arithmetic-coded JPEG claiming 12000 × 12000")
        << "arith.jpg" << WithJpegSize(arithmetic, 12000, 12000)
        << "рисунок слишком велик: 12000 × 12000 точек, для него нужно 550 МБ памяти";
    // Each scan holds next to nothing, yet passes over a million blocks.
    QTest::newRow("arithmetic-coded JPEG in 100 scans claiming 8000 × 8000")
        << "arith100.jpg"
        << WithJpegSize(
               EncodeJpeg(picture,
                          {.colours = JpegColours::Grey, .scans = 100, .arithmetic = true}),
               8000, 8000)
        << "в прогрессивном JPEG 8000 × 8000 точек слишком много проходов";
    // Kinds of JPEG the decoder does not take, each named in words.
    QTest::newRow("12-bit JPEG") << "12.jpg" << WithJpegPrecision(jpeg, 12)
                                 << "12-битные рисунки JPEG не поддерживаются";
    QTest::newRow("lossless JPEG") << "lossless.jpg" << WithJpegFrameKind(jpeg, 0xc3)
                                   << "этот вид сжатия JPEG не поддерживается";
    QTest::newRow("JPEG whose height follows its data")
        << "dnl.jpg" << WithJpegSize(jpeg, 64, 0) << "метка DNL";
    QTest::newRow("truncated BMP") << "t.bmp" << bmp.left(bmp.size() - 100) << "файл BMP обрезан";
    QTest::newRow("BMP claiming 20000 × 15000")
        << "huge.bmp" << WithBmpSize(bmp, 20000, 15000) << "20000 × 15000 точек";
    // Within the budget, so only the size check keeps Qt from taking 432 MB.
    QTest::newRow("BMP claiming 12000 × 9000 in 12 KB")
        << "big.bmp" << WithBmpSize(bmp, 12000, 9000) << "в нём 12342 байт из 324000054";
    // The extension decides, never the content.
    QTest::newRow("JPEG named .bmp") << "j.bmp" << jpeg << "BMP повреждены";
    QTest::newRow("noise named .bmp") << "n.bmp" << noise << "BMP повреждены";
    QTest::newRow("noise named .ico") << "n.ico" << noise << "ICO повреждены";
    QTest::newRow("truncated ICO")
        << "t.ico" << Encode(picture, "ico").left(100) << "ICO повреждены";
    QTest::newRow("truncated EMF") << "t.emf" << MakeEmf().chopped(8) << "EMF повреждены";
    QTest::newRow("noise named .emf") << "n.emf" << noise << "EMF повреждены";
    QTest::newRow("truncated WMF") << "t.wmf" << MakeWmf().chopped(4) << "WMF повреждены";
    QTest::newRow("noise named .wmf") << "n.wmf" << noise << "WMF повреждены";
    QTest::newRow("empty JPEG") << "e.jpg" << QByteArray() << "файл пуст";
    QTest::newRow("PNG extension")
        << "a.png" << Encode(picture, "png") << "«.png» не поддерживаются";
    QTest::newRow("no extension") << "picture" << jpeg << "нет расширения";
}

void PictureLoaderTest::hostileFilesFail()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        QVERIFY(WriteFileBytes(name, bytes));
        viewer::LoadPicture(name);
        QFAIL("loaded");
    } catch (const viewer::PictureError &error) {
        const QString message = QString::fromStdString(error.what());
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось открыть рисунок «%1»: ").arg(name)),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
}

void PictureLoaderTest::failureNamesOsReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QDir().mkpath(QStringLiteral("folder.jpg"));
    QVERIFY(WriteFileBytes(QStringLiteral("file"), "x"));
    QTest::newRow("missing file") << "missing.jpg"
                                  << "нет такого файла или папки";
    QTest::newRow("folder named .jpg") << "folder.jpg"
                                       << "это папка";
#if defined(_WIN32)
    // Windows says of a path through a file that it is not found.
    QTest::newRow("path under a file") << "file/a.bmp"
                                       << "нет такого файла или папки";
#else
    QTest::newRow("path under a file") << "file/a.bmp"
                                       << "часть пути не является папкой";
#endif
    QTest::newRow("not a regular file") << "/dev/null.jpg"
                                        << "нет такого файла или папки";
}

void PictureLoaderTest::failureNamesOsReason()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    try {
        viewer::LoadPicture(path);
        QFAIL("loaded");
    } catch (const viewer::PictureError &error) {
        const QString message = QString::fromStdString(error.what());
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
}

#if !defined(_WIN32)
// A converter that crashes, hangs or floods memory must cost only its child
// process; the metafile libraries can do all three on damaged files.
static QByteArray Echo(const QByteArray &input)
{
    return input;
}
static QByteArray Crash(const QByteArray &)
{
    std::raise(SIGSEGV);
    return "unreachable";
}
static QByteArray Hang(const QByteArray &)
{
    for (;;)
        pause();
}
static QByteArray Flood(const QByteArray &)
{
    return QByteArray(qsizetype(viewer::kMaxConvertedBytes + 1), 'x');
}
static QByteArray Fail(const QByteArray &)
{
    return {};
}

void PictureLoaderTest::convertersRunIsolated_data()
{
    QTest::addColumn<void *>("converter");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("reason");
    // Only the hang waits out its limit; the others get the programs' own, so
    // that a busy machine piping 128 MB is not taken for a hang.
    const int limit = viewer::kConversionSeconds;
    QTest::newRow("result comes back") << reinterpret_cast<void *>(&Echo) << limit << QString();
    QTest::newRow("crash") << reinterpret_cast<void *>(&Crash) << limit << "данные EMF повреждены";
    QTest::newRow("hang") << reinterpret_cast<void *>(&Hang) << 1 << "разбор EMF длится дольше 1 с";
    QTest::newRow("too much output")
        << reinterpret_cast<void *>(&Flood) << limit << "слишком большой рисунок";
    QTest::newRow("failure") << reinterpret_cast<void *>(&Fail) << limit << "данные EMF повреждены";
}

void PictureLoaderTest::convertersRunIsolated()
{
    QFETCH(void *, converter);
    QFETCH(int, seconds);
    QFETCH(QString, reason);
    const auto convert = reinterpret_cast<viewer::Converter>(converter);
    const QByteArray input(100000, 'e'); // more than a pipe holds at once
    try {
        QCOMPARE(viewer::ConvertIsolated(input, convert, QStringLiteral("EMF"), seconds), input);
        QVERIFY(reason.isEmpty());
    } catch (const viewer::DecodeFailure &failure) {
        QVERIFY2(!reason.isEmpty() && failure.Reason().contains(reason),
                 qPrintable(failure.Reason()));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
}

// The converters write their drawing as SVG text; a decimal comma in its
// numbers (the Russian locale) would misplace or drop every shape.
void PictureLoaderTest::metafilesIgnoreNumericLocale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("EMF") << "l.emf" << MakeEmf();
    QTest::newRow("WMF") << "l.wmf" << MakeWmf();
    QTest::newRow("WMF scaled by 96/77") << "s.wmf" << MakeWmf(77);
}

void PictureLoaderTest::metafilesIgnoreNumericLocale()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    QImage comma, point;
    try {
        QVERIFY(WriteFileBytes(name, bytes));
        if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
            QFAIL("the ru_RU.UTF-8 locale is not generated on this machine");
        comma = viewer::LoadPicture(name);
        std::setlocale(LC_NUMERIC, "C");
        point = viewer::LoadPicture(name);
    } catch (const std::exception &error) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        QFAIL(Unexpected(error).constData());
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    QCOMPARE(comma.size(), point.size());
    QVERIFY(comma == point);
    // And the drawing itself is there: red on the left, blue on the right.
    QVERIFY2(Near(point.pixelColor(point.width() / 4, point.height() / 2), Qt::red),
             qPrintable(point.pixelColor(point.width() / 4, point.height() / 2).name()));
    QVERIFY2(Near(point.pixelColor(point.width() * 3 / 4, point.height() / 2), Qt::blue),
             qPrintable(point.pixelColor(point.width() * 3 / 4, point.height() / 2).name()));
}

#endif

// "x\0y.jpg" would open "x": the loader refuses the name itself.
void PictureLoaderTest::nameWithNulIsRefused()
{
    const QString path = QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y.jpg");
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("x"), EncodeJpeg(TwoColourPicture(64, 32))));
        viewer::LoadPicture(path);
        QFAIL("loaded");
    } catch (const viewer::PictureError &error) {
        QCOMPARE(
            QString::fromStdString(error.what()),
            QStringLiteral("Не удалось открыть рисунок «x\\0y.jpg»: в имени файла есть нулевой "
                           "символ."));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
}

// A WMF's header gives its frame; what it draws keeps its place in it, as in
// an EMF, rather than being stretched over the whole picture.
void PictureLoaderTest::wmfIsDrawnInItsFrame_data()
{
    QTest::addColumn<bool>("anisotropic");
    QTest::newRow("window mapped onto the frame") << true;
    QTest::newRow("default mapping") << false;
}

void PictureLoaderTest::wmfIsDrawnInItsFrame()
{
    QFETCH(bool, anisotropic);
    QImage image;
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("framed.wmf"), MakeFramedWmf(anisotropic)));
        image = viewer::LoadPicture(QStringLiteral("framed.wmf"));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
    QCOMPARE(image.size(), QSize(400, 300));
    struct Point
    {
        int x, y;
        QColor colour;
    };
    for (const Point point :
         {Point {50, 50, Qt::white}, Point {105, 105, Qt::red}, Point {200, 150, Qt::red},
          Point {295, 195, Qt::red}, Point {350, 250, Qt::white}, Point {95, 150, Qt::white},
          Point {305, 150, Qt::white}, Point {200, 95, Qt::white}, Point {200, 205, Qt::white}}) {
        const QColor colour = image.pixelColor(point.x, point.y);
        QVERIFY2(
            Near(colour, point.colour),
            qPrintable(QStringLiteral("%1, %2: %3").arg(point.x).arg(point.y).arg(colour.name())));
    }
}

// Fitted into a window, a large JPEG is decoded at the least n/8 scale that
// still covers the picture fitted into the bound; a small one at full size.
void PictureLoaderTest::jpegDecodesAtCoveringScale_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<bool>("progressive");
    // Fitted: 1600 × 1200; 3/8 gives 1500 × 1125, 4/8 is the least to cover.
    QTest::newRow("4000 × 3000 into 1600 × 1200")
        << QSize(4000, 3000) << QSize(1600, 1200) << QSize(2000, 1500) << false;
    QTest::newRow("progressive 4000 × 3000 into 1600 × 1200")
        << QSize(4000, 3000) << QSize(1600, 1200) << QSize(2000, 1500) << true;
    // Fitted: 1600 × 200 by the width; 1/8 would be 300 wide.
    QTest::newRow("wide 2400 × 300 into 1600 × 1200")
        << QSize(2400, 300) << QSize(1600, 1200) << QSize(1800, 225) << false;
    QTest::newRow("8000 × 800 into 800 × 600, 1/8")
        << QSize(8000, 800) << QSize(800, 600) << QSize(1000, 100) << false;
    QTest::newRow("smaller than the bound: full size")
        << QSize(1200, 900) << QSize(1600, 1200) << QSize(1200, 900) << false;
}

void PictureLoaderTest::jpegDecodesAtCoveringScale()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, bound);
    QFETCH(QSize, decoded);
    QFETCH(bool, progressive);
    viewer::FittedPicture fitted;
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("scaled.jpg"),
                               EncodeJpeg(TwoColourPicture(picture.width(), picture.height()),
                                          {.progressive = progressive})));
        fitted = viewer::LoadPictureCovering(QStringLiteral("scaled.jpg"), bound);
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
    QCOMPARE(fitted.natural, picture);
    QCOMPARE(fitted.image.size(), decoded);
    const QSize image = fitted.image.size();
    QVERIFY(Near(fitted.image.pixelColor(image.width() / 4, image.height() / 2), Qt::red));
    QVERIFY(Near(fitted.image.pixelColor(image.width() * 3 / 4, image.height() / 2), Qt::blue));
}

// A metafile shown fitted, as in the picture-choice preview, is drawn at the
// fitted size, not at its own; its own size is still known for full size.
void PictureLoaderTest::metafileDrawsAtCoveringScale_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("EMF 100 × 50 into 40 × 40")
        << "f.emf" << MakeEmf() << QSize(40, 40) << QSize(100, 50) << QSize(40, 20);
    QTest::newRow("WMF 400 × 300 into 100 × 100")
        << "f.wmf" << MakeFramedWmf(true) << QSize(100, 100) << QSize(400, 300) << QSize(100, 75);
    QTest::newRow("WMF within the bound: its own size")
        << "g.wmf" << MakeFramedWmf(true) << QSize(800, 600) << QSize(400, 300) << QSize(400, 300);
}

void PictureLoaderTest::metafileDrawsAtCoveringScale()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, natural);
    QFETCH(QSize, drawn);
    viewer::FittedPicture fitted;
    try {
        QVERIFY(WriteFileBytes(file, bytes));
        fitted = viewer::LoadPictureCovering(file, bound);
        QCOMPARE(viewer::LoadPicture(file).size(), natural);
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
    QCOMPARE(fitted.natural, natural);
    QCOMPARE(fitted.image.size(), drawn);
    // The drawing scaled with its frame: red where it was red at full size.
    const QSize size = fitted.image.size();
    const QPoint red = file.endsWith("emf") ? QPoint(size.width() / 4, size.height() / 2)
                                            : QPoint(size.width() / 2, size.height() / 2);
    QVERIFY2(Near(fitted.image.pixelColor(red), Qt::red),
             qPrintable(fitted.image.pixelColor(red).name()));
}

// Past its processor time a decode gives up, banded or not: here the time is
// a millisecond, where the picture takes tens of them.
void PictureLoaderTest::slowJpegGivesUp_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QImage picture = PatternPicture(4000, 3000);
    QTest::newRow("baseline, in bands") << EncodeJpeg(picture);
    QTest::newRow("progressive") << EncodeJpeg(picture, {.progressive = true});
}

void PictureLoaderTest::slowJpegGivesUp()
{
    QFETCH(QByteArray, jpeg);
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("slow.jpg"), jpeg));
        viewer::PictureFile file(QStringLiteral("slow.jpg"));
        viewer::DecodeJpeg(file, {}, nullptr, 0, 0.001);
        QFAIL("decoded");
    } catch (const viewer::DecodeFailure &failure) {
        QCOMPARE(failure.Reason(), QStringLiteral("рисунок JPEG разбирается дольше 0.001 с"));
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
}

#if !defined(_WIN32)
// The bound is the decoding's own processor time, so a machine busy with
// other work makes a picture take longer by the clock but never refuses it.
// This thread shares one processor with three that only spin: the decoding
// takes about four times its processor time by the clock, and is allowed
// twice that processor time.
void PictureLoaderTest::busyProcessorRefusesNothing()
{
    const test_support::HeldProcessors held(1);
    QVERIFY(held.Held());
    QImage alone, busy;
    QString failure;
    double used = 0, took = 0;
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("busy.jpg"), EncodeJpeg(PatternPicture(3000, 2000))));
        viewer::PictureFile file(QStringLiteral("busy.jpg"));
        const long long before = desktop::ThreadProcessorNanoseconds();
        alone = viewer::DecodeJpeg(file, {}, nullptr, 1);
        used = double(desktop::ThreadProcessorNanoseconds() - before) / 1e9;

        std::atomic<bool> done {false};
        std::vector<std::thread> spinners;
        for (int i = 0; i < 3; ++i)
            spinners.emplace_back([&done] {
                while (!done.load(std::memory_order_relaxed)) { }
            });
        QElapsedTimer clock;
        clock.start();
        try {
            busy = viewer::DecodeJpeg(file, {}, nullptr, 1, 2 * used);
        } catch (const viewer::DecodeFailure &refusal) {
            failure = refusal.Reason();
        }
        took = double(clock.nsecsElapsed()) / 1e9;
        done = true;
        for (std::thread &spinner : spinners)
            spinner.join();
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(busy == alone);
    // Else the spinning threads did not hold the processor, and the clock
    // never passed the bound.
    QVERIFY2(took > 2 * used,
             qPrintable(
                 QStringLiteral("%1 s by the clock, %2 s of processor time").arg(took).arg(used)));
}

namespace {

// Another picture written over the file in place by another process, as
// `dd conv=notrunc` does: the size stays, the bytes and the time change.
void WriteOver(const QString &target, const QString &source)
{
    QProcess dd;
    dd.start(QStringLiteral("dd"),
             {QStringLiteral("if=") + source, QStringLiteral("of=") + target,
              QStringLiteral("conv=notrunc"), QStringLiteral("status=none")});
    QVERIFY(dd.waitForFinished(10000));
    QCOMPARE(dd.exitCode(), 0);
}

// Written an hour ago, so that a rewrite now is another modification time
// whatever the clock's grain.
bool WriteOldFile(const QString &name, const QByteArray &bytes)
{
    if (!WriteFileBytes(name, bytes))
        return false;
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0) == 0;
}

} // namespace

// A smaller picture of the same size written over a larger one while it is
// decoded gave rows of both. Once the file changes after it was opened, what
// was read is refused, however far the decoding had come; the picture shown
// is always one of the two whole.
void PictureLoaderTest::pictureWrittenOverIsRefused()
{
    const QByteArray larger = EncodeJpeg(PatternPicture(3000, 2000), {.quality = 95});
    const QByteArray smaller = EncodeJpeg(TwoColourPicture(3000, 2000), {.quality = 50});
    QVERIFY(smaller.size() < larger.size());
    QImage before, after;
    try {
        QVERIFY(WriteFileBytes(QStringLiteral("before.jpg"), larger));
        QVERIFY(WriteFileBytes(QStringLiteral("after.jpg"), smaller));
        before = viewer::LoadPicture(QStringLiteral("before.jpg"));
        after = viewer::LoadPicture(QStringLiteral("after.jpg"));

        // Between opening and reading: the new bytes are read whole, but
        // the file is not the one opened.
        QVERIFY(WriteOldFile(QStringLiteral("shown.jpg"), larger));
        viewer::PictureFile file(QStringLiteral("shown.jpg"));
        WriteOver(QStringLiteral("shown.jpg"), QStringLiteral("after.jpg"));
        QVERIFY(viewer::DecodeJpeg(file) == after);
        QVERIFY(!file.Unchanged());
    } catch (const std::exception &error) {
        QFAIL(Unexpected(error).constData());
    }

    // During the decoding, by a process started just before it.
    int refused = 0, old = 0, fresh = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        QVERIFY(WriteOldFile(QStringLiteral("shown.jpg"), larger));
        QProcess dd;
        dd.start(QStringLiteral("dd"),
                 {QStringLiteral("if=after.jpg"), QStringLiteral("of=shown.jpg"),
                  QStringLiteral("conv=notrunc"), QStringLiteral("status=none")});
        QVERIFY(dd.waitForStarted());
        try {
            const QImage shown = viewer::LoadPicture(QStringLiteral("shown.jpg"));
            QVERIFY2(shown == before || shown == after, "a picture that is neither");
            ++(shown == before ? old : fresh);
        } catch (const viewer::PictureError &error) {
            QVERIFY2(QString::fromStdString(error.what()).contains(viewer::ChangedWhileRead()),
                     error.what());
            ++refused;
        }
        QVERIFY(dd.waitForFinished(10000));
    }
    qInfo("old picture %d, new picture %d, refused %d", old, fresh, refused);
}
#endif

TAVREL_GUILESS_TEST_MAIN(PictureLoaderTest)
#include "picture_loader_test.moc"
