// The Los calculator's windows on a screen that may be smaller than their
// design (a laptop at 125-200 %): each window within the work area, the main
// window's form scrolled to each control. The screen and the scale are the
// test run's (the offscreen screen it is given, QT_SCALE_FACTOR).
#include "los/Unit1.h"
#include "los/startup.h"
#include "support/program_window_test.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/work_area.h"
#include "viewer/view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using test_support::CaptionsWhole;
using test_support::ShownWhole;
using test_support::WithinWorkArea;

class WindowsFitTest : public test_support::ProgramWindowTest<los::ProgramWindows>
{
    Q_OBJECT

public:
    WindowsFitTest()
        : ProgramWindowTest(los::StartUp, Wait::Active)
    { }

private slots:
    void mainWindowFitsTheWorkArea()
    {
        QString why;
        QVERIFY2(test_support::MainWindowFits(Form(), QSize(568, 273), &why), qPrintable(why));
        QVERIFY2(CaptionsWhole(Form(), &why), qPrintable(why));
    }

    void everyControlComesIntoView()
    {
        // The helical wheel's list too.
        Form().ComboBox1->setCurrentIndex(1);
        QString why;
        QVERIFY2(test_support::EveryControlComesIntoView(Form(), &why), qPrintable(why));
    }

    // A calculation typed with keys and run with Enter in its last field: the
    // result comes into view, the field stays.
    void theResultComesIntoViewAfterARun()
    {
        Form().edt2->setFocus(Qt::TabFocusReason);
        test_support::TypeKeys(QStringLiteral("40\t20\t4\t2\n"));
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(Form().lbl9->text().endsWith(QStringLiteral(" мм")));
        QCOMPARE(QApplication::focusWidget(), Form().edt6);
        QString why;
        QVERIFY2(test_support::AllShownWhole({Form().lbl14, Form().lbl9, Form().edt6}, &why),
                 qPrintable(why));
    }

    void viewerFitsTheWorkArea()
    {
        QString why;
        QVERIFY2(test_support::ViewerFits(Fixture(), Form(), "btn2",
                                          QStringLiteral("Прямозубые.jpg"), &why),
                 qPrintable(why));
    }

    // Both dialogs of «Выбор файлов», whole with their buttons, neither
    // squeezed below the least size its layout needs.
    void pictureDialogFitsTheWorkArea()
    {
        QStringList failures;
        for (int dialog = 0; dialog < 2; ++dialog) {
            Fixture().Modals().Expect([&](QWidget &modal) {
                QString why;
                const auto *buttons = modal.findChild<QDialogButtonBox *>();
                if (!WithinWorkArea(modal, &why) || !buttons || !ShownWhole(*buttons, &why)
                    || !CaptionsWhole(modal, &why))
                    failures << (buttons ? why : QStringLiteral("no buttons"));
                const QSize least = modal.minimumSizeHint();
                if (modal.width() < least.width() || modal.height() < least.height())
                    failures << QStringLiteral("%1x%2, smaller than its least %3x%4")
                                    .arg(modal.width())
                                    .arg(modal.height())
                                    .arg(least.width())
                                    .arg(least.height());
                modal.close();
            });
        }
        QTest::mouseClick(Form().BitBtn1, Qt::LeftButton);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(Fixture().Modals().Pending(), 0);
    }
};

TAVREL_TEST_MAIN(WindowsFitTest)
#include "windows_fit_test.moc"
