// The plunge calculator's windows on a screen that may be smaller than their
// design (a laptop at 125-200 %): each window within the work area, the main
// window's form scrolled to each control. The screen and the scale are the
// test run's (the offscreen screen it is given, QT_SCALE_FACTOR).
#include "plunge/main.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/program_window_test.h"
#include "support/test_locale.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/work_area.h"
#include "viewer/view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using test_support::CaptionsWhole;
using test_support::ShownWhole;
using test_support::WithinWorkArea;

class WindowsFitTest : public test_support::ProgramWindowTest<plunge::ProgramWindows>
{
    Q_OBJECT

public:
    WindowsFitTest()
        : ProgramWindowTest(plunge::StartUp, Wait::Active)
    { }

private:
    // The helical wheel of the worked example, so that every field is open.
    void EnterWorkedExample()
    {
        Form().ComboBox1->setCurrentIndex(1);
        // The entry is found by its text; if none matched, findText would give -1 and the box
        // would be left with no selection.
        Form().cbKZ->setCurrentIndex(Form().cbKZ->findText(QStringLiteral("2")));
        const QList<QPair<const char *, QString>> texts
            = {{"edt2", "40"},   {"edt3", "20"},  {"edt4", "4"},    {"edt6", "2"},
               {"Edit1", "100"}, {"Edit2", "12"}, {"Edit3", "10"},  {"Edit7", "1"},
               {"Edit4", "0,2"}, {"Edit5", "1"},  {"Edit6", "0,25"}};
        for (const auto &[name, text] : texts)
            TAVREL_TYPE(Form(), name, test_locale::Local(text));
        TAVREL_CLICK(Form(), "BitBtn2");
        // No message may have appeared. A failure here returns from this helper only, so the
        // calling slot still runs on.
        QCOMPARE(Fixture().Messages(), QStringList());
    }

private slots:
    void mainWindowFitsTheWorkArea()
    {
        const QSize design(612, 587);
        QString why;
        QVERIFY2(test_support::MainWindowFits(Form(), design, &why), qPrintable(why));
        QVERIFY2(CaptionsWhole(Form(), &why), qPrintable(why));
        if (!test_support::WorkAreaHolds(Form(), design)) {
            // Too tall for the area: as tall as the area allows.
            const QRect area = Form().screen()->availableGeometry();
            QVERIFY(Form().height() < design.height());
            QVERIFY2(test_support::FrameHeight(Form()) >= area.height() - 2,
                     qPrintable(QStringLiteral("%1 of %2")
                                    .arg(test_support::FrameHeight(Form()))
                                    .arg(area.height())));
        }
    }

    void everyControlComesIntoView()
    {
        EnterWorkedExample();
        QVERIFY(Form().BitBtn3->isEnabled());
        QString why;
        QVERIFY2(test_support::EveryControlComesIntoView(Form(), &why), qPrintable(why));
    }

    // The worked example typed with keys and run with Enter in its last field:
    // the result and the protocol button come into view, the field stays.
    void theResultComesIntoViewAfterARun()
    {
        Form().ComboBox1->setFocus(Qt::TabFocusReason);
        test_support::TypeKeys(test_locale::Local(
            QStringLiteral("↓\t40\t20\t4\t2\t\t\t↓\t100\t12\t10\t1\t0,2\t1\t0,25\n")));
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(Form().BitBtn3->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Form().Edit6);
        QString why;
        QVERIFY2(test_support::AllShownWhole(
                     {Form().Label12, Form().Label13, Form().BitBtn3, Form().Edit6}, &why),
                 qPrintable(why));
    }

    // A run that fails on the first field leaves that field focused and in view.
    void aFailedFieldStaysInViewAfterARun()
    {
        EnterWorkedExample();
        Fixture().ClearMessages();
        TAVREL_TYPE(Form(), "edt2", QStringLiteral("x"));
        Form().Edit6->setFocus(Qt::TabFocusReason);
        test_support::TypeKeys(QStringLiteral("\n"));
        QCOMPARE(Fixture().Messages(),
                 (QStringList {QStringLiteral("Ошибка в исходных данных!"),
                               QStringLiteral("Ошибка при выполнении расчета Los!")}));
        QCOMPARE(QApplication::focusWidget(), Form().edt2);
        QString why;
        QVERIFY2(ShownWhole(*Form().edt2, &why), qPrintable(why));
    }

    void viewerFitsTheWorkArea()
    {
        QString why;
        QVERIFY2(test_support::ViewerFits(Fixture(), Form(), "Button1",
                                          QStringLiteral("Варианты.jpg"), &why),
                 qPrintable(why));
    }

    void protocolWindowFitsTheWorkArea()
    {
        EnterWorkedExample();
        QString why = QStringLiteral("the protocol window was not shown");
        bool fits = false;
        Fixture().Modals().Expect([&](QWidget &modal) {
            auto &protocol = static_cast<plunge::TForm3 &>(modal);
            fits = WithinWorkArea(protocol, &why) && CaptionsWhole(protocol, &why);
            for (QToolButton *button :
                 {protocol.ToolButton1, protocol.ToolButton2, protocol.ToolButton3})
                fits = fits && ShownWhole(*button, &why);
            modal.close();
        });
        TAVREL_CLICK(Form(), "BitBtn3");
        QVERIFY2(fits, qPrintable(why));
    }
};

TAVREL_TEST_MAIN(WindowsFitTest)
#include "windows_fit_test.moc"
