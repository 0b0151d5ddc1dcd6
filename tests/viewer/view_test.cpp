// The viewer window as a user meets it: layout, fit toggling, scroll ranges
// on a picture larger than the window, state across showings, modal showing.
#include "picture_fixtures.h"
#include "support/file_bytes.h"
#include "support/held_processors.h"
#include "support/message_log.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/jpeg_decoder.h"
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"
#include "viewer/view.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <functional>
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
    void fitDecodesReducedUntilTurnedOff_data();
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
    void longOpenPaintsShowsBusyAndEscGivesUp();
    void tooLargeAtFullSizeShownFitted();

private:
    static void ClickFit(TForm2 &form);
    // Runs `then` once the form is shown modally: ShowPicture goes on
    // processing events while it decodes, before it shows the window.
    static void WhenShown(TForm2 &form, const std::function<void()> &then);
    static void CheckReachesWholePicture(TForm2 &form, QSize picture);
    // A 54-megapixel progressive 4:4:4 photo: a second or more to decode,
    // and 540 MB to hold at full size. Made on first use.
    QString HugePhoto();
    test_support::WorkingFolder m_folder;
    const QSize m_large {1600, 1200};
    const QSize m_photo {4000, 3000}; // larger than twice the screen
    const QSize m_huge {9000, 6000};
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

void ViewTest::WhenShown(TForm2 &form, const std::function<void()> &then)
{
    auto *poll = new QTimer(&form);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, then] {
        if (QApplication::activeModalWidget() != &form)
            return;
        poll->deleteLater();
        poll->stop();
        then();
    });
    poll->start();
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
void ViewTest::fitDecodesReducedUntilTurnedOff_data()
{
    QTest::addColumn<int>("processors");
    // On one processor the photo at full size is held in its planes, which
    // are fitted from their own means; with more it may be RGB from bands.
    QTest::newRow("one processor") << 1;
    QTest::newRow("all processors") << 0;
}

void ViewTest::fitDecodesReducedUntilTurnedOff()
{
    QFETCH(int, processors);
    // The decoding's threads start with this thread's processors.
    std::optional<test_support::HeldProcessors> held;
    if (processors > 0) {
        held.emplace(processors);
        QVERIFY(held->Held());
    }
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
    const QSize decoded = form.Image1->Picture().Size();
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
    QCOMPARE(form.Image1->Picture().Size(), m_photo);
    if (processors == 1)
        QVERIFY(form.Image1->Picture().Planar());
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
    QVERIFY(form.Image1->Picture().Size() != m_photo);
    QVERIFY(QFile::copy(QStringLiteral("photo.jpg"), QStringLiteral("kept.jpg")));
    QVERIFY(QFile::remove(QStringLiteral("photo.jpg")));
    ClickFit(form);
    QVERIFY(QFile::rename(QStringLiteral("kept.jpg"), QStringLiteral("photo.jpg")));
    QCOMPARE(form.Image1->Picture().Size(), m_photo);
    CheckReachesWholePicture(form, m_photo);
    const QImage enlarged = form.Image1->Picture().ToImage();
    QVERIFY(Near(enlarged.pixelColor(m_photo.width() / 4, m_photo.height() / 2), Qt::red));
    QVERIFY(Near(enlarged.pixelColor(m_photo.width() * 3 / 4, m_photo.height() / 2), Qt::blue));
}

void ViewTest::failedLoadKeepsPicture()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QVERIFY_THROWS_EXCEPTION(viewer::PictureError, form.LoadPicture(QStringLiteral("missing.jpg")));
    QCOMPARE(form.Image1->Picture().Size(), QSize(2400, 300));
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
    QCOMPARE(form.Image1->Picture().Size(), QSize(2400, 300));

    QVERIFY(QFile::remove(module));
    form.LoadPicture(QStringLiteral("a.wmf"));
    QCOMPARE(form.Image1->Picture().Size(), QSize(100, 50));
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
    WhenShown(form, [&] {
        shown = form.Image1->Picture().Size();
        form.close();
    });
    form.ShowPicture(QStringLiteral("Варианты"), QStringLiteral("large.bmp"), QString(), nullptr);
    QCOMPARE(shown, m_large);
    QVERIFY(form.Image1->Picture().IsNull());
    QCOMPARE(form.ScrollRanges(), QSize(0, 0));
}

// A picture scrolled to its far corner and closed: the next one shown, and
// the same one shown again, start at the top left.
void ViewTest::eachPictureStartsAtItsTopLeft()
{
    TForm2 form(nullptr);
    QList<QPoint> starts;
    for (const char *file : {"large.bmp", "wide.jpg", "wide.jpg", "large.bmp"}) {
        WhenShown(form, [&] {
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
    // A few kilobytes claiming a huge picture buys no reduced showing either.
    QVERIFY(WriteFileBytes(QStringLiteral("claims.jpg"), WithJpegSize(jpeg, 14000, 14000)));
    QTest::newRow("a small file claiming 14000²")
        << std::optional<QString>("claims.jpg")
        << "Не удалось открыть рисунок «claims.jpg»: рисунок слишком велик: 14000 × 14000 "
           "точек, для него нужно 748 МБ памяти, допустимо не более 500 МБ.";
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

QString ViewTest::HugePhoto()
{
    const QString path = QStringLiteral("huge.jpg");
    if (!QFile::exists(path)) {
        const QByteArray jpeg = EncodeJpeg(PatternPicture(m_huge.width(), m_huge.height()),
                                           {.progressive = true, .chromaWide = 1, .chromaHigh = 1});
        if (!WriteFileBytes(path, jpeg))
            return QString();
    }
    return path;
}

// While a large photo decodes the main window goes on painting, the pointer
// is busy and a click does nothing; Esc gives the open up: the viewer is not
// shown and nothing is said.
void ViewTest::longOpenPaintsShowsBusyAndEscGivesUp()
{
    const QString photo = HugePhoto();
    QVERIFY(!photo.isEmpty());
    QWidget main;
    auto *button = new QPushButton(QStringLiteral("Варианты"), &main);
    int clicks = 0;
    connect(button, &QPushButton::clicked, &main, [&clicks] { ++clicks; });
    main.resize(300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    int paints = 0;
    struct PaintCount : QObject
    {
        int *paints;
        explicit PaintCount(int *count)
            : paints(count)
        { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&paints);
    main.installEventFilter(&counter);

    test_support::MessageLog messages;
    TForm2 form(nullptr);
    int paintsWhileBusy = 0;
    bool busySeen = false, escPressed = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &main, [&] {
        main.update();
        const QCursor *pointer = QApplication::overrideCursor();
        if (escPressed || pointer == nullptr || pointer->shape() != Qt::WaitCursor)
            return;
        if (!busySeen) {
            busySeen = true;
            paints = 0;
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        if (paints >= 3) {
            paintsWhileBusy = paints;
            escPressed = true;
            QTest::keyClick(&main, Qt::Key_Escape);
        }
    });
    watch.start();
    form.ShowPicture(QStringLiteral("Варианты"), photo, QStringLiteral("Нет файла"), &main);
    watch.stop();
    QVERIFY2(busySeen, "the pointer never showed the program busy");
    QVERIFY2(escPressed, "the decode ended before the window was seen painting");
    QVERIFY(paintsWhileBusy >= 3);
    QCOMPARE(clicks, 0);
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(!form.isVisible());
    QVERIFY(form.Image1->Picture().IsNull());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A real photo this machine cannot hold at full size is shown fitted into
// the window, «вписать в окно» checked; turning fitting off says why and
// keeps it fitted.
void ViewTest::tooLargeAtFullSizeShownFitted()
{
    const QString photo = HugePhoto();
    QVERIFY(!photo.isEmpty());
    // A machine of 1 GB: a picture may have the least budget, 500 MB.
    viewer::AssumeMachineMemory(1LL << 30);
    const auto restore = qScopeGuard([] { viewer::AssumeMachineMemory(0); });
    test_support::MessageLog messages;
    TForm2 form(nullptr);
    QVERIFY(!form.CheckBox1->isChecked());
    bool fitted = false, reduced = false, stillFitted = false;
    QSize natural;
    QStringList said;
    WhenShown(form, [&] {
        fitted = form.CheckBox1->isChecked() && form.Image1->Stretch();
        reduced = form.Image1->Reduced();
        natural = form.Image1->NaturalSize();
        ClickFit(form);
        said = messages.Texts();
        stillFitted = form.CheckBox1->isChecked() && form.Image1->Stretch()
            && form.Image1->Reduced() && form.ScrollRanges() == QSize(0, 0);
        form.close();
    });
    form.ShowPicture(QStringLiteral("Варианты"), photo, QStringLiteral("Нет файла"), nullptr);
    QVERIFY(fitted);
    QVERIFY(reduced);
    QCOMPARE(natural, m_huge);
    QCOMPARE(said,
             QStringList {QStringLiteral(
                 "Рисунок «huge.jpg» нельзя показать в полный размер: рисунок слишком "
                 "велик: 9000 × 6000 точек, для него нужно 515 МБ памяти, допустимо не "
                 "более 500 МБ. Он показан вписанным в окно.")});
    QVERIFY(stillFitted);
}

TAVREL_TEST_MAIN(ViewTest)
#include "view_test.moc"
