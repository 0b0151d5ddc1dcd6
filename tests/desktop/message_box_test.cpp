// The message box as a user meets it: titled "Расчет", one OK button, the
// text as plain text with every CR starting a new line.
#include "desktop/message_box.h"
#include "support/message_log.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// What the box showed, read while it is open; then OK is clicked.
struct ShownBox
{
    // Stays false when the active modal widget is not a QMessageBox as the timer fires, so the
    // tests check it before they read the other fields.
    bool seen = false;
    QString title, text;
    // Starts as AutoText, which is not the PlainText the test expects, so a format that was not
    // read cannot pass.
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

ShownBox ShowAndAnswer(const QString &text)
{
    ShownBox shown;
    // The zero timer is set before ShowMessage is called and fires once an event loop runs, which
    // is the loop the modal box spins. That is how code can look at the box while the call below
    // is still waiting for an answer.
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown.seen = true;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.format = box->textFormat();
        for (QAbstractButton *button : box->buttons())
            shown.buttons << button->text();
        // Clicked after the fields are read, because the click ends the box and lets ShowMessage
        // return.
        box->button(QMessageBox::Ok)->click();
    });
    // A box that is not found would wait for a person: close it after a while.
    QTimer::singleShot(10000, [] {
        // This timer captures nothing, as it may fire long after ShowAndAnswer has returned and
        // its locals are gone. It acts on whichever modal widget is open at that moment.
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    desktop::ShowMessage(text);
    return shown;
}

} // namespace

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with aCrStartsANewLine by the _data suffix and runs that test once for
    // each row added here.
    void aCrStartsANewLine_data();
    void aCrStartsANewLine();
    void theBoxIsTitledWithOneOkButton();
    void theRecorderGetsTheTextAsTheProgramSaidIt();
};

void MessageBoxTest::aCrStartsANewLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR") << QStringLiteral("Нет файла со схемой!\rВоспользуйтесь кнопкой")
                        << QStringLiteral("Нет файла со схемой!\nВоспользуйтесь кнопкой");
    // Turning every CR into a line feed by itself would give two line ends here, "а\n\nб".
    QTest::newRow("CR LF is one line end") << QStringLiteral("а\r\nб") << QStringLiteral("а\nб");
    QTest::newRow("two CRs leave an empty line")
        << QStringLiteral("а\r\rб") << QStringLiteral("а\n\nб");
    QTest::newRow("LF stays") << QStringLiteral("а\nб") << QStringLiteral("а\nб");
    QTest::newRow("CR at the end") << QStringLiteral("а\r") << QStringLiteral("а\n");
    QTest::newRow("no line end") << QStringLiteral("Ошибка в исходных данных!")
                                 << QStringLiteral("Ошибка в исходных данных!");
    // The tag and the entity must come through letter for letter; only the CR changes.
    QTest::newRow("markup is shown as typed")
        << QStringLiteral("«<b>a.jpg</b>»\r&amp;") << QStringLiteral("«<b>a.jpg</b>»\n&amp;");
}

void MessageBoxTest::aCrStartsANewLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const ShownBox box = ShowAndAnswer(text);
    QVERIFY(box.seen);
    QCOMPARE(box.text, shown);
    // With AutoText Qt would guess from the text and could render the <b> row as bold, although
    // text() would still return the same string.
    QCOMPARE(box.format, Qt::PlainText);
}

void MessageBoxTest::theBoxIsTitledWithOneOkButton()
{
    const ShownBox box = ShowAndAnswer(QStringLiteral("Ошибка в исходных данных!"));
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Расчет"));
    QCOMPARE(box.buttons.size(), 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MessageBoxTest::theRecorderGetsTheTextAsTheProgramSaidIt()
{
    // While the recorder is in place the text arrives with its raw CR and no box opens. This test
    // sets no timer to answer a box, so one that did open would hold up the next line.
    test_support::MessageLog recorded;
    desktop::ShowMessage(QStringLiteral("Нет файла с вариантами!\rВоспользуйтесь кнопкой"));
    QCOMPARE(recorded.Texts(),
             QStringList {QStringLiteral("Нет файла с вариантами!\rВоспользуйтесь кнопкой")});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

TAVREL_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
