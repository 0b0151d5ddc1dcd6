// The Los calculator's main window driven as a user drives it: layout and
// start state, wheel kind switching, the calculation, the scheme picture.
#include "desktop/dialogs.h"
#include "desktop/error_report.h"
#include "los/Unit1.h"
#include "los/help_text.h"
#include "los/picture_dialog.h"
#include "start_program.h"
#include "support/damaged_picture.h"
#include "support/failed_field.h"
#include "support/file_bytes.h"
#include "support/file_dialog_texts.h"
#include "support/help_window_check.h"
#include "support/list_reading.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"
#include "viewer/view.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using los::TForm1;

namespace {

// Compared with the recorded messages as a whole string, so one changed character in the program's
// wording fails the tests. The same text is expected whichever field was refused; which field it
// was shows in the focus, not in the message.
const QString kBadInput = QStringLiteral("Ошибка в исходных данных!");
// The carriage return splits the message into two lines and is part of the compared text.
// damagedSchemePictureIsNamed appends another one and the reason, which makes a third line.
const QString kNoScheme = QStringLiteral(
    "Нет файла со схемой!\rВоспользуйтесь кнопкой \"Выбор файла\" для его задания.");

// What the general error report shows when a row divides by Z = 0.
const QString kDivisionByZero
    = QStringLiteral("Ошибка вычислений с плавающей точкой при расчёте Los: деление на ноль.");

// Sets the wheel kind first and then picks the variant by its text in the list of that kind.
// Calling it for both kinds leaves the kind of the last call selected, while the other list keeps
// its choice.
void SelectVariant(TForm1 &form, int wheelKind, const QString &variant)
{
    form.ComboBox1->setCurrentIndex(wheelKind);
    QComboBox *list = wheelKind == 0 ? form.cbPZ : form.cbKZ;
    list->setCurrentIndex(list->findText(variant));
    // findText gives -1 for a variant the list lacks, which clears the selection, so this
    // comparison catches a mistyped row. A failed QCOMPARE returns from this helper alone: the
    // calling test is marked failed but runs on.
    QCOMPARE(list->currentText(), variant);
}

// Z, B, m, S typed into their fields; false with the reason when one fails.
bool TypeWheel(TForm1 &form, const QString &z, const QString &b, const QString &m, const QString &s,
               QString *why)
{
    using test_support::TypeInto;
    // The && chain stops at the first field that fails, so the reason in why belongs to that field
    // and the later ones are not typed.
    return TypeInto(form, "edt2", z, why) && TypeInto(form, "edt3", b, why)
        && TypeInto(form, "edt4", m, why) && TypeInto(form, "edt6", s, why);
}

// The page the window's controls lie on.
const QWidget &FormPage(const TForm1 &form)
{
    const auto *page = form.findChild<QWidget *>(QStringLiteral("FormPage"));
    // QTest::qFail records the failure without leaving the function, and a reference has to be
    // returned in any case. The form itself stands in, so the caller can finish without a null
    // dereference.
    if (!page)
        QTest::qFail("the window has no form page", __FILE__, __LINE__);
    return page ? *page : form;
}

// The inputs as the program starts: a spur wheel, the first variants, every
// field empty, no result.
void ExpectDesignedInputs(const TForm1 &form)
{
    // The checks leave this helper at the first mismatch, not the test that called it. The field
    // loop names the field at fault, since a bare "not empty" would not tell which of the four it
    // was.
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    QCOMPARE(form.cbPZ->currentIndex(), 0);
    QCOMPARE(form.cbKZ->currentIndex(), 0);
    QVERIFY(form.cbPZ->isVisible());
    for (const QLineEdit *field : {form.edt2, form.edt3, form.edt4, form.edt6})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(form.lbl9->text(), QStringLiteral("---"));
}

} // namespace

// Drives the real windows through key presses and clicks, then reads back labels, focus, files and
// recorded messages. Most tests follow one path: prepare files or queued answers, start the
// program, type the four wheel fields, press a button, compare. Files and answers have to be in
// place before the step that uses them, because a modal window holds the test inside the click
// until it closes. The recorded messages add up within a test, so an expected list also proves
// that earlier steps were silent.
class LosWindowTest : public test_support::WindowTest
{
    Q_OBJECT

public:
    LosWindowTest()
        : WindowTest(QStringLiteral("los-test"))
    { }

private slots:

    // Qt Test finds the private slots by name and runs them in the order declared here. A slot
    // ending in _data is not a test: it fills the table for the slot of the same name, which then
    // runs once for each row.
    void startsAsDesigned();
    void labelsFitBesideTheirControls();
    void controlsAreNamedForScreenReaders();
    void listsAreReadByTheirLabels();
    void wheelKindSwitchesTheVariantList();
    void calculationShowsLos_data();
    void calculationShowsLos();
    void enterInAnyFieldCalculates_data();
    void enterInAnyFieldCalculates();
    void badInputKeepsTheResult_data();
    void badInputKeepsTheResult();
    void theFieldThatFailedIsFocusedAndSelected_data();
    void theFieldThatFailedIsFocusedAndSelected();
    void keypadDecimalKeyTypesTheLocalesSeparator_data();
    void keypadDecimalKeyTypesTheLocalesSeparator();
    void divisionByZeroIsReported_data();
    void divisionByZeroIsReported();
    void missingSchemePictureIsReported_data();
    void missingSchemePictureIsReported();
    void damagedSchemePictureIsNamed_data();
    void damagedSchemePictureIsNamed();
    void schemePictureIsShownModally_data();
    void schemePictureIsShownModally();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void pictureListShowsWholeTexts();
    void eachPictureDialogIsReadByItsTitle();
    void lastRunsInputsComeBackAfterARestart();
    void aFailedRunKeepsNoInputs();
    void aDamagedInputsFileLeavesTheStartAsDesigned();
    void formMenuOffersHelpAndAbout();
    void helpHasItsSections();
    void f1ShowsTheHelpInEveryWindow_data();
    void f1ShowsTheHelpInEveryWindow();
};

void LosWindowTest::startsAsDesigned()
{
    // The form is a reference into what windows holds, so windows has to stay in scope for as long
    // as the form is used. The tests below follow the same pattern.
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QCOMPARE(form.windowTitle(), QStringLiteral("Расчёт величины врезания"));
    QCOMPARE(form.size(), QSize(568, 273));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which goes with
    // the absent maximize button checked below.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Расчет"));
    QVERIFY(windows->viewer);
    QVERIFY(!windows->viewer->isVisible());
    // The picture dialog is made when the files are first chosen.
    const QWidgetList made = QApplication::allWidgets();
    // Looks through all widgets of the application, not just the form's children, so a file dialog
    // made early under another parent would be found too.
    QVERIFY(std::none_of(made.begin(), made.end(), [](QWidget *widget) {
        return qobject_cast<QFileDialog *>(widget) != nullptr;
    }));
    // Asks the holder whether its dialog exists without going through it to the dialog, which
    // pictureListShowsWholeTexts does when it wants one.
    QVERIFY(!form.OpenPictureDialog1.IsCreated());

    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Прямозубое колесо"));
    QVERIFY(form.cbPZ->isVisible());
    QVERIFY(!form.cbKZ->isVisible());
    QCOMPARE(form.cbPZ->currentText(), QStringLiteral("1"));
    QCOMPARE(form.cbKZ->currentText(), QStringLiteral("1"));
    QCOMPARE(form.cbKZ->count(), 16);
    QCOMPARE(form.lbl9->text(), QStringLiteral("---"));
    QCOMPARE(form.btn1->text(), QStringLiteral("Произвести расчёт Los "));
    // The Tab walk below starts from this field, so the expected list begins with the one after
    // it.
    QCOMPARE(QApplication::focusWidget(), form.edt2);

    // Tab walks the fields first, then the buttons and lists.
    const QList<QWidget *> expected = {form.edt3, form.edt4,      form.edt6, form.btn1,
                                       form.btn2, form.ComboBox1, form.cbPZ, form.BitBtn1};
    // Each key goes to whichever widget has the focus at that moment, so one wrong step fails
    // there and does not shift the rest unnoticed. cbKZ is missing from the list because it is
    // hidden for a spur wheel, and Qt's Tab order passes over hidden widgets.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void LosWindowTest::labelsFitBesideTheirControls()
{
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    const QString title = form.lbl10->text();
    // A QLabel cuts off text wider than itself without any sign, so the width of the title in the
    // label's own font is measured against the label.
    QVERIFY2(form.lbl10->fontMetrics().horizontalAdvance(title) <= form.lbl10->width(),
             "the title is clipped");
    // The controls lie on the form's page, which fills the window.
    const QWidget &page = FormPage(form);
    // The label positions below are relative to the page. They say something about the window only
    // while the page has the window's size.
    QCOMPARE(page.size(), form.size());
    const QList<QLabel *> labels = page.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    const QList<QWidget *> controls = page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Guards against an empty search: with no labels found, the loop below would pass without
    // checking anything.
    QVERIFY(labels.size() > 10);
    for (QLabel *label : labels) {
        QVERIFY2(page.rect().contains(label->geometry()), qPrintable(label->objectName()));
        // The labels are widgets too and so appear in this list as well, which means that label
        // against label is checked along with label against control.
        for (QWidget *other : controls) {
            // Hidden widgets may share a place with visible ones, as a variant list that is not
            // shown could. A child that is a window of its own has its geometry in screen
            // coordinates, which cannot be compared with positions on the page.
            if (other == label || !other->isVisible() || other->isWindow())
                continue;
            QVERIFY2(!label->geometry().intersects(other->geometry()),
                     qPrintable(label->objectName() + " overlaps " + other->objectName()));
        }
    }
}

void LosWindowTest::controlsAreNamedForScreenReaders()
{
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    const QList<QWidget *> controls
        = FormPage(form).findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(controls.size() > 10);
    for (QWidget *control : controls) {
        // Labels are left out because they give names to other controls. Child windows are left
        // out because they are not controls of the page.
        if (control->isWindow() || qobject_cast<QLabel *>(control))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        // An edit field or a list has no caption of its own, so its name has to come from
        // elsewhere, such as a buddy label or an explicit accessible name. Without one a screen
        // reader would announce just the kind of control.
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
    // The buddy link is what lets Qt take the label's text as the field's accessible name. Two
    // pairs are compared directly, so that a name coming from the wrong label is noticed here.
    QCOMPARE(form.lbl2->buddy(), form.edt2);
    QCOMPARE(form.lbl6->buddy(), form.edt6);
    // The result label reads out its value, and can be selected and copied.
    QCOMPARE(QAccessible::queryAccessibleInterface(form.lbl9)->text(QAccessible::Name),
             QStringLiteral("---"));
    QVERIFY(form.lbl9->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(form.lbl9->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

// A screen reader gets each list's label and its current item, the variant
// list of the wheel kind shown.
void LosWindowTest::listsAreReadByTheirLabels()
{
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QString why;
    QVERIFY2(test_support::ListReadsLabelAndItem(*form.ComboBox1, *form.lbl1, &why),
             qPrintable(why));
    // Both variant lists are described by the same label, lbl8. The kind is switched before each
    // check so that the list being read is the one on the screen.
    for (int kind : {0, 1}) {
        form.ComboBox1->setCurrentIndex(kind);
        QComboBox &variants = kind == 0 ? *form.cbPZ : *form.cbKZ;
        QVERIFY2(test_support::ListReadsLabelAndItem(variants, *form.lbl8, &why), qPrintable(why));
    }
}

void LosWindowTest::wheelKindSwitchesTheVariantList()
{
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    // A choice other than the first is made here, so that a reset of the list while the kind goes
    // to helical and back would show up at the end.
    form.cbPZ->setCurrentIndex(3);
    // The arrow keys change the current item of a closed combo box, so the switch goes through the
    // same path as a user's and not through setCurrentIndex.
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    QCOMPARE(form.ComboBox1->currentIndex(), 1);
    QVERIFY(!form.cbPZ->isVisible());
    QVERIFY(form.cbKZ->isVisible());
    QTest::keyClick(form.ComboBox1, Qt::Key_Up);
    QVERIFY(form.cbPZ->isVisible());
    QVERIFY(!form.cbKZ->isVisible());
    QCOMPARE(form.cbPZ->currentIndex(), 3); // nothing else changes
    // With no kind selected the form shows the helical list: index 0 alone brings up cbPZ.
    // missingSchemePictureIsReported uses the same index for the picture button.
    form.ComboBox1->setCurrentIndex(-1);
    QVERIFY(!form.cbPZ->isVisible());
    QVERIFY(form.cbKZ->isVisible());
}

void LosWindowTest::calculationShowsLos_data()
{
    QTest::addColumn<int>("wheelKind");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("shown");
    // Z = 40, B = 20 degrees, m = 4; values worked out by hand and to 40 digits.
    QTest::newRow("spur 1") << 0 << "1"
                            << "2"
                            << "23,424 мм";
    // The feed "2,0" has to give the same result as "2", which shows that a fraction in the
    // locale's own separator is read as a number.
    QTest::newRow("spur 1, feed with a fraction")
        << 0 << "1" << test_locale::Local("2,0") << "23,424 мм";
    QTest::newRow("spur 3") << 0 << "3"
                            << "2"
                            << "20,8064 мм";
    QTest::newRow("spur 11") << 0 << "11"
                             << "2"
                             << "14,04 мм";
    // Variant 22 has to give exactly what variant 11 gives in the row above, 14,04, for the same
    // wheel. Changing the formula of one without the other breaks one of the two rows.
    QTest::newRow("spur 22 as 11") << 0 << "22"
                                   << "2"
                                   << "14,04 мм";
    QTest::newRow("spur 44 as 33") << 0 << "44"
                                   << "2"
                                   << "13,144 мм";
    // The helical results carry 15 significant digits, for example 24,4456965093016. The
    // comparison is of text, so a change in rounding or in the number of digits shown fails here
    // even when the value is nearly the same.
    QTest::newRow("helical 1") << 1 << "1"
                               << "2"
                               << "24,4456965093016 мм";
    // This is the longest text in the table, with a sign and four digits before the separator. It
    // is the hardest case for the width check at the end of calculationShowsLos.
    QTest::newRow("helical 6, large negative") << 1 << "6"
                                               << "2"
                                               << "-1304,13235626938 мм";
    QTest::newRow("helical 55") << 1 << "55"
                                << "2"
                                << "13,7058308729295 мм";
    QTest::newRow("helical 66") << 1 << "66"
                                << "2"
                                << "5,70004013584421 мм";
}

void LosWindowTest::calculationShowsLos()
{
    QFETCH(int, wheelKind);
    QFETCH(QString, variant);
    QFETCH(QString, feed);
    QFETCH(QString, shown);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    SelectVariant(form, wheelKind, variant);
    QString why;
    QVERIFY2(TypeWheel(form, "40", "20", "4", feed, &why), qPrintable(why));
    TAVREL_CLICK(form, "btn1");
    // The table writes its numbers with a comma; Local puts them into the form of the locale the
    // test runs under before they are compared.
    QCOMPARE(form.lbl9->text(), test_locale::Local(shown));
    QCOMPARE(Fixture().Messages(), QStringList());
    // The size hint is the room the label needs for its present text, so this has to come after
    // the calculation; before it, the label holds just the three dashes.
    QVERIFY2(form.lbl9->width() >= form.lbl9->sizeHint().width(), "the result is clipped");
}

void LosWindowTest::enterInAnyFieldCalculates_data()
{
    QTest::addColumn<QString>("field");
    // These are the four fields TypeWheel fills. The field's name is also the row's name, so a
    // failure tells at once where Enter did not work.
    for (const char *field : {"edt2", "edt3", "edt4", "edt6"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void LosWindowTest::enterInAnyFieldCalculates()
{
    QFETCH(QString, field);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QString why;
    QVERIFY2(TypeWheel(form, "40", "20", "4", "2", &why), qPrintable(why));
    QTest::keyClick(form.findChild<QLineEdit *>(field), Qt::Key_Return);
    QCOMPARE(form.lbl9->text(), test_locale::Local("23,424 мм"));
}

void LosWindowTest::badInputKeepsTheResult_data()
{
    QTest::addColumn<QString>("z");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("feed");
    // B has to be a number for a spur wheel too: an empty angle is refused and not taken as zero.
    QTest::newRow("angle empty, spur wheel") << "40"
                                             << ""
                                             << "2";
    // The fraction uses the locale's own separator, so it is a well-formed number. It is refused
    // because Z has to be whole.
    QTest::newRow("teeth with a fraction") << test_locale::Local("40,5") << "20"
                                           << "2";
    QTest::newRow("feed with the other separator") << "40"
                                                   << "20"
                                                   << "2" + test_locale::OtherPoint() + "5";
    QTest::newRow("teeth not a number") << "forty"
                                        << "20"
                                        << "2";
}

void LosWindowTest::badInputKeepsTheResult()
{
    QFETCH(QString, z);
    QFETCH(QString, angle);
    QFETCH(QString, feed);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QString why;
    // A good calculation comes first, so that there is a result to keep. With the label still at
    // its dashes, the test could not tell a kept result from a cleared one.
    QVERIFY2(TypeWheel(form, "40", "20", "4", "2", &why), qPrintable(why));
    TAVREL_CLICK(form, "btn1");
    QCOMPARE(form.lbl9->text(), test_locale::Local("23,424 мм"));

    QVERIFY2(TypeWheel(form, z, angle, "4", feed, &why), qPrintable(why));
    TAVREL_CLICK(form, "btn1");
    // One message in the list means that the bad input was reported once and that the good
    // calculation before it reported nothing.
    QCOMPARE(Fixture().Messages(), QStringList {kBadInput});
    QCOMPARE(form.lbl9->text(), test_locale::Local("23,424 мм"));
}

void LosWindowTest::theFieldThatFailedIsFocusedAndSelected_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // The second character is the letter O, not a zero: the text looks like 40 but is no number.
    QTest::newRow("Z, a letter") << "edt2"
                                 << "4O" << kBadInput << "edt2";
    QTest::newRow("B, empty for a spur wheel") << "edt3"
                                               << "" << kBadInput << "edt3";
    QTest::newRow("m, a fraction") << "edt4" << test_locale::Local("2,5") << kBadInput << "edt4";
    QTest::newRow("S, the other separator")
        << "edt6"
        << "2" + test_locale::OtherPoint() + "5" << kBadInput << "edt6";
    // The blank after the 4 is enough to refuse the field. A blank before the number is accepted,
    // at least in B: lastRunsInputsComeBackAfterARestart calculates with " 20".
    QTest::newRow("m, a trailing blank") << "edt4"
                                         << "4 " << kBadInput << "edt4";
    // An error of the general kind is no field's fault: the focus stays.
    QTest::newRow("Z = 0, dividing") << "edt2"
                                     << "0" << kDivisionByZero << "btn1";
}

// Once the message box is closed, the field whose text failed has the focus
// with its text selected, so typing replaces it.
void LosWindowTest::theFieldThatFailedIsFocusedAndSelected()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    // Variant 11 is one of those that divide by Z, which the last row of the table needs to reach
    // the division error with Z = 0.
    SelectVariant(form, 0, "11");
    QString why;
    QVERIFY2(TypeWheel(form, "40", "20", "4", "2", &why), qPrintable(why));
    // The helper gives back a description of what went wrong, empty when nothing did. Comparing
    // with an empty string therefore prints the description when the test fails.
    QCOMPARE(
        test_support::FailedFieldFault(Fixture(), form, field, text, "btn1", {message}, focused),
        QString());
}

void LosWindowTest::keypadDecimalKeyTypesTheLocalesSeparator_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    // The keypad point is tried in all four fields, although Z and m take whole numbers: the key's
    // translation belongs to the field and does not depend on what the calculation accepts.
    for (const char *field : {"edt2", "edt3", "edt4", "edt6"})
        QTest::newRow(qPrintable(QString::fromLatin1(field) + ", keypad point"))
            << QString::fromLatin1(field) << int(Qt::Key_Period);
    QTest::newRow("edt6, keypad comma") << "edt6" << int(Qt::Key_Comma);
}

// Whatever the layout makes of the keypad's decimal key, a point or a comma,
// every number field gets the locale's separator, and the feed so typed is
// read; the main keyboard's point stays a point.
void LosWindowTest::keypadDecimalKeyTypesTheLocalesSeparator()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QString why;
    QVERIFY2(TypeWheel(form, "40", "20", "4", "2", &why), qPrintable(why));
    auto *edit = form.findChild<QLineEdit *>(field);
    edit->clear();
    QTest::keyClick(edit, Qt::Key_2);
    // The keypad modifier is what sets this key apart from the same key on the main keyboard, sent
    // without it further down.
    QTest::keyClick(edit, Qt::Key(key), Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_0, Qt::KeypadModifier);
    QCOMPARE(edit->text(), "2" + test_locale::Point() + "0");
    // The feed is the field where "2,0" is a valid value, so the calculation is tried there and
    // has to match a plain 2. It runs before the next key press, whose extra point would spoil the
    // number.
    if (field == QLatin1String("edt6")) {
        TAVREL_CLICK(form, "btn1");
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(form.lbl9->text(), test_locale::Local("23,424 мм"));
    }
    QTest::keyClick(edit, Qt::Key_Period);
    QCOMPARE(edit->text(), "2" + test_locale::Point() + "0.");
}

void LosWindowTest::divisionByZeroIsReported_data()
{
    QTest::addColumn<int>("wheelKind");
    QTest::addColumn<QString>("variant");
    // Variants of both wheel kinds are listed, since the error has to be reported whichever list
    // the variant came from.
    QTest::newRow("spur 11") << 0 << "11";
    QTest::newRow("spur 22") << 0 << "22";
    QTest::newRow("helical 55") << 1 << "55";
    QTest::newRow("helical 88") << 1 << "88";
}

void LosWindowTest::divisionByZeroIsReported()
{
    QFETCH(int, wheelKind);
    QFETCH(QString, variant);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    SelectVariant(form, wheelKind, variant);
    QString why;
    QVERIFY2(TypeWheel(form, "0", "20", "4", "2", &why), qPrintable(why));
    TAVREL_CLICK(form, "btn1");
    QCOMPARE(Fixture().Messages(), QStringList {kDivisionByZero});
    // No calculation has succeeded yet in this run, so the label still has to hold its starting
    // dashes and not an infinity or a partial result.
    QCOMPARE(form.lbl9->text(), QStringLiteral("---"));
    // The help quotes the message as it is shown, and the one of a field
    // that is no number.
    const QString help = test_support::HelpWords(los::HelpText());
    for (const QString &message : {kDivisionByZero, kBadInput})
        QVERIFY2(help.contains(u'«' + message + u'»'), qPrintable(message));

    // The program goes on: the next calculation is not disturbed.
    TAVREL_TYPE(form, "edt2", "40");
    TAVREL_CLICK(form, "btn1");
    // The list still holds the division error from above, so a size of one means that the second
    // calculation added no message.
    QCOMPARE(Fixture().Messages().size(), 1);
    QVERIFY(form.lbl9->text().endsWith(QStringLiteral(" мм")));
}

void LosWindowTest::missingSchemePictureIsReported_data()
{
    QTest::addColumn<int>("wheelKind");
    QTest::newRow("default spur picture absent") << 0;
    QTest::newRow("default helical picture absent") << 1;
    // With no wheel kind selected the button has to give the same message as for a missing file,
    // and not fail on the index.
    QTest::newRow("selection outside the list") << -1;
}

void LosWindowTest::missingSchemePictureIsReported()
{
    QFETCH(int, wheelKind);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    form.ComboBox1->setCurrentIndex(wheelKind);
    TAVREL_CLICK(form, "btn2");
    QCOMPARE(Fixture().Messages(), QStringList {kNoScheme});
    QVERIFY(!windows->viewer->isVisible());
}

// A picture that is there but cannot be shown keeps the two lines of a
// missing one and names the file with the reason on a third.
void LosWindowTest::damagedSchemePictureIsNamed_data()
{
    QTest::addColumn<int>("wheelKind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("spur") << 0 << "Прямозубые.jpg";
    QTest::newRow("helical") << 1 << "Косозубые.jpg";
}

void LosWindowTest::damagedSchemePictureIsNamed()
{
    QFETCH(int, wheelKind);
    QFETCH(QString, picture);
    // Puts the unreadable file in place and returns the reason the program is expected to show for
    // it. The name comes from the row, because each wheel kind has its own default picture.
    const QString refusal = test_support::PutDamagedPicture(picture);
    QVERIFY(!refusal.isEmpty());
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    form.ComboBox1->setCurrentIndex(wheelKind);
    TAVREL_CLICK(form, "btn2");
    QCOMPARE(Fixture().Messages(), QStringList {kNoScheme + u'\r' + refusal});
    QVERIFY(!windows->viewer->isVisible());
}

void LosWindowTest::schemePictureIsShownModally_data()
{
    QTest::addColumn<int>("wheelKind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("caption");
    QTest::newRow("spur") << 0 << "Прямозубые.jpg"
                          << "Прямозубое колесо";
    QTest::newRow("helical") << 1 << "Косозубые.jpg"
                             << "Косозубое колесо";
}

void LosWindowTest::schemePictureIsShownModally()
{
    QFETCH(int, wheelKind);
    QFETCH(QString, picture);
    QFETCH(QString, caption);
    // The picture is a real JPEG saved under the default name in the current directory. Its
    // contents do not matter here, just that it can be loaded.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(picture, "JPEG"));
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    form.ComboBox1->setCurrentIndex(wheelKind);

    QWidget *shown = nullptr;
    QString shownCaption;
    // The handler is registered before the click, because the click does not return until the
    // viewer is closed. It has to close the window itself, and it copies the title while the
    // viewer is still open.
    Fixture().Modals().Expect([&](QWidget &modal) {
        shown = &modal;
        shownCaption = modal.windowTitle();
        modal.close();
    });
    TAVREL_CLICK(form, "btn2");
    QCOMPARE(shown, static_cast<QWidget *>(windows->viewer.get()));
    QCOMPARE(shownCaption, caption);
    QCOMPARE(Fixture().Messages(), QStringList());
}

void LosWindowTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("writesShemes");
    // All fields are empty at the start, so a press of the calculation button shows itself by the
    // bad input message. The scheme button likewise gives its missing file message, as no picture
    // was saved.
    QTest::newRow("calculation, Return")
        << "btn1" << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList {kBadInput} << false;
    QTest::newRow("scheme, keypad Enter") << "btn2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                          << QStringList {kNoScheme} << false;
    QTest::newRow("files, Return")
        << "BitBtn1" << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList() << true;
    // The empty message list is the proof here: had the button been pressed, the missing scheme
    // message would have been recorded, as in the keypad Enter row.
    QTest::newRow("scheme, Shift+Return does not press")
        << "btn2" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QStringList() << false;
}

// Return and keypad Enter press the focused button, as Space does.
void LosWindowTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, messages);
    QFETCH(bool, writesShemes);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    TAVREL_ACTIVATE(form);
    // The files button opens two dialogs, one after the other, and each takes one queued answer.
    // Both are cancelled, and the shemes file is still expected to exist afterwards.
    if (writesShemes) {
        desktop::QueueDialogAnswer(desktop::Cancel());
        desktop::QueueDialogAnswer(desktop::Cancel());
    }
    form.findChild<QWidget *>(button)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Fixture().Messages(), messages);
    QCOMPARE(QFile::exists("shemes"), writesShemes);
    // Nothing left in the queue means that both dialogs really opened and were answered.
    QCOMPARE(desktop::QueuedDialogAnswers(), 0);
    QVERIFY(!windows->viewer->isVisible());
}

// The picture dialog's file list shows each file's size, type and date whole,
// and its places their names, not cut to the widths laid out for English.
void LosWindowTest::pictureListShowsWholeTexts()
{
    // A picture file gives the dialog's list a row whose size, type and date can be measured. It
    // is saved before the program starts, in the directory the test runs in.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(QStringLiteral("Прямозубые.jpg"), "JPEG"));
    const auto windows = los_test::StartProgram();
    los::PictureDialog &dialog = *windows->mainWindow->OpenPictureDialog1;
    QString why;
    QVERIFY2(test_support::ShowsTextsWhole(dialog, &why), qPrintable(why));
    dialog.hide();
}

// A screen reader names each of the two picture dialogs by its own title.
void LosWindowTest::eachPictureDialogIsReadByItsTitle()
{
    QStringList read;
    // The same answer is queued twice, once for each dialog. It notes the accessible name while
    // the dialog is open and then rejects it, so the order of the names in read is the order in
    // which the dialogs appeared.
    for (int run = 0; run < 2; ++run) {
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            read << QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name);
            return int(QDialog::Rejected);
        });
    }
    const auto windows = los_test::StartProgram();
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    QCOMPARE(read,
             (QStringList {QStringLiteral("Выбор схемы для прямозубого колеса"),
                           QStringLiteral("Выбор схемы для косозубого колеса")}));
}

// A calculation, the program started again: the form is as designed, and its
// menu puts back every text and choice of that calculation.
void LosWindowTest::lastRunsInputsComeBackAfterARestart()
{
    {
        const auto windows = los_test::StartProgram();
        TForm1 &form = *windows->mainWindow;
        // The spur choice is made first and the helical one second, so the calculation runs with
        // the helical variant 22 while 33 waits in the hidden list. Both have to come back after
        // the restart.
        SelectVariant(form, 0, QStringLiteral("33"));
        SelectVariant(form, 1, QStringLiteral("22"));
        QString why;
        // The blank before 20 and the last zero of -2,50 would be lost if the values were stored
        // as numbers. They are compared further down as typed, so the texts themselves have to be
        // kept.
        QVERIFY2(TypeWheel(form, "40", " 20", "4", test_locale::Local("-2,50"), &why),
                 qPrintable(why));
        TAVREL_CLICK(form, "btn1");
        QCOMPARE(Fixture().Messages(), QStringList());
    }
    // The braces above end the first run: its windows are gone before these are made, so the
    // inputs can come back just through what was saved on disk.
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QCOMPARE(Fixture().Messages(), QStringList());
    ExpectDesignedInputs(form);
    TAVREL_MENU(form, "FillLastInputs");
    QCOMPARE(Fixture().Messages(), QStringList());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Косозубое колесо"));
    QVERIFY(form.cbKZ->isVisible());
    QCOMPARE(form.cbKZ->currentText(), QStringLiteral("22"));
    QCOMPARE(form.cbPZ->currentText(), QStringLiteral("33"));
    QCOMPARE(form.edt2->text(), QStringLiteral("40"));
    QCOMPARE(form.edt3->text(), QStringLiteral(" 20"));
    QCOMPARE(form.edt4->text(), QStringLiteral("4"));
    QCOMPARE(form.edt6->text(), test_locale::Local("-2,50"));
    // Filling in the inputs does not calculate; the user still has to press the button.
    QCOMPARE(form.lbl9->text(), QStringLiteral("---"));
}

// Only a calculation that gives a result is kept.
void LosWindowTest::aFailedRunKeepsNoInputs()
{
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QString why;
    // An empty B makes the calculation fail, as in badInputKeepsTheResult, so no file of last
    // inputs may appear.
    QVERIFY2(TypeWheel(form, "40", "", "4", "2", &why), qPrintable(why));
    TAVREL_CLICK(form, "btn1");
    QCOMPARE(Fixture().Messages(), QStringList {kBadInput});
    QVERIFY(!QFile::exists(los::kLastInputsFileName));
}

// A damaged file of the last inputs does not touch the start; asked for, it
// is refused in one message and the form stays as it is.
void LosWindowTest::aDamagedInputsFileLeavesTheStartAsDesigned()
{
    // The bytes are well-formed JSON, but a bare list of two texts and not a full set of inputs.
    // Damage thus includes a wrong structure, not just text that cannot be parsed.
    QVERIFY(test_support::WriteFileBytes(los::kLastInputsFileName, "[\"40\", \"20\"]"));
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    QCOMPARE(Fixture().Messages(), QStringList());
    ExpectDesignedInputs(form);
    TAVREL_MENU(form, "FillLastInputs");
    QCOMPARE(Fixture().Messages(),
             QStringList {QStringLiteral("Данные прошлого расчёта не подставлены: файл "
                                         "«tavrel-last-run.json» повреждён.")});
    // Checked a second time after the refusal, so that a partial fill, such as Z set to 40 before
    // the error was noticed, would be caught.
    ExpectDesignedInputs(form);
}

// The form's menu beside its designed controls: the last inputs, the help as
// F1 shows it, and the program's version, licence and folder.
void LosWindowTest::formMenuOffersHelpAndAbout()
{
    const auto windows = los_test::StartProgram();
    // The first expected text stops before the version number, so a new version does not break the
    // test. The last one names the files kept in the working folder.
    QCOMPARE(test_support::FormMenuFault(
                 Fixture(), *windows->mainWindow, los::HelpTitle(),
                 {QStringLiteral("«Расчёт длины участка профилирования» (tavrel), версия "),
                  QStringLiteral("GNU General Public License версии 2"),
                  QStringLiteral("shemes, tavrel-last-run.json")}),
             QString());
}

// The help tells what is computed, each field with its unit, the files and the
// working folder, the keys, and how the results stand to the older programs'.
void LosWindowTest::helpHasItsSections()
{
    // Each entry pairs a heading of the help with words to be found under it. Renaming a field,
    // file or key in the help means changing this table too.
    const QList<test_support::HelpSection> sections = {
        {"Что вычисляет программа", {"Los", "мм"}},
        {"Поля",
         {"Z,", "B1,", "m,", "S,", "шт.", "град.", "мм", "мм/об", "Номер варианта обработки",
          "Тип обрабатываемого колеса", "−S", "+S"}},
        {"Файлы",
         {"shemes", test_support::kMenuFolderInHelp, "текущей папке", "Прямозубые.jpg",
          "Косозубые.jpg", "Windows-1251"}},
        {"Клавиши", {"Tab", "Enter", "F1", "Esc", "цифровой клавиатуре"}},
        {"Отличия от прежних программ", {"Los"}},
    };
    QCOMPARE(test_support::HelpSectionsFault(los::HelpText(), sections), QString());
}

void LosWindowTest::f1ShowsTheHelpInEveryWindow_data()
{
    QTest::addColumn<bool>("inViewer");
    QTest::newRow("main window") << false;
    QTest::newRow("viewer") << true;
}

// F1 shows the help, made on first use, over the window it was pressed in;
// the text is read-only and scrolls, and Esc closes it.
void LosWindowTest::f1ShowsTheHelpInEveryWindow()
{
    QFETCH(bool, inViewer);
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    // The help window must not exist yet, so that its creation at the end can be put down to the
    // F1 press.
    QVERIFY(!windows->helpWindow.IsCreated());
    test_support::ShownHelp help;
    QString pressedIn;
    if (inViewer) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save("Прямозубые.jpg", "JPEG"));
        // The two handlers are used in the order they are registered. The first modal window is
        // the viewer opened by the button, where F1 is pressed; the second is the help that this
        // brings up over it, which is read and closed.
        Fixture().Modals().Expect(test_support::PressF1InModal(&pressedIn));
        Fixture().Modals().Expect(test_support::ReadHelpWindow(&help));
        TAVREL_CLICK(form, "btn2");
    } else {
        // Registered before the key press for the same reason as above: the help is modal, and
        // control does not come back here until it closes.
        Fixture().Modals().Expect(test_support::ReadHelpWindow(&help));
        test_support::PressF1(form);
        pressedIn = form.objectName();
    }
    // The object names tell the windows apart: Form2 is the viewer, Form1 the main window.
    QCOMPARE(pressedIn, inViewer ? QStringLiteral("Form2") : QStringLiteral("Form1"));
    QCOMPARE(test_support::ShownHelpFault(help, los::HelpTitle()), QString());
    QVERIFY(windows->helpWindow.IsCreated());
    QCOMPARE(Fixture().Messages(), QStringList());
}

// The .moc include has to follow because a class with Q_OBJECT is defined in this source file and
// not in a header; without it the class would lack its meta-object code and the program would not
// link.
TAVREL_TEST_MAIN(LosWindowTest)
#include "los_window_test.moc"
