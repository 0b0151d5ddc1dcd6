// The picture dialog's preview of a large photo: the dialog answers while it
// decodes, a preview the user has moved on from is never shown, and the
// dialog closing while it decodes is clean.
#include "los/picture_dialog.h"
#include "support/test_main.h"
#include "support/window_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// The longest time the event loop went without turning since it was made.
class EventLoopPulse
{
public:
    EventLoopPulse()
    {
        m_beat.setInterval(5);
        QObject::connect(&m_beat, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_pulse.restart()); });
        m_pulse.start();
        m_beat.start();
    }

    qint64 LongestPauseMs() const { return std::max(m_longest, m_pulse.elapsed()); }

private:
    QTimer m_beat;
    QElapsedTimer m_pulse;
    qint64 m_longest = 0;
};

// A 24-megapixel photo of noise, progressive at full quality: about 35 MB
// whose every scan must be read whole even for a small preview, which takes
// a good half second on a fast machine.
bool WriteLargePhoto(const QString &path)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<std::uint32_t *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = 0xff000000u | (state & 0xffffffu);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
    return writer.write(photo);
}

bool WriteSquare(const QString &path, Qt::GlobalColor colour)
{
    QImage square(60, 60, QImage::Format_RGB32);
    square.fill(colour);
    return square.save(path, "BMP");
}

bool IsBlueSquare(const QPixmap &shown)
{
    if (shown.isNull() || shown.width() != shown.height())
        return false;
    const QColor centre = shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
    return centre.blue() > 230 && centre.red() < 25 && centre.green() < 25;
}

} // namespace

class PicturePreviewTest : public test_support::WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogAnswersWhileALargePhotoDecodes();
    void previewLeftBeforeItArrivesIsNeverShown();
    void closingWhileAPreviewDecodesIsClean();

private:
    QTemporaryDir m_pictures;
    QString m_photo;
};

void PicturePreviewTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    m_photo = m_pictures.filePath(QStringLiteral("фото.jpg"));
    QVERIFY(WriteLargePhoto(m_photo));
}

void PicturePreviewTest::dialogAnswersWhileALargePhotoDecodes()
{
    los::PictureDialog dialog;
    dialog.setDirectory(m_pictures.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QElapsedTimer took;
    took.start();
    const EventLoopPulse pulse;
    dialog.ShowPreview(m_photo);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.PreviewsDecoding(), 30000);
    const qint64 longest = pulse.LongestPauseMs();
    // Otherwise the pauses would tell nothing of where it was decoded.
    QVERIFY2(took.elapsed() > 150,
             qPrintable(QStringLiteral("the photo decoded in %1 ms").arg(took.elapsed())));
    const QPixmap shown = dialog.Preview->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.width() * 2, shown.height() * 3);
    // Decoded on the window's thread, the loop would stand still the whole
    // time; beside it, it pauses only as long as a busy machine's scheduler
    // keeps it waiting (under Wine on two cores, beside other tests, up to
    // some 150 ms of a 1.2 s decode): under 100 ms, or a quarter of the
    // decode's time where that is longer.
    const qint64 bound = std::max<qint64>(100, took.elapsed() / 4);
    QVERIFY2(longest < bound,
             qPrintable(QStringLiteral("the event loop paused for %1 ms of %2 ms")
                            .arg(longest)
                            .arg(took.elapsed())));
}

void PicturePreviewTest::previewLeftBeforeItArrivesIsNeverShown()
{
    // Two large photos passed over on the way to a small picture: the second
    // is asked for while the first still decodes, the small one while both
    // do.
    const QString second = m_pictures.filePath(QStringLiteral("второе.jpg"));
    QVERIFY(QFile::exists(second) || QFile::copy(m_photo, second));
    const QString square = Fixture().Path(QStringLiteral("квадрат.bmp"));
    QVERIFY(WriteSquare(square, Qt::blue));
    los::PictureDialog dialog;
    QStringList shownWrong;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
        const QPixmap shown = dialog.Preview->pixmap();
        if (!shown.isNull() && !IsBlueSquare(shown))
            shownWrong << QStringLiteral("%1×%2").arg(shown.width()).arg(shown.height());
    });
    watch.start();
    dialog.ShowPreview(m_photo);
    dialog.ShowPreview(second);
    dialog.ShowPreview(square);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.PreviewsDecoding(), 30000);
    watch.stop();
    QVERIFY2(shownWrong.isEmpty(), qPrintable(shownWrong.join(' ')));
    QVERIFY(IsBlueSquare(dialog.Preview->pixmap()));

    // Moved on from the small picture to a large one, the small one's preview
    // goes at once and the large one comes.
    dialog.ShowPreview(square);
    dialog.ShowPreview(m_photo);
    QVERIFY(dialog.Preview->pixmap().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.PreviewsDecoding(), 30000);
    const QPixmap shown = dialog.Preview->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.width() * 2, shown.height() * 3);
}

void PicturePreviewTest::closingWhileAPreviewDecodesIsClean()
{
    // The same photo decoded in another dialog shows when the closed one's
    // decode would end.
    los::PictureDialog beside;
    auto closed = std::make_unique<los::PictureDialog>();
    closed->show();
    QVERIFY(QTest::qWaitForWindowExposed(closed.get()));
    beside.ShowPreview(m_photo);
    closed->ShowPreview(m_photo);
    QTest::qWait(20);
    QElapsedTimer closing;
    closing.start();
    closed->reject();
    closed.reset();
    const qint64 closingMs = closing.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!beside.PreviewsDecoding(), 30000);
    const qint64 decodeMs = closing.elapsed();
    QVERIFY(!beside.Preview->pixmap().isNull());
    QVERIFY2(closingMs * 2 < decodeMs,
             qPrintable(QStringLiteral("closed in %1 ms, the decode ended after %2 ms")
                            .arg(closingMs)
                            .arg(decodeMs)));
    // The closed dialog's decode ends about as the other one's: into nothing.
    QTest::qWait(200);
}

TAVREL_TEST_MAIN(PicturePreviewTest)

#include "picture_preview_test.moc"
