// The viewer window as a user meets it: layout, fit toggling, scroll ranges
// on a picture larger than the window, state across showings, modal showing.
#include "picture_fixtures.h"
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"
#include "viewer/view.h"

#include <QCheckBox>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixtures;
using viewer::TForm2;

// Drives a real TForm2 window through Qt Test: pictures are loaded, the check box is clicked, the
// window is resized, hidden or closed, and the resulting geometry, scroll ranges and pixels are
// compared. The first slot writes the picture files into a temporary folder and makes it the
// current one, so the later slots can load them by bare name. Each later slot builds its own form,
// so no window state passes between them. The helpers need a form that is already shown.
class TestView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designLayout();
    void scrollBarsReachWholePicture();
    void fitKeepsProportionsAndFollowsWindow();
    void stateCarriesOverShowings();
    void failedLoadKeepsPicture();
    void showModalReturnsWhenClosed();

private:
    static void ClickFit(TForm2 &form);
    static void CheckReachesWholePicture(TForm2 &form, QSize picture);
    QTemporaryDir m_dir;
    // The 4:3 shape is relied on by the proportion check in the fit test.
    const QSize m_large {1600, 1200};
};

void TestView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    WriteFile(QStringLiteral("large.bmp"),
        Encode(TwoColourPicture(m_large.width(), m_large.height()), "bmp"));
    WriteFile(QStringLiteral("wide.jpg"), EncodeJpeg(TwoColourPicture(2400, 300)));
}

// Each call flips the box, so a second click turns fitting off again. The click lands near the
// left end at half height, for example at (8, 8) in a box 17 pixels high.
void TestView::ClickFit(TForm2 &form)
{
    QVERIFY(form.CheckBox1->isVisible() && form.CheckBox1->isEnabled());
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, form.CheckBox1->height() / 2));
}

// Scroll bar maximum plus the visible part is how far the user can see.
void TestView::CheckReachesWholePicture(TForm2 &form, QSize picture)
{
    // Holds only with fit off and a picture larger than the viewport both ways. The 2400 by 300
    // picture would fail in the default window, where the vertical maximum is 0 and the viewport
    // is taller than 300.
    QScrollArea *area = form.ScrollBox;
    QCOMPARE(form.scrollRanges(), picture);
    // For example, a viewport 600 pixels wide over a 1600-pixel picture needs a maximum of 1000.
    QCOMPARE(area->horizontalScrollBar()->maximum() + area->viewport()->width(), picture.width());
    QCOMPARE(area->verticalScrollBar()->maximum() + area->viewport()->height(), picture.height());
    // Shown once the scroll area has laid itself out again.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QCOMPARE(form.Image1->pictureRect(), QRect(QPoint(0, 0), picture));
}

void TestView::designLayout()
{
    TForm2 form(nullptr);
    form.setWindowTitle(QStringLiteral("Варианты"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(326, 164));
    QCOMPARE(form.frameGeometry().size(), QSize(625, 480));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Panel1->geometry(), QRect(0, 0, form.width(), 34));
    QCOMPARE(form.CheckBox1->geometry(), QRect(9, 8, 97, 17));
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("вписать в окно"));
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.ScrollBox->geometry().top(), 34);
    // QRect::bottom() is top plus height minus one, so a form 480 high gives 479.
    QCOMPARE(form.ScrollBox->geometry().bottom(), form.height() - 1);
    // The caption is the caller's, the size the user's.
    QCOMPARE(form.windowTitle(), QStringLiteral("Варианты"));
    form.resize(300, 200);
    QCOMPARE(form.size(), QSize(300, 200));
}

void TestView::scrollBarsReachWholePicture()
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
    // The grab holds just the visible part, so with both bars at their maximum its last pixel is
    // the picture's last pixel.
    const QImage shot = form.ScrollBox->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::blue));

    // A new picture loaded while the window is shown gets its own ranges at once.
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QCOMPARE(form.scrollRanges(), QSize(2400, 300));
}

void TestView::fitKeepsProportionsAndFollowsWindow()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("large.bmp"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    ClickFit(form);
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(form.Image1->stretch() && form.Image1->proportional());
    QCOMPARE(form.scrollRanges(), QSize(0, 0));
    QVERIFY(!form.ScrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(!form.ScrollBox->verticalScrollBar()->isVisible());

    // The sizes cover both limits. Below the 34-pixel panel, 900 by 800 leaves an area where width
    // limits a 4:3 picture, while in the other two height does.
    for (const QSize &window : {QSize(625, 480), QSize(900, 800), QSize(400, 250)}) {
        form.resize(window);
        const QSize viewport = form.ScrollBox->viewport()->size();
        const QRect drawn = form.Image1->pictureRect();
        QCOMPARE(drawn.topLeft(), QPoint(0, 0));
        QVERIFY(drawn.width() == viewport.width() || drawn.height() == viewport.height());
        QVERIFY(drawn.width() <= viewport.width() && drawn.height() <= viewport.height());
        // The 4:3 ratio is cross-multiplied to stay in integers. One pixel of rounding in the
        // height shifts the difference by 4, so 595 by 446 passes with 1785 against 1784.
        QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);
        QCOMPARE(form.scrollRanges(), QSize(0, 0));
        // The scaled picture is on screen: red on the left, blue on the right.
        const QImage shot = form.Image1->grab().toImage();
        // Sampling at the quarter points keeps clear of the middle, where scaling may blend the
        // two colours.
        QCOMPARE(shot.pixelColor(drawn.width() / 4, drawn.height() / 2), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2), QColor(Qt::blue));
    }

    ClickFit(form);
    QVERIFY(
        !form.CheckBox1->isChecked() && !form.Image1->stretch() && !form.Image1->proportional());
    CheckReachesWholePicture(form, m_large);
}

void TestView::stateCarriesOverShowings()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ClickFit(form);
    form.hide();
    form.show();
    QVERIFY(form.CheckBox1->isChecked() && form.Image1->stretch());
    QCOMPARE(form.scrollRanges(), QSize(0, 0));

    // Fit has to be off again, since the ranges are zero while it is on.
    ClickFit(form);
    form.hide();
    // Loaded while hidden: the ranges follow at the next showing.
    form.LoadPicture(QStringLiteral("large.bmp"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CheckReachesWholePicture(form, m_large);
}

void TestView::failedLoadKeepsPicture()
{
    TForm2 form(nullptr);
    form.LoadPicture(QStringLiteral("wide.jpg"));
    QVERIFY_THROWS_EXCEPTION(viewer::PictureError, form.LoadPicture(QStringLiteral("missing.jpg")));
    QCOMPARE(form.Image1->picture().size(), QSize(2400, 300));
}

void TestView::showModalReturnsWhenClosed()
{
    TForm2 form(nullptr);
    form.setWindowTitle(QStringLiteral("Прямозубые"));
    form.LoadPicture(QStringLiteral("large.bmp"));
    QWidget *seen = nullptr;
    QSize rangesSeen;
    // Queued before ShowModal blocks, the timer fires inside its event loop. The results go out
    // through locals captured by reference, which outlive the call, and are compared after it
    // returns.
    QTimer::singleShot(0, this, [&] {
        seen = QApplication::activeModalWidget();
        rangesSeen = form.scrollRanges();
        if (seen != nullptr)
            seen->close();
    });
    form.ShowModal();
    QCOMPARE(seen, &form);
    QCOMPARE(rangesSeen, m_large);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestView)
#include "test_view.moc"
