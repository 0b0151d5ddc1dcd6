// The plunge calculator's main window, driven as a user drives it: start-up,
// wheel-type switching, the calculation with its messages and its protocol,
// the picture buttons and the protocol button.
#include "calc/cp1251.h"
#include "desktop/decimal_separator.h"
#include "desktop/message_box.h"
#include "plunge/help_text.h"
#include "plunge/main.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/damaged_picture.h"
#include "support/failed_field.h"
#include "support/file_bytes.h"
#include "support/help_window_check.h"
#include "support/list_reading.h"
#include "support/named_control.h"
#include "support/program_window_test.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"
#include "viewer/view.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <clocale>
#include <memory>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using test_support::FileBytes;

namespace {

using FieldTexts = QList<QPair<QString, QString>>;

// Helical wheel, variant 2, and the hob of the worked example; a comma stands
// for the locale's decimal separator.
const FieldTexts kWorkedExample = {
    {"edt2", "40"},   {"edt3", "20"},  {"edt4", "4"},     {"edt6", "2"},
    {"Edit1", "100"}, {"Edit2", "12"}, {"Edit3", "10"},   {"Edit7", "1"},
    {"Edit4", "0,2"}, {"Edit5", "1"},  {"Edit6", "0,25"},
};

// The protocol file holds Windows-1251 bytes, while the expected texts here are Unicode literals.
// Going through UTF-8 brings a line to a QString, so a mismatch is printed as readable Cyrillic.
QString Utf8(const QByteArray &cp1251)
{
    return QString::fromStdString(calc::Cp1251ToUtf8(cp1251.toStdString()));
}

// The second line of both missing-picture messages. The data functions put the first line before
// it, ending in a carriage return and not a newline, so expected texts must keep '\r' as the
// separator.
const QString kHowToSetPictures
    = QStringLiteral("Воспользуйтесь кнопкой \"Выбор файлов изображений\" для его задания.");

} // namespace

// Drives the program's real windows through their object names. Tests save pictures and find the
// protocol under relative names, and others count on those files being absent, so each test needs
// a working folder with nothing left over from another.
class MainWindowTest : public test_support::ProgramWindowTest<plunge::ProgramWindows>
{
    Q_OBJECT

public:
    // No wait mode is given here, so the tests that depend on keyboard focus moving between
    // controls activate the form themselves first.
    MainWindowTest()
        : ProgramWindowTest(plunge::StartUp)
    { }

private:
    // Looks the control up in the current form at each call. A pointer taken before Restart()
    // belongs to the form that was closed, so ask again afterwards instead of keeping it.
    template<class T> T *Control(const char *name)
    {
        return test_support::NamedControl<T>(Form(), name);
    }

    // Selects the wheel type or a variant with the keyboard, as a user would.
    void ChooseItem(const char *listName, const QString &item)
    {
        auto *list = Control<QComboBox>(listName);
        // A QVERIFY that fails in a helper returns from the helper only. The test is marked as
        // failed, but its function carries on with the next statement.
        QVERIFY(list);
        // findText() matches the whole text by default, so "2" is not satisfied by "12" or "22". A
        // missing item gives -1, and the check then names the item instead of letting the loop
        // walk up to the top of the list.
        QVERIFY2(list->findText(item) >= 0, qPrintable(item));
        // Each turn presses one arrow key, with the direction worked out from the current index:
        // from the spur wheel at index 0 to the helical one at index 1 it is a single Down. The
        // list's change handling thus runs at each item passed, as it does for a user.
        while (list->currentText() != item) {
            const int before = list->currentIndex();
            QTest::keyClick(list, list->findText(item) > before ? Qt::Key_Down : Qt::Key_Up);
            // Guarantees progress. If a key press leaves the index where it was, for instance at
            // the end of the list or with the list not taking keys, the loop would otherwise spin
            // for ever.
            QVERIFY(list->currentIndex() != before);
        }
    }

    // The wheel type must come first. Switching it puts the slant edt3 back to 0 and enables the
    // field only for a helical wheel, so an angle of 20 typed earlier would be lost. The variant
    // list cbKZ also becomes visible only with that choice.
    void EnterWorkedExample()
    {
        ChooseItem("ComboBox1", "Косозубое колесо");
        ChooseItem("cbKZ", "2");
        for (const auto &[name, text] : kWorkedExample)
            TAVREL_TYPE(Form(), name.toLatin1().constData(), test_locale::Local(text));
    }

    // Leaves the state that many tests start from: a result in the label, a protocol on disk and
    // the protocol button enabled. It also requires that no message has been shown before it in
    // the test, so call it ahead of any step expected to report an error.
    void RunWorkedExample()
    {
        EnterWorkedExample();
        TAVREL_CLICK(Form(), "BitBtn2");
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
    }

    // The inputs as the program starts: a spur wheel, the first variants, the
    // slant 0 and every other field empty, no result.
    void ExpectDesignedInputs()
    {
        // Checked both after a restart and after a refused fill-in, so it must hold only for a
        // form on which nothing has been chosen or typed. The hidden helical list is checked too,
        // since a wrong choice there would not be seen.
        QCOMPARE(Control<QComboBox>("ComboBox1")->currentIndex(), 0);
        QCOMPARE(Control<QComboBox>("cbPZ")->currentIndex(), 0);
        QCOMPARE(Control<QComboBox>("cbKZ")->currentIndex(), 0);
        QVERIFY(Control<QComboBox>("cbPZ")->isVisible());
        QCOMPARE(Control<QLineEdit>("edt3")->text(), QStringLiteral("0"));
        QVERIFY(!Control<QLineEdit>("edt3")->isEnabled());
        // The worked example serves here only as the list of the number fields; its values are not
        // used. edt3 is left out because it starts with 0 and was checked above.
        for (const auto &[name, text] : kWorkedExample) {
            if (name != "edt3")
                QVERIFY2(Control<QLineEdit>(name.toLatin1())->text().isEmpty(), qPrintable(name));
        }
        QCOMPARE(Control<QLabel>("Label13")->text(), QStringLiteral("---"));
        QVERIFY(!Control<QPushButton>("BitBtn3")->isEnabled());
    }

    // The old windows go before the new ones are made, so nothing typed can survive in memory.
    // What comes back afterwards can only have come from the files of the earlier run.
    void Restart()
    {
        CloseWindows();
        StartWindows();
    }

private slots:
    // The fields and the label use the separator of the C library's locale.
    void initTestCase()
    {
        // Runs once, before the other tests. Those type numbers with the test locale's separator,
        // so a program that took its separator from elsewhere would refuse them, and many failures
        // would follow from one cause.
        QCOMPARE(desktop::DecimalSeparator(), QString::fromUtf8(std::localeconv()->decimal_point));
    }

    void startUpShowsAnEmptySpurForm()
    {
        // The application's display name is spelled with «е» and the window title with «ё». The
        // two are compared letter by letter and cannot stand in for each other.
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Расчет"));
        QCOMPARE(Form().windowTitle(), QStringLiteral("Расчёт величины врезания"));
        QCOMPARE(Form().size(), QSize(612, 587));
        // Equal least and greatest sizes make the form impossible to resize, which is why the
        // maximise button must be missing while the minimise button stays.
        QCOMPARE(Form().minimumSize(), Form().maximumSize());
        QVERIFY(!(Form().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form().windowFlags() & Qt::WindowMinimizeButtonHint);
        // The viewer exists from the start, merely hidden, unlike the protocol window, which is
        // held back until it is needed.
        QVERIFY(m_windows->viewer && !m_windows->viewer->isVisible());
        // The protocol window and its save dialog are made when first reached.
        const QWidgetList made = QApplication::allWidgets();
        QVERIFY(std::none_of(made.begin(), made.end(), [](QWidget *widget) {
            return dynamic_cast<plunge::TForm3 *>(widget) || qobject_cast<QFileDialog *>(widget);
        }));
        // The order of these two checks matters: the arrow in the second one reaches the window
        // and thereby makes it, after which IsCreated() could no longer be false. The list of all
        // widgets is taken earlier for the same reason.
        QVERIFY(!m_windows->protocolWindow.IsCreated());
        QVERIFY(!m_windows->protocolWindow->isVisible());

        QCOMPARE(Control<QComboBox>("ComboBox1")->currentText(),
                 QStringLiteral("Прямозубое колесо"));
        QVERIFY(Control<QComboBox>("cbPZ")->isVisible());
        QVERIFY(!Control<QComboBox>("cbKZ")->isVisible());
        QCOMPARE(Control<QComboBox>("cbPZ")->currentText(), QStringLiteral("1"));
        QCOMPARE(Control<QComboBox>("cbKZ")->currentText(), QStringLiteral("1"));
        QCOMPARE(Control<QComboBox>("cbKZ")->count(), 16);
        QCOMPARE(Control<QLineEdit>("edt3")->text(), QStringLiteral("0"));
        QVERIFY(!Control<QLineEdit>("edt3")->isEnabled());
        QCOMPARE(Control<QLabel>("Label13")->text(), QStringLiteral("---"));
        QVERIFY(!Control<QPushButton>("BitBtn3")->isEnabled());
        for (const auto &[name, text] : kWorkedExample) {
            if (name != "edt3")
                QVERIFY2(Control<QLineEdit>(name.toLatin1())->text().isEmpty(), qPrintable(name));
        }
        auto *title = Control<QLabel>("lbl10");
        QCOMPARE(title->font().family(), QStringLiteral("Times New Roman"));
        // pixelSize() is -1 for a font whose size was set in points, so this also checks that the
        // title is sized in pixels.
        QVERIFY(title->font().bold() && title->font().pixelSize() == 16);
        QCOMPARE(title->palette().color(title->foregroundRole()), QColor(Qt::blue));
        auto *hint = Control<QLabel>("lbl3");
        // The palette colour alone would prove little: a child label paints its background only
        // with autoFillBackground on, and without it the grey compared below would not be seen.
        QVERIFY(hint->autoFillBackground());
        QCOMPARE(hint->palette().color(hint->backgroundRole()), QColor(0xC0, 0xC0, 0xC0));
        // The names have no folder, so the pictures are looked for in the working folder. The
        // picture tests save their files under exactly these names, and the default names here
        // must change together with them.
        QCOMPARE(Form().Pictures().spurScheme, QStringLiteral("Прямозубые.jpg"));
        QCOMPARE(Form().Pictures().helicalScheme, QStringLiteral("Косозубые.jpg"));
        QCOMPARE(Form().Pictures().variants, QStringLiteral("Варианты.jpg"));
    }

    void everyFieldIsNamedByItsLabel()
    {
        for (const auto &[name, text] : kWorkedExample) {
            QWidget *field = Control<QWidget>(name.toLatin1());
            QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(name));
            const auto labels = Form().findChildren<QLabel *>();
            // The link is searched from the labels' side because QLabel holds the buddy pointer
            // and the field itself has no way back to its label.
            const bool hasBuddy = std::any_of(labels.begin(), labels.end(),
                                              [&](QLabel *l) { return l->buddy() == field; });
            QVERIFY2(hasBuddy, qPrintable(name));
        }
        // The result label is read out as its value.
        QVERIFY(Control<QLabel>("Label13")->accessibleName().isEmpty());
    }

    // A screen reader gets each list's label and its current item, the
    // variant list of the wheel kind shown.
    void listsAreReadByTheirLabels()
    {
        QString why;
        QVERIFY2(test_support::ListReadsLabelAndItem(*Form().ComboBox1, *Form().lbl1, &why),
                 qPrintable(why));
        for (int kind : {0, 1}) {
            Form().ComboBox1->setCurrentIndex(kind);
            // Both variant lists share the one label lbl8, so the reading is asked for again after
            // each switch, and of the list that is visible at the time.
            QComboBox &variants = kind == 0 ? *Form().cbPZ : *Form().cbKZ;
            QVERIFY2(test_support::ListReadsLabelAndItem(variants, *Form().lbl8, &why),
                     qPrintable(why));
        }
    }

    void tabFollowsTheFormsOrder()
    {
        // Keyboard focus exists only in the active window. Without this
        // QApplication::focusWidget() could be null and the key presses below would have no
        // target.
        TAVREL_ACTIVATE(Form());
        Control<QWidget>("ComboBox1")->setFocus(Qt::TabFocusReason);
        // The start, ComboBox1, stands last, so the 15 steps go once round the whole form and also
        // prove that the chain closes. With a spur wheel and no result, edt3 and BitBtn3 are
        // disabled and cbKZ is hidden, so Tab has to pass over them.
        const QStringList expected
            = {"edt2",  "edt4",  "edt6",  "Button1", "btn2",  "cbPZ",    "Edit1",    "Edit2",
               "Edit3", "Edit7", "Edit4", "Edit5",   "Edit6", "BitBtn2", "ComboBox1"};
        QStringList visited;
        for (int step = 0; step < expected.size(); ++step) {
            // The focused widget is read afresh at each step, so the next Tab goes out from
            // wherever the last one really landed, not from where the list expects it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, expected);
    }

    void switchingWheelTypeKeepsEachListsChoice()
    {
        // The choice is made while the spur list is visible, then the wheel type goes to helical
        // and back. 22 differs from the starting 1, so a list that was reset on the way would be
        // noticed.
        ChooseItem("cbPZ", "22");
        ChooseItem("ComboBox1", "Косозубое колесо");
        auto *angle = Control<QLineEdit>("edt3");
        QVERIFY(!Control<QComboBox>("cbPZ")->isVisible());
        QVERIFY(Control<QComboBox>("cbKZ")->isVisible());
        QVERIFY(angle->isEnabled());
        QCOMPARE(angle->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(angle->text(), QStringLiteral("0"));
        TAVREL_TYPE(Form(), "edt3", "20");
        ChooseItem("cbKZ", "7");

        ChooseItem("ComboBox1", "Прямозубое колесо");
        // The 20 typed for the helical wheel is dropped on the switch to spur, and the check after
        // the last switch shows that it does not come back either: the variant lists remember, the
        // angle does not.
        QCOMPARE(angle->text(), QStringLiteral("0"));
        QVERIFY(!angle->isEnabled());
        // The locked angle field takes the colour of the form's buttons as its background and
        // turns white again when enabled. Compared with the palette and not a fixed grey, the
        // check holds under different themes.
        QCOMPARE(angle->palette().color(QPalette::Base), Form().palette().color(QPalette::Button));
        QVERIFY(Control<QComboBox>("cbPZ")->isVisible());
        QCOMPARE(Control<QComboBox>("cbPZ")->currentText(), QStringLiteral("22"));

        ChooseItem("ComboBox1", "Косозубое колесо");
        QCOMPARE(Control<QComboBox>("cbKZ")->currentText(), QStringLiteral("7"));
        QCOMPARE(angle->text(), QStringLiteral("0"));
    }

    void workedExampleGivesTheLabelAndTheProtocol_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << false;
        QTest::newRow("Enter in a field") << true;
    }

    void workedExampleGivesTheLabelAndTheProtocol()
    {
        // Enter pressed in Edit3, a field in the middle of the form, must start the same run as a
        // click on BitBtn2, so all the checks below are shared by both rows.
        QFETCH(bool, byEnter);
        EnterWorkedExample();
        if (byEnter)
            QTest::keyClick(Control<QLineEdit>("Edit3"), Qt::Key_Return);
        else
            TAVREL_CLICK(Form(), "BitBtn2");

        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
        QVERIFY(Control<QPushButton>("BitBtn3")->isEnabled());

        QList<QByteArray> lines;
        QString why;
        QVERIFY2(test_support::CrLfLines(FileBytes("protokol.txt"), &lines, &why), qPrintable(why));
        // Indices below count from 0: lines[3] is the protocol's fourth line. A line added to or
        // taken from the protocol shifts the numbers here and in the viewing test, as well as the
        // line counts of the runs that break off.
        QCOMPARE(lines.size(), 31);
        QCOMPARE(Utf8(lines[3]), QStringLiteral("Вид обрабатываемого колеса: Косозубое колесо"));
        QCOMPARE(Utf8(lines[4]), QStringLiteral("Номер варианта: 2"));
        // The protocol writes its numbers with a point whatever the locale, whereas the label uses
        // the locale's separator. That is why no test_locale::Local() stands around these texts.
        QCOMPARE(Utf8(lines[6]), QStringLiteral("Угол наклона зубьев B: 20.0 градус"));
        QCOMPARE(Utf8(lines[13]), QStringLiteral("зубьев ЧМФ tau: 0.20"));
        QCOMPARE(
            Utf8(lines[26]),
            QStringLiteral("Диаметр делительного цилиндра ЧМФ в расчётном сечении dt0: 88.2 мм"));
        QCOMPARE(Utf8(lines[29]), QStringLiteral("Величина врезания dvr: 5.146 мм"));
    }

    void runMessagesEndTheRun_data()
    {
        QTest::addColumn<FieldTexts>("changes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("protocolLines"); // -1: the earlier protocol is untouched

        const QString badData = QStringLiteral("Ошибка в исходных данных!");
        const QString noGashes = QStringLiteral("Число стружечных канавок не должно равняться 0!");
        // The text is a well-formed number with the locale's own separator and is refused all the
        // same, because the module must be a whole number.
        QTest::newRow("module not a number")
            << FieldTexts {{"edt4", test_locale::Local("4,5")}} << QStringList {badData} << -1;
        QTest::newRow("empty diameter")
            << FieldTexts {{"Edit1", ""}} << QStringList {badData} << -1;
        QTest::newRow("no gashes") << FieldTexts {{"Edit2", "0"}} << QStringList {noGashes} << -1;
        // A negative count gets the same message as 0, although its words speak only of 0.
        QTest::newRow("negative gashes")
            << FieldTexts {{"Edit2", "-3"}} << QStringList {noGashes} << -1;
        // The hob is picked to cancel out: diameter 10, module 1, ha1 1 and ca1 4 give 10 − 2 · 1
        // · (1 + 4) = 0. The angle a0 of 0 makes K' zero as well, so it cannot shift the diameter
        // away from 0.
        QTest::newRow("pitch diameter 0")
            << FieldTexts {{"Edit1", "10"},
                           {"edt4", "1"},
                           {"Edit5", "1"},
                           {"Edit6", "4"},
                           {"Edit3", "0"}}
            << QStringList {QStringLiteral(
                   "Расчет невыполним: диаметр делительного цилиндра равен 0!")}
            << -1;
        // The teeth and the feed fail later than the other fields. By then the earlier protocol
        // has been replaced, which leaves 3 lines, and a second message about the Los calculation
        // follows the first.
        QTest::newRow("teeth not a number")
            << FieldTexts {{"edt2", "40 "}}
            << QStringList {badData, QStringLiteral("Ошибка при выполнении расчета Los!")} << 3;
        QTest::newRow("feed with the other separator")
            << FieldTexts {{"edt6", "2" + test_locale::OtherPoint() + "5"}}
            << QStringList {badData, QStringLiteral("Ошибка при выполнении расчета Los!")} << 3;
        // m·i = 120 beyond dt0: the protocol up to the echo of the hob data.
        QTest::newRow("arcsine without value")
            << FieldTexts {{"Edit7", "30"}}
            << QStringList {QStringLiteral(
                   "Ошибка вычислений с плавающей точкой при расчёте угла подъёма винтовой "
                   "линии wt (arcsin (m · i / dt0)): недопустимая операция (значение не "
                   "определено).")}
            << 19;
    }

    // Each ends the run with its own message, which the help quotes as it is
    // shown; the label keeps the earlier result and the protocol button stays off.
    void runMessagesEndTheRun()
    {
        // A good run comes first so that there is something to lose: the result 5,146, a complete
        // protocol and an enabled protocol button. Without it an untouched label could not be told
        // from one that was cleared.
        QFETCH(FieldTexts, changes);
        QFETCH(QStringList, messages);
        QFETCH(int, protocolLines);
        RunWorkedExample();
        const QByteArray earlier = FileBytes("protokol.txt");

        for (const auto &[name, text] : changes) {
            // An empty text has no keys to type, so the field is cleared directly.
            if (text.isEmpty())
                Control<QLineEdit>(name.toLatin1())->clear();
            else
                TAVREL_TYPE(Form(), name.toLatin1().constData(), text);
        }
        TAVREL_CLICK(Form(), "BitBtn2");

        QCOMPARE(Fixture().Messages(), messages);
        const QString help = test_support::HelpWords(plunge::HelpText());
        // Ties the help to the messages: the exact text has to stand in the help between « and ».
        // Whoever rewords a message of a run must reword the help with it.
        for (const QString &message : messages)
            QVERIFY2(help.contains(u'«' + message + u'»'), qPrintable(message));
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
        // The good run had enabled the button, so the failed one must have switched it off, even
        // in the rows where the earlier protocol is still whole on disk.
        QVERIFY(!Control<QPushButton>("BitBtn3")->isEnabled());
        if (protocolLines < 0) {
            // Compared byte for byte: in these rows the run must stop before it opens the protocol
            // for writing, since even an opened and truncated file would differ.
            QCOMPARE(FileBytes("protokol.txt"), earlier);
        } else {
            QList<QByteArray> lines;
            QString why;
            QVERIFY2(test_support::CrLfLines(FileBytes("protokol.txt"), &lines, &why),
                     qPrintable(why));
            QCOMPARE(lines.size(), protocolLines);
        }
    }

    void theFieldThatFailedIsFocusedAndSelected_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focused");

        const QString badData = QStringLiteral("Ошибка в исходных данных!");
        // Only edt2 and edt6 get this pair of messages. The focus must still go to the field that
        // failed after the second box has been closed, not merely after the first.
        const QStringList inLos = {badData, QStringLiteral("Ошибка при выполнении расчета Los!")};
        const QString other = test_locale::OtherPoint();
        // The second character is the capital letter O, not a zero, so the text looks like a
        // number but is none.
        QTest::newRow("Z, a letter") << "edt2"
                                     << "4O" << inLos << "edt2";
        QTest::newRow("B, the other separator")
            << "edt3"
            << "20" + other + "5" << QStringList {badData} << "edt3";
        QTest::newRow("m, a fraction")
            << "edt4" << test_locale::Local("2,5") << QStringList {badData} << "edt4";
        QTest::newRow("S, a unit after it") << "edt6"
                                            << "2 mm" << inLos << "edt6";
        // Blanks are not trimmed: "100 " is refused although 100 itself is the worked example's
        // value.
        QTest::newRow("da0, a trailing blank") << "Edit1"
                                               << "100 " << QStringList {badData} << "Edit1";
        QTest::newRow("z0, empty") << "Edit2"
                                   << "" << QStringList {badData} << "Edit2";
        QTest::newRow("a0, a unit after it") << "Edit3"
                                             << "10 grad" << QStringList {badData} << "Edit3";
        // Digits only, but 99999999999 is far above 2147483647, the greatest 32-bit integer, so
        // the text fails by its size and not its form.
        QTest::newRow("i, huge") << "Edit7"
                                 << "99999999999" << QStringList {badData} << "Edit7";
        QTest::newRow("tau, the other separator")
            << "Edit4"
            << "0" + other + "2" << QStringList {badData} << "Edit4";
        QTest::newRow("ha1, a word") << "Edit5"
                                     << "one" << QStringList {badData} << "Edit5";
        QTest::newRow("ca1, two separators")
            << "Edit6" << test_locale::Local("0,,25") << QStringList {badData} << "Edit6";
        // A check of the run's own is no field's fault: the focus stays.
        QTest::newRow("z0 = 0") << "Edit2"
                                << "0"
                                << QStringList {QStringLiteral(
                                       "Число стружечных канавок не должно равняться 0!")}
                                << "BitBtn2";
    }

    // Once the message boxes are closed, the field whose text failed has the
    // focus with its text selected, so typing replaces it.
    void theFieldThatFailedIsFocusedAndSelected()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, focused);
        // Starting from the complete example leaves exactly one thing wrong, the text put in
        // afterwards, so the message and the focus can be due only to that field.
        EnterWorkedExample();
        // The helper returns an empty string when all is as expected and a description of the
        // fault otherwise. Comparing with QString() instead of checking a bool puts that
        // description into the test's output. The other helpers named ...Fault are used in the
        // same way.
        QCOMPARE(test_support::FailedFieldFault(Fixture(), Form(), field, text, "BitBtn2", messages,
                                                focused),
                 QString());
    }

    void keypadDecimalKeyTypesTheLocalesSeparator_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        // The eleven fields of the example give a row each for the point, and the two fields below
        // add the comma, 13 rows in all. Whole-number fields are included, since the key is
        // translated regardless of what the field accepts at the run.
        for (const auto &[name, text] : kWorkedExample)
            QTest::newRow(qPrintable(name + ", keypad point")) << name << int(Qt::Key_Period);
        for (const char *name : {"edt6", "Edit4"})
            QTest::newRow(qPrintable(QString::fromLatin1(name) + ", keypad comma"))
                << QString::fromLatin1(name) << int(Qt::Key_Comma);
    }

    // Whatever the layout makes of the keypad's decimal key, a point or a
    // comma, every number field gets the locale's separator; the main
    // keyboard's point stays a point.
    void keypadDecimalKeyTypesTheLocalesSeparator()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        // With a spur wheel edt3 is disabled and would take no keys, so its row needs the helical
        // one.
        ChooseItem("ComboBox1", "Косозубое колесо");
        auto *edit = Control<QLineEdit>(field.toLatin1());
        edit->setFocus();
        edit->clear();
        // The text grows key by key. With a comma locale it is "0", then "0," from the keypad's
        // decimal key, then "0,2". The digit also carries the keypad modifier, which shows that
        // only the decimal key is translated.
        QTest::keyClick(edit, Qt::Key_0);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeypadModifier);
        QTest::keyClick(edit, Qt::Key_2, Qt::KeypadModifier);
        QCOMPARE(edit->text(), "0" + test_locale::Point() + "2");
        // The same key code without the keypad modifier must pass through as it is: a comma locale
        // ends with "0,2.", a point locale with "0.2.". The modifier alone tells the two keys
        // apart.
        QTest::keyClick(edit, Qt::Key_Period);
        QCOMPARE(edit->text(), "0" + test_locale::Point() + "2.");
    }

    // The worked example with its fractions typed on the keypad.
    void aFractionTypedOnTheKeypadIsRead()
    {
        EnterWorkedExample();
        // These are the example's only two values with a fraction. Typed in anew they are again
        // 0,2 and 0,25, so the result must be the same 5,146.
        for (const char *name : {"Edit4", "Edit6"}) {
            auto *edit = Control<QLineEdit>(name);
            edit->clear();
            QTest::keyClicks(edit, "0");
            QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClicks(edit, name == QLatin1String("Edit4") ? "2" : "25");
        }
        TAVREL_CLICK(Form(), "BitBtn2");
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
    }

    // |m - i| beyond dt0 leaves the arcsine without a value: the general error
    // report ends the click and the window goes on working.
    void anErrorOfTheRunIsReportedAndTheWindowGoesOn()
    {
        RunWorkedExample();
        // The module is 4, so |4 − (−100)| = 104, above the 88.2 that the worked example's
        // protocol gives for dt0.
        TAVREL_TYPE(Form(), "Edit7", "-100");
        TAVREL_CLICK(Form(), "BitBtn2");
        QCOMPARE(Fixture().Messages().size(), 1);
        QVERIFY(!Fixture().Messages().front().isEmpty());
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
        QVERIFY(!Control<QPushButton>("BitBtn3")->isEnabled());

        TAVREL_TYPE(Form(), "Edit7", "1");
        TAVREL_CLICK(Form(), "BitBtn2");
        // Messages() keeps every message of the test, so a size still at 1 means that the second,
        // good run added none.
        QCOMPARE(Fixture().Messages().size(), 1);
        QVERIFY(Control<QPushButton>("BitBtn3")->isEnabled());
    }

    void pictureButtonsWithoutTheirFiles_data()
    {
        QTest::addColumn<QString>("wheelType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // Both scheme rows expect this one text. What tells the spur scheme from the helical one
        // is the viewer's caption, checked separately.
        const QString noScheme = QStringLiteral("Нет файла со схемой!\r") + kHowToSetPictures;
        QTest::newRow("variants") << "Прямозубое колесо"
                                  << "Button1"
                                  << "Варианты"
                                  << QStringLiteral("Нет файла с вариантами!\r")
                + kHowToSetPictures;
        QTest::newRow("spur scheme") << "Прямозубое колесо"
                                     << "btn2"
                                     << "Прямозубое колесо" << noScheme;
        QTest::newRow("helical scheme") << "Косозубое колесо"
                                        << "btn2"
                                        << "Косозубое колесо" << noScheme;
    }

    void pictureButtonsWithoutTheirFiles()
    {
        QFETCH(QString, wheelType);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        ChooseItem("ComboBox1", wheelType);
        TAVREL_CLICK(Form(), button.toLatin1().constData());
        QCOMPARE(Fixture().Messages(), QStringList {message});
        // The caption is set before the picture is known to be missing, so it changes even though
        // the viewer stays hidden.
        QCOMPARE(m_windows->viewer->windowTitle(), caption);
        QVERIFY(!m_windows->viewer->isVisible());
    }

    // A picture that is there but cannot be shown keeps the two lines of a
    // missing one and names the file with the reason on a third.
    void pictureButtonsWithDamagedFiles_data()
    {
        QTest::addColumn<QString>("wheelType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString noScheme = QStringLiteral("Нет файла со схемой!\r") + kHowToSetPictures;
        QTest::newRow("variants") << "Прямозубое колесо"
                                  << "Button1"
                                  << "Варианты.jpg"
                                  << QStringLiteral("Нет файла с вариантами!\r")
                + kHowToSetPictures;
        QTest::newRow("spur scheme") << "Прямозубое колесо"
                                     << "btn2"
                                     << "Прямозубые.jpg" << noScheme;
        QTest::newRow("helical scheme") << "Косозубое колесо"
                                        << "btn2"
                                        << "Косозубые.jpg" << noScheme;
    }

    void pictureButtonsWithDamagedFiles()
    {
        QFETCH(QString, wheelType);
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Puts the damaged file in place under the name the program looks for and returns the
        // reason expected for it. An empty reason would leave the expected message without its
        // third line, hence the check that follows.
        const QString refusal = test_support::PutDamagedPicture(file);
        QVERIFY(!refusal.isEmpty());
        ChooseItem("ComboBox1", wheelType);
        TAVREL_CLICK(Form(), button.toLatin1().constData());
        QCOMPARE(Fixture().Messages(), QStringList {message + u'\r' + refusal});
        QVERIFY(!m_windows->viewer->isVisible());
    }

    // Return and keypad Enter press the focused button, as Space does.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("message");
        const QString noScheme = QStringLiteral("Нет файла со схемой!\r") + kHowToSetPictures;
        const QString noVariants = QStringLiteral("Нет файла с вариантами!\r") + kHowToSetPictures;
        QTest::newRow("variants, Return")
            << "Button1" << int(Qt::Key_Return) << int(Qt::NoModifier) << noVariants;
        QTest::newRow("scheme, Return")
            << "btn2" << int(Qt::Key_Return) << int(Qt::NoModifier) << noScheme;
        // The keypad's Enter is a key of its own, Key_Enter with the keypad modifier, not a
        // variant of Key_Return, so a handler for one does not cover the other.
        QTest::newRow("scheme, keypad Enter")
            << "btn2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << noScheme;
        // An empty message stands for no message at all: with Ctrl held the button must not react.
        QTest::newRow("scheme, Ctrl+Return does not press")
            << "btn2" << int(Qt::Key_Return) << int(Qt::ControlModifier) << QString();
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, message);
        TAVREL_ACTIVATE(Form());
        Control<QWidget>(button.toLatin1())->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget()->objectName(), button);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // With no pictures in the working folder, the missing-file message is the sign that the
        // button was pressed, and its absence the sign that it was not.
        QCOMPARE(Fixture().Messages(), message.isEmpty() ? QStringList() : QStringList {message});
        QVERIFY(!m_windows->viewer->isVisible());
    }

    void pictureButtonsShowTheViewer_data()
    {
        QTest::addColumn<QString>("wheelType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        // The variants are asked for with a helical wheel here and with a spur one in the tables
        // above: their picture does not depend on the wheel type, while btn2 chooses its file by
        // it.
        QTest::newRow("variants") << "Косозубое колесо"
                                  << "Button1"
                                  << "Варианты.jpg"
                                  << "Варианты";
        QTest::newRow("spur scheme") << "Прямозубое колесо"
                                     << "btn2"
                                     << "Прямозубые.jpg"
                                     << "Прямозубое колесо";
        QTest::newRow("helical scheme") << "Косозубое колесо"
                                        << "btn2"
                                        << "Косозубые.jpg"
                                        << "Косозубое колесо";
    }

    void pictureButtonsShowTheViewer()
    {
        QFETCH(QString, wheelType);
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(file, "JPEG"));
        ChooseItem("ComboBox1", wheelType);

        QString shownCaption;
        QWidget *shown = nullptr;
        // The handler has to be in place before the click. The viewer is modal, so the click does
        // not return until the viewer is closed, and only the handler can close it.
        Fixture().Modals().Expect([&](QWidget &modal) {
            shown = &modal;
            shownCaption = modal.windowTitle();
            modal.close();
        });
        TAVREL_CLICK(Form(), button.toLatin1().constData());
        QCOMPARE(Fixture().Messages(), QStringList());
        // Compared by address, which shows that the window made at start-up is used again and no
        // second viewer is created.
        QCOMPARE(shown, static_cast<QWidget *>(m_windows->viewer.get()));
        QCOMPARE(shownCaption, caption);
    }

    void protocolButtonShowsTheLastProtocol()
    {
        RunWorkedExample();
        QStringList shownLines;
        Fixture().Modals().Expect([&](QWidget &modal) {
            auto *memo = modal.findChild<QPlainTextEdit *>("Memo1");
            // Without the memo the list stays empty, and the count of 31 fails after the window
            // has closed, instead of a null pointer being used inside the handler.
            shownLines = memo ? memo->toPlainText().split('\n') : QStringList();
            QString why;
            // The window is meant to close by its own button. If that click fails, it is closed
            // directly after the warning, because a modal window left open would keep the click on
            // BitBtn3 from ever returning.
            if (!test_support::ClickButton(modal, "ToolButton3", &why)) {
                qWarning("%s", qPrintable(why));
                modal.close();
            }
        });
        TAVREL_CLICK(Form(), "BitBtn3");
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(!m_windows->protocolWindow->isVisible());
        QCOMPARE(shownLines.size(), 31);
        QCOMPARE(shownLines[29], QStringLiteral("Величина врезания dvr: 5.146 мм"));

        // The next protocol replaces the whole text.
        TAVREL_TYPE(Form(), "Edit3", "0");
        TAVREL_CLICK(Form(), "BitBtn2");
        Fixture().Modals().Expect([&](QWidget &modal) {
            shownLines = modal.findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n');
            modal.close();
        });
        TAVREL_CLICK(Form(), "BitBtn3");
        // Still 31 lines and not 62: the second protocol took the first one's place in the memo.
        // The K' of 0.0 below comes from the new angle 0, so the text is not the old one either.
        QCOMPARE(shownLines.size(), 31);
        QCOMPARE(shownLines[24], QStringLiteral("K': 0.0 мм"));
    }

    // The help tells what is computed, each field with its unit, the files and
    // the working folder, the keys, and why the results differ from the older
    // programs'.
    void helpHasItsSections()
    {
        // Each entry pairs a heading with words sought in the help. Most field symbols carry their
        // comma, so a bare letter somewhere in the text is not enough. The arcsine message is
        // given by its beginning only, without quotation marks.
        const QList<test_support::HelpSection> sections = {
            {"Что вычисляет программа", {"dvr", "Los", "K'", "dt0", "wt"}},
            {"Поля",
             {"Z,", "B,", "m,", "S,", "da0,", "z0,", "a0,", "i,", "tau,", "ha1,", "ca1,", "шт.",
              "градус", "мм", "мм/об", "−S", "+S", "Номер варианта", "Вид обрабатываемого колеса"}},
            // Every message of a run, by its own words.
            {"Сообщения",
             {"«Ошибка в исходных данных!»", "«Ошибка при выполнении расчета Los!»",
              "«Число стружечных канавок не должно равняться 0!»",
              "«Расчет невыполним: диаметр делительного цилиндра равен 0!»",
              "Ошибка вычислений с плавающей точкой при расчёте угла подъёма"}},
            {"Файлы",
             {"protokol.txt", test_support::kMenuFolderInHelp, "текущей папке", "Прямозубые.jpg",
              "Косозубые.jpg", "Варианты.jpg", "Windows-1251"}},
            {"Клавиши", {"Tab", "Enter", "F1", "Esc", "Ctrl+S", "Ctrl+P", "цифровой клавиатуре"}},
            {"Отличия от прежних программ", {"m·i", "m − i", "K", "4.5"}},
        };
        // A heading or word changed in the help has to be changed in this table as well; the fault
        // text then says what was not found.
        QCOMPARE(test_support::HelpSectionsFault(plunge::HelpText(), sections), QString());
    }

    // The worked example run, the program started again: the form is as
    // designed, and its menu puts back every text and choice of that run.
    void lastRunsInputsComeBackAfterARestart()
    {
        // The spur list is hidden during the helical run that follows. Giving it 33 beforehand
        // shows that the choice in the list not in use is saved and put back too.
        ChooseItem("cbPZ", "33");
        RunWorkedExample();
        Restart();
        QCOMPARE(Fixture().Messages(), QStringList());
        // The saved inputs must not come in by themselves: until the menu item is used the
        // restarted form looks like a first start.
        ExpectDesignedInputs();
        TAVREL_MENU(Form(), "FillLastInputs");
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(Control<QComboBox>("ComboBox1")->currentText(),
                 QStringLiteral("Косозубое колесо"));
        QVERIFY(Control<QComboBox>("cbKZ")->isVisible());
        QCOMPARE(Control<QComboBox>("cbKZ")->currentText(), QStringLiteral("2"));
        QCOMPARE(Control<QComboBox>("cbPZ")->currentText(), QStringLiteral("33"));
        // The loop includes edt3, which must read 20. Changing the wheel type sets the angle to 0,
        // so the texts can stand only if they are put in after the type.
        for (const auto &[name, text] : kWorkedExample)
            QCOMPARE(Control<QLineEdit>(name.toLatin1())->text(), test_locale::Local(text));
        // Nothing is calculated until asked.
        QCOMPARE(Control<QLabel>("Label13")->text(), QStringLiteral("---"));
        QVERIFY(!Control<QPushButton>("BitBtn3")->isEnabled());
        TAVREL_CLICK(Form(), "BitBtn2");
        QCOMPARE(Control<QLabel>("Label13")->text(), test_locale::Local("5,146"));
    }

    // Only a calculation that gives a result is kept.
    void aFailedRunKeepsNoInputs()
    {
        // The example is only typed in, not run: a successful run would write the file whose
        // absence is checked at the end.
        EnterWorkedExample();
        TAVREL_TYPE(Form(), "Edit2", QStringLiteral("0"));
        TAVREL_CLICK(Form(), "BitBtn2");
        QCOMPARE(Fixture().Messages(),
                 QStringList {QStringLiteral("Число стружечных канавок не должно равняться 0!")});
        QVERIFY(!QFile::exists(plunge::kLastInputsFileName));
    }

    // A damaged file of the last inputs does not touch the start; asked for,
    // it is refused in one message and the form stays as it is.
    void aDamagedInputsFileLeavesTheStartAsDesigned()
    {
        // The program is closed first so that the damaged file is already there when it starts,
        // which is the moment under test.
        CloseWindows();
        // The JSON breaks off before its closing brace, although the pair for edt2 can still be
        // read. The last check of the test shows that even this 40 is not put in: the file is
        // taken whole or not at all.
        QVERIFY(test_support::WriteFileBytes(plunge::kLastInputsFileName, "{\"edt2\": \"40\""));
        StartWindows();
        QCOMPARE(Fixture().Messages(), QStringList());
        ExpectDesignedInputs();
        TAVREL_MENU(Form(), "FillLastInputs");
        QCOMPARE(Fixture().Messages(),
                 QStringList {QStringLiteral("Данные прошлого расчёта не подставлены: файл "
                                             "«tavrel2-last-run.json» повреждён.")});
        ExpectDesignedInputs();
    }

    // The form's menu beside its designed controls: the last inputs, the help
    // as F1 shows it, and the program's version, licence and folder.
    void formMenuOffersHelpAndAbout()
    {
        // The first fragment ends just before the version number, so a new release does not break
        // the test.
        QCOMPARE(test_support::FormMenuFault(
                     Fixture(), Form(), plunge::HelpTitle(),
                     {QStringLiteral("«Расчёт величины врезания» (tavrel2), версия "),
                      QStringLiteral("GNU General Public License версии 2"),
                      QStringLiteral("protokol.txt, tavrel2-last-run.json")}),
                 QString());
    }

    void f1ShowsTheHelpInEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "main";
        QTest::newRow("viewer") << "viewer";
        QTest::newRow("protocol window") << "protocol";
    }

    // F1 shows the help, made on first use, over the window it was pressed in;
    // the text is read-only and scrolls, and Esc closes it.
    void f1ShowsTheHelpInEveryWindow()
    {
        QFETCH(QString, window);
        // Must come before F1 is pressed, because the first press makes the window. Together with
        // the check at the end it shows that the press, not the start-up, created it.
        QVERIFY(!m_windows->helpWindow.IsCreated());
        test_support::ShownHelp help;
        QString pressedIn;
        if (window == "main") {
            Fixture().Modals().Expect(test_support::ReadHelpWindow(&help));
            test_support::PressF1(Form());
            pressedIn = Form().objectName();
        } else if (window == "viewer") {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save("Варианты.jpg", "JPEG"));
            // Two handlers, taken in the order in which the windows open. The first meets the
            // viewer and presses F1 in it, which opens the help on top while the viewer is still
            // modal; the second reads that help. Swapped, they would each meet the wrong window.
            Fixture().Modals().Expect(test_support::PressF1InModal(&pressedIn));
            Fixture().Modals().Expect(test_support::ReadHelpWindow(&help));
            TAVREL_CLICK(Form(), "Button1");
        } else {
            // The protocol button is disabled until a run has given a result, so this window can
            // be reached only after one.
            RunWorkedExample();
            Fixture().Modals().Expect(test_support::PressF1InModal(&pressedIn));
            Fixture().Modals().Expect(test_support::ReadHelpWindow(&help));
            TAVREL_CLICK(Form(), "BitBtn3");
        }
        QCOMPARE(pressedIn,
                 window == "main"         ? QStringLiteral("Form1")
                     : window == "viewer" ? QStringLiteral("Form2")
                                          : QStringLiteral("Form3"));
        QCOMPARE(test_support::ShownHelpFault(help, plunge::HelpTitle()), QString());
        QVERIFY(m_windows->helpWindow.IsCreated());
        QCOMPARE(Fixture().Messages(), QStringList());
    }

    void protocolThatCannotBeReadIsReported_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed") << ""
                                 << "нет такого файла или папки";
        QTest::newRow("a directory") << "directory"
                                     << "это папка";
#ifndef _WIN32
        QTest::newRow("a FIFO") << "FIFO"
                                << "это не обычный файл";
#endif
    }

    // The protocol replaced after the run: a message, and no waiting on a FIFO.
    void protocolThatCannotBeReadIsReported()
    {
        QFETCH(QString, replacement);
        QFETCH(QString, reason);
        RunWorkedExample();
        // The name has to be free first, as neither mkdir nor mkfifo replaces an existing file. In
        // the "removed" row this step is all there is. The button stays enabled from the run, so
        // it can still be clicked.
        QVERIFY(QFile::remove("protokol.txt"));
        if (replacement == "directory")
            QVERIFY(QDir().mkdir("protokol.txt"));
#ifndef _WIN32
        // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
        // does here. A program that opened it without looking at its kind would hang in the click
        // below, not fail a comparison.
        if (replacement == "FIFO")
            QCOMPARE(::mkfifo("protokol.txt", 0644), 0);
#endif
        TAVREL_CLICK(Form(), "BitBtn3");
        QCOMPARE(Fixture().Messages(),
                 QStringList {
                     QStringLiteral("Не удалось прочитать файл «protokol.txt»: %1.").arg(reason)});
        QVERIFY(!m_windows->protocolWindow->isVisible());
        // The memo still holds its designed text, its own name, so a failed read neither clears it
        // nor leaves half a protocol in it.
        QCOMPARE(m_windows->protocolWindow->Memo1->toPlainText(), QStringLiteral("Memo1"));
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so moc's output for it has to be included
// here, after the class definition; without it the slots have no meta-object and the program does
// not link.
TAVREL_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
