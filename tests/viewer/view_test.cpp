// The viewer window as a user meets it: layout, fit toggling, scroll ranges
// on a picture larger than the window, state across showings, modal showing.
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/message_log.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"
#include "viewer/view.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <optional>

using namespace fixtures;
using test_support::FileBytes;
using test_support::WriteFileBytes;
using viewer::TForm2;

class ViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designLayout();
    void scrollBarsReachWholePicture();
    void fitKeepsProportionsAndFollowsWindow();
    void stateCarriesOverShowings();
    void fitDecodesReducedUntilTurnedOff();
    void failedLoadKeepsPicture();
#if !defined(_WIN32) // the metafile module is Linux's
    void truncatedMetafileModuleKeepsPicture();
#endif
    void showModalReturnsWhenClosed();
    void closedWindowKeepsNoPicture();
    void eachPictureStartsAtItsTopLeft();
    void refusalNamesAFileThatIsThere_data();
    void refusalNamesAFileThatIsThere();

private:
    static void ClickFit(TForm2 &form);
    static void CheckReachesWholePicture(TForm2 &form, QSize picture);
    test_support::WorkingFolder m_folder;
    const QSize m_large {1600, 1200};
    const QSize m_photo {4000, 3000}; // larger than twice the screen
};

void ViewTest::initTestCase()
{
    QVERIFY(m_folder.IsValid());
#if !defined(_WIN32)
    // The folder of damaged modules empty, whatever a run before left there.
    const QString modules = qEnvironmentVariable("LD_LIBRARY_PATH");
    QVERIFY2(QDir::isAbsolutePath(modules), "LD_LIBRARY_PATH names no folder");
    QVERIFY(QDir(modules).removeRecursively() && QDir().mkpath(modules));
#endif
    QVERIFY(WriteFileBytes(QStringLiteral("large.bmp"),
                           Encode(TwoColourPicture(m_large.width(), m_large.height()), "bmp")));
    QVERIFY(WriteFileBytes(QStringLiteral("wide.jpg"), EncodeJpeg(TwoColourPicture(2400, 300))));
    // Fine detail in the top quarter, where fitting must keep it as smooth
    // scaling of the full picture does.
    QImage photo = TwoColourPicture(m_photo.width(), m_photo.height());
    QPainter painter(&photo);
    painter.setPen(QPen(Qt::yellow, 3));
    for (int x = 0; x < m_photo.width(); x += 11)
        painter.drawLine(x, 0, x + 400, m_photo.height() / 4);
    painter.end();
    QVERIFY(WriteFileBytes(QStringLiteral("photo.jpg"), EncodeJpeg(photo)));
}

void ViewTest::ClickFit(TForm2 &form)
{
    QVERIFY(form.CheckBox1->isVisible() && form.CheckBox1->isEnabled());
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, form.CheckBox1->height() / 2));
}

// Scroll bar maximum plus the visible part is how far the user can see.
void ViewTest::CheckReachesWholePicture(TForm2 &form, QSize picture)
{
    QScrollArea *area = form.ScrollBox;
    QCOMPARE(form.ScrollRanges(), picture);
    QCOMPARE(area->horizontalScrollBar()->maximum() + area->viewport()->width(), picture.width());
    QCOMPARE(area->verticalScrollBar()->maximum() + area->viewport()->height(), picture.height());
    // Shown once the scroll area has laid itself out again.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QCOMPARE(form.Image1->PictureRect(), QRect(QPoint(0, 0), picture));
}

void ViewTest::designLayout()
{
    TForm2 form(nullptr);
    form.setWindowTitle(QStringLiteral("Варианты"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(326, 164));
    QCOMPARE(form.frameGeometry().size(), QSize(625, 480));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Panel1->geometry(), QRect(0, 0, form.width(), 34));
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("вписать в окно"));
    // Where designed, its caption whole (Windows' style and fonts showed
    // «вписать в окн» at the designed 97 px).
    const QRect box = form.CheckBox1->geometry();
    QCOMPARE(box.topLeft(), QPoint(9, 8));
    QCOMPARE(box.height(), 17);
    QVERIFY(box.width() >= 97);
    QVERIFY2(
        box.width() >= form.CheckBox1->sizeHint().width(),
        qPrintable(
            QStringLiteral("%1 < %2").arg(box.width()).arg(form.CheckBox1->sizeHint().width())));
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.ScrollBox->geometry().top(), 34);
    QCOMPARE(form.ScrollBox->geometry().bottom(), form.height() - 1);
    // The caption is the caller's, the size the user's.
    QCOMPARE(form.windowTitle(), QStringLiteral("Варианты"));
    form.resize(300, 200);
    QCOMPARE(form.size(), QSize(300, 200));
}

void ViewTest::scrollBarsReachWholePicture()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("large.bmp"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CheckReachesWholePicture(form, m_large);

    // The far corner, scrolled to, shows the picture's last blue pixel.
    form.ScrollBox->horizontalScrollBar()->setValue(
        form.ScrollBox->horizontalScrollBar()->maximum());
    form.ScrollBox->verticalScrollBar()->setValue(form.ScrollBox->verticalScrollBar()->maximum());
    const QImage shot = form.ScrollBox->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::blue));

    // A new picture loaded while the window is shown gets its own ranges at once.
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QCOMPARE(form.ScrollRanges(), QSize(2400, 300));
}

void ViewTest::fitKeepsProportionsAndFollowsWindow()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("large.bmp"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    ClickFit(form);
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(form.Image1->Stretch() && form.Image1->Proportional());
    QCOMPARE(form.ScrollRanges(), QSize(0, 0));
    QVERIFY(!form.ScrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(!form.ScrollBox->verticalScrollBar()->isVisible());

    for (const QSize &window : {QSize(625, 480), QSize(900, 800), QSize(400, 250)}) {
        form.resize(window);
        const QSize viewport = form.ScrollBox->viewport()->size();
        const QRect drawn = form.Image1->PictureRect();
        QCOMPARE(drawn.topLeft(), QPoint(0, 0));
        QVERIFY(drawn.width() == viewport.width() || drawn.height() == viewport.height());
        QVERIFY(drawn.width() <= viewport.width() && drawn.height() <= viewport.height());
        QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);
        QCOMPARE(form.ScrollRanges(), QSize(0, 0));
        // The scaled picture is on screen: red on the left, blue on the right.
        const QImage shot = form.Image1->grab().toImage();
        QCOMPARE(shot.pixelColor(drawn.width() / 4, drawn.height() / 2), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2), QColor(Qt::blue));
    }

    ClickFit(form);
    QVERIFY(!form.CheckBox1->isChecked() && !form.Image1->Stretch()
            && !form.Image1->Proportional());
    CheckReachesWholePicture(form, m_large);
}

void ViewTest::stateCarriesOverShowings()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ClickFit(form);
    form.hide();
    form.show();
    QVERIFY(form.CheckBox1->isChecked() && form.Image1->Stretch());
    QCOMPARE(form.ScrollRanges(), QSize(0, 0));

    ClickFit(form);
    form.hide();
    // Loaded while hidden: the ranges follow at the next showing.
    form.LoadPicture(QStringLiteral("large.bmp"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CheckReachesWholePicture(form, m_large);
}

// JPEG is lossy: a colour within a few steps.
static bool Near(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 8 && qAbs(actual.green() - expected.green()) < 8
        && qAbs(actual.blue() - expected.blue()) < 8;
}

// In fit mode a large JPEG is decoded only as large as fitting can ever
// draw it; turning fit off brings its full size, as if loaded so, even when
// the file has gone meanwhile.
void ViewTest::fitDecodesReducedUntilTurnedOff()
{
    TForm2 form(nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ClickFit(form);
    form.hide();
    // The callers' order: load while hidden, then show.
    form.LoadPicture(QStringLiteral("photo.jpg"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize cover = m_photo.scaled(viewer::PictureArea::ReducedBound(), Qt::KeepAspectRatio);
    const QSize decoded = form.Image1->Picture().size();
    QVERIFY2(decoded.width() < m_photo.width() && decoded.width() >= cover.width()
                 && decoded.height() >= cover.height(),
             qPrintable(QStringLiteral("%1 × %2").arg(decoded.width()).arg(decoded.height())));
    QCOMPARE(form.Image1->NaturalSize(), m_photo);
    QCOMPARE(form.ScrollRanges(), QSize(0, 0));
    const QRect drawn = form.Image1->PictureRect();
    QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);
    const QImage shot = form.Image1->grab().toImage();
    QVERIFY(Near(shot.pixelColor(drawn.width() / 4, drawn.height() / 2), Qt::red));
    QVERIFY(Near(shot.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2), Qt::blue));

    ClickFit(form);
    QCOMPARE(form.Image1->Picture().size(), m_photo);
    CheckReachesWholePicture(form, m_photo);

    // Fitted from the full picture, as the window did before it decoded
    // reduced: the two look the same.
    ClickFit(form);
    const QImage fromFull = form.Image1->grab().toImage();
    QCOMPARE(fromFull.size(), shot.size());
    long long difference = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor a = shot.pixelColor(x, y), b = fromFull.pixelColor(x, y);
            difference += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green())
                + qAbs(a.blue() - b.blue());
        }
    const double mean = double(difference) / (3.0 * shot.width() * shot.height());
    QVERIFY2(mean < 2.0, qPrintable(QString::number(mean)));

    form.LoadPicture(QStringLiteral("photo.jpg"));
    QVERIFY(form.Image1->Picture().size() != m_photo);
    QVERIFY(QFile::copy(QStringLiteral("photo.jpg"), QStringLiteral("kept.jpg")));
    QVERIFY(QFile::remove(QStringLiteral("photo.jpg")));
    ClickFit(form);
    QVERIFY(QFile::rename(QStringLiteral("kept.jpg"), QStringLiteral("photo.jpg")));
    QCOMPARE(form.Image1->Picture().size(), m_photo);
    CheckReachesWholePicture(form, m_photo);
    const QImage &enlarged = form.Image1->Picture();
    QVERIFY(Near(enlarged.pixelColor(m_photo.width() / 4, m_photo.height() / 2), Qt::red));
    QVERIFY(Near(enlarged.pixelColor(m_photo.width() * 3 / 4, m_photo.height() / 2), Qt::blue));
}

void ViewTest::failedLoadKeepsPicture()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QVERIFY_THROWS_EXCEPTION(viewer::PictureError, form.LoadPicture(QStringLiteral("missing.jpg")));
    QCOMPARE(form.Image1->Picture().size(), QSize(2400, 300));
}

#if !defined(_WIN32)
// The metafile module truncated where the loader looks first, as by
// «head -c 30000» over the installed one: opening a WMF is the message naming
// the module, the picture shown stays, and once the module is whole the WMF
// opens.
void ViewTest::truncatedMetafileModuleKeepsPicture()
{
    const QString module
        = qEnvironmentVariable("LD_LIBRARY_PATH") + QStringLiteral("/tavrel-metafiles.so");
    const auto remove = qScopeGuard([&] { QFile::remove(module); });
    QVERIFY(WriteFileBytes(module, FileBytes(TAVREL_METAFILE_MODULE).left(30000)));
    QVERIFY(WriteFileBytes(QStringLiteral("a.wmf"), MakeWmf()));
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QString message;
    try {
        form.LoadPicture(QStringLiteral("a.wmf"));
    } catch (const viewer::PictureError &error) {
        message = QString::fromStdString(error.what());
    }
    QVERIFY2(message.contains(QStringLiteral("модуль программы «tavrel-metafiles.so» не "
                                             "загружается: файл обрезан или повреждён")),
             qPrintable(message));
    QCOMPARE(form.Image1->Picture().size(), QSize(2400, 300));

    QVERIFY(QFile::remove(module));
    form.LoadPicture(QStringLiteral("a.wmf"));
    QCOMPARE(form.Image1->Picture().size(), QSize(100, 50));
}
#endif

void ViewTest::showModalReturnsWhenClosed()
{
    TForm2 form(nullptr);
    form.setWindowTitle(QStringLiteral("Прямозубые"));
    form.LoadPicture(QStringLiteral("large.bmp"));
    QWidget *seen = nullptr;
    QSize rangesSeen;
    QTimer::singleShot(0, this, [&] {
        seen = QApplication::activeModalWidget();
        rangesSeen = form.ScrollRanges();
        if (seen != nullptr)
            seen->close();
    });
    form.ShowModal();
    QCOMPARE(seen, &form);
    QCOMPARE(rangesSeen, m_large);
    QVERIFY(!form.isVisible());
}

// Closed, the window lets its picture go, so that the next one never shares
// the memory with it.
void ViewTest::closedWindowKeepsNoPicture()
{
    TForm2 form(nullptr);
    QSize shown;
    QTimer::singleShot(0, this, [&] {
        shown = form.Image1->Picture().size();
        form.close();
    });
    form.ShowPicture(QStringLiteral("Варианты"), QStringLiteral("large.bmp"), QString(), nullptr);
    QCOMPARE(shown, m_large);
    QVERIFY(form.Image1->Picture().isNull());
    QCOMPARE(form.ScrollRanges(), QSize(0, 0));
}

// A picture scrolled to its far corner and closed: the next one shown, and
// the same one shown again, start at the top left.
void ViewTest::eachPictureStartsAtItsTopLeft()
{
    TForm2 form(nullptr);
    QList<QPoint> starts;
    for (const char *file : {"large.bmp", "wide.jpg", "wide.jpg", "large.bmp"}) {
        QTimer::singleShot(0, this, [&] {
            QScrollBar *across = form.ScrollBox->horizontalScrollBar();
            QScrollBar *down = form.ScrollBox->verticalScrollBar();
            QTRY_VERIFY(across->maximum() > 0);
            starts << QPoint(across->value(), down->value());
            across->setValue(across->maximum());
            down->setValue(down->maximum());
            form.close();
        });
        form.ShowPicture(QStringLiteral("Косозубые"), QLatin1String(file), QString(), nullptr);
        QVERIFY(!form.isVisible());
    }
    QCOMPARE(starts, QList<QPoint>(4, QPoint(0, 0)));
}

// A picture that cannot be shown is told with the caller's message; where a
// file is there, a third line names it and why, so that the user does not
// look for a file that is there.
void ViewTest::refusalNamesAFileThatIsThere_data()
{
    QTest::addColumn<std::optional<QString>>("path");
    QTest::addColumn<QString>("line");
    QVERIFY(WriteFileBytes(QStringLiteral("damaged.jpg"), "not a picture"));
    const QByteArray jpeg = EncodeJpeg(TwoColourPicture(64, 64));
    QVERIFY(WriteFileBytes(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
    QVERIFY(QDir().mkpath(QStringLiteral("folder.jpg")));
    QTest::newRow("no file named") << std::optional<QString>() << QString();
    QTest::newRow("missing file") << std::optional<QString>("absent.jpg") << QString();
    QTest::newRow("missing folder on its path")
        << std::optional<QString>("absent/a.jpg") << QString();
    QTest::newRow("missing file of a kind not shown")
        << std::optional<QString>("absent.png") << QString();
    QTest::newRow("not a JPEG") << std::optional<QString>("damaged.jpg")
                                << "Не удалось открыть рисунок «damaged.jpg»: это не рисунок JPEG "
                                   "(файл начинается с байтов 0x6e 0x6f).";
    QTest::newRow("cut short") << std::optional<QString>("cut.jpg")
                               << "Не удалось открыть рисунок «cut.jpg»: файл JPEG обрезан: данные "
                                  "кончаются раньше рисунка.";
    QTest::newRow("a folder") << std::optional<QString>("folder.jpg")
                              << "Не удалось открыть рисунок «folder.jpg»: это папка.";
}

void ViewTest::refusalNamesAFileThatIsThere()
{
    QFETCH(std::optional<QString>, path);
    QFETCH(QString, line);
    const QString failure = QStringLiteral("Нет файла со схемой!\rВоспользуйтесь кнопкой");
    test_support::MessageLog messages;
    TForm2 form(nullptr);
    form.ShowPicture(QStringLiteral("Косозубые"), path, failure, nullptr);
    QCOMPARE(messages.Texts(),
             QStringList {line.isEmpty() ? failure : failure + QLatin1Char('\r') + line});
    QVERIFY(!form.isVisible());
}

TAVREL_TEST_MAIN(ViewTest)
#include "view_test.moc"
