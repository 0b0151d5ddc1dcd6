// The form kit as both programs' windows use it: a table of rows makes the
// controls into their members, a field is named by its label (and unit) for
// the keyboard and a screen reader, and a result label keeps no name.
#include "desktop/form_kit.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Where Tab goes from widget: the next one in the chain that takes the focus by Tab.
QWidget *NextTabStop(QWidget *widget)
{
    do
        widget = widget->nextInFocusChain();
    while (!(widget->focusPolicy() & Qt::TabFocus));
    return widget;
}

} // namespace

class FormKitTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsMakeTheirControlsInTheirMembers();
    void fieldsAreNamedByTheirLabels();
    void aLabelNamesTheListShown();
    void aResultLabelKeepsNoName();
    void tabFollowsTheGivenOrder();
};

void FormKitTest::rowsMakeTheirControlsInTheirMembers()
{
    QWidget window;
    QLabel *caption = nullptr;
    QLineEdit *field = nullptr;
    QComboBox *list = nullptr;
    QPushButton *button = nullptr;
    desktop::MakeControls(
        window,
        {
            {&caption, "lbl1", "Модуль", {10, 20}},
            {&field, "edt1", "0", {50, 18}, {121, 21}},
            {&list, "cb1", {}, {50, 40}, {112, 21}, desktop::NumberItems({1, 22})},
            {&button, "btn1", "Произвести расчёт Los ", {50, 70}, {139, 25}},
        });

    QVERIFY(caption && field && list && button);
    // Made in the rows' order, each with its member's name.
    const QList<QWidget *> made = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(made, (QList<QWidget *> {caption, field, list, button}));
    QCOMPARE(caption->objectName(), QStringLiteral("lbl1"));
    QCOMPARE(caption->text(), QStringLiteral("Модуль"));
    QCOMPARE(caption->textFormat(), Qt::PlainText);
    QCOMPARE(caption->geometry(), QRect(QPoint(10, 20), caption->sizeHint()));
    QCOMPARE(field->objectName(), QStringLiteral("edt1"));
    QCOMPARE(field->text(), QStringLiteral("0"));
    QCOMPARE(field->geometry(), QRect(50, 18, 121, 21));
    QCOMPARE(list->objectName(), QStringLiteral("cb1"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("1"));
    QVERIFY(!list->isEditable());
    QCOMPARE(list->geometry(), QRect(50, 40, 112, 21));
    QCOMPARE(button->objectName(), QStringLiteral("btn1"));
    QCOMPARE(button->geometry(), QRect(50, 70, 139, 25));
    // Enter presses a button only when it has the focus.
    QVERIFY(!button->autoDefault());
    QCOMPARE(button->accessibleName(), QStringLiteral("Произвести расчёт Los"));
}

void FormKitTest::fieldsAreNamedByTheirLabels()
{
    QWidget window;
    auto *label
        = new QLabel(QStringLiteral("Величина подачи (встречное: -S,  попутное: +S)"), &window);
    auto *unit = new QLabel(QStringLiteral("мм/об"), &window);
    auto *feed = new QLineEdit(&window);
    auto *kindLabel = new QLabel(QStringLiteral("Выберите  тип колеса"), &window);
    auto *kind = new QComboBox(&window);

    desktop::NameFields({
        {label, feed, unit},
        {kindLabel, kind},
    });

    QCOMPARE(feed->accessibleName(),
             QStringLiteral("Величина подачи (встречное: -S, попутное: +S), мм/об"));
    QCOMPARE(label->buddy(), feed);
    // A list keeps no name, which would hide its current item from AT-SPI.
    QVERIFY(kind->accessibleName().isEmpty());
    QCOMPARE(kindLabel->buddy(), kind);
    // The labels themselves still read their own texts.
    QVERIFY(label->accessibleName().isEmpty() && unit->accessibleName().isEmpty());
}

// Two lists shown in turn in one place: the label names the one shown.
void FormKitTest::aLabelNamesTheListShown()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Номер варианта"), &window);
    auto *spur = new QComboBox(&window);
    auto *helical = new QComboBox(&window);
    helical->hide();
    desktop::NameFields({{label, spur}, {label, helical}});
    window.show();
    QCOMPARE(label->buddy(), spur);
    spur->hide();
    helical->show();
    QCOMPARE(label->buddy(), helical);
    helical->hide();
    spur->show();
    QCOMPARE(label->buddy(), spur);
    // The window hidden and shown again leaves it so.
    window.hide();
    window.show();
    QCOMPARE(label->buddy(), spur);
    // The one shown keeps no name, which would hide its item from AT-SPI; the
    // one hidden is named by the label, which Windows reads it by.
    QVERIFY(spur->accessibleName().isEmpty());
    QCOMPARE(helical->accessibleName(), label->text());
}

void FormKitTest::aResultLabelKeepsNoName()
{
    QWidget window;
    QLabel caption(QStringLiteral("Длина вектора Los"), &window);
    QLabel result(QStringLiteral("---"), &window);
    desktop::MarkResult(result, caption);
    QVERIFY(result.accessibleName().isEmpty());
    QCOMPARE(result.accessibleDescription(), caption.text());
    QVERIFY(result.textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    QVERIFY(result.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

void FormKitTest::tabFollowsTheGivenOrder()
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *third = new QLineEdit(&window);
    desktop::SetTabOrder({second, first, third});
    QCOMPARE(NextTabStop(second), first);
    QCOMPARE(NextTabStop(first), third);
    QCOMPARE(NextTabStop(third), second);
}

TAVREL_TEST_MAIN(FormKitTest)
#include "form_kit_test.moc"
