// The three scheme pictures exist under the names the programs open, are
// baseline JPEG files (what every JPEG reader accepts) and show a drawing.

#include "support/test_main.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// Marker of the first frame header: 0xC0 for baseline DCT, 0xC2 for progressive.
int FirstFrameMarker(const QByteArray &data)
{
    qsizetype pos = 2; // after SOI
    while (pos + 4 <= data.size()) {
        if (static_cast<unsigned char>(data[pos]) != 0xFF)
            return -1;
        const int marker = static_cast<unsigned char>(data[pos + 1]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        const int length = (static_cast<unsigned char>(data[pos + 2]) << 8)
            | static_cast<unsigned char>(data[pos + 3]);
        pos += 2 + length;
    }
    return -1;
}

} // namespace

class SchemePicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsBaselineJpegWithADrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spur") << QStringLiteral("Прямозубые.jpg");
        QTest::newRow("helical") << QStringLiteral("Косозубые.jpg");
        QTest::newRow("variants") << QStringLiteral("Варианты.jpg");
    }

    void pictureIsBaselineJpegWithADrawing()
    {
        QFETCH(QString, name);
        const QString dir = qEnvironmentVariable("TAVREL_BUILD_DIR");
        QVERIFY2(!dir.isEmpty(), "TAVREL_BUILD_DIR is not set");
        QFile file(dir + QStringLiteral("/work/") + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray data = file.readAll();

        QVERIFY(data.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(FirstFrameMarker(data), 0xC0);

        QImage image;
        QVERIFY(image.loadFromData(data, "JPEG"));
        QCOMPARE(image.size(), QSize(1000, 700));
        QVERIFY(!image.isGrayscale());

        // A white page with a few marks is a picture whose drawing got lost.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        qint64 dark = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                if (qGray(rgb.pixel(x, y)) < 128)
                    ++dark;
        QVERIFY2(dark > rgb.width() * rgb.height() / 100, qPrintable(QString::number(dark)));
    }
};

TAVREL_GUILESS_TEST_MAIN(SchemePicturesTest)
#include "scheme_pictures_test.moc"
