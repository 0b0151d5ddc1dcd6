// The last calculation's inputs a form keeps in its file: every text and
// choice back exactly as it was, a file that is not the form's refused whole
// with one short message, and a file that cannot be written reported once.
#include "desktop/last_inputs.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "support/window_test.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QWidget>

using test_support::FileBytes;
using test_support::WriteFileBytes;

namespace {

// A bare name, so it is looked up in the current folder. The expected messages below spell the
// same name out and must change with it.
const QString kFile = QStringLiteral("last-run.json");

// A form as the programs make theirs: a list that governs a field (its first
// item disables it), another list and two fields.
struct Form
{
    // The object names matter: they are the keys under which the fields stand in the JSON of the
    // refusal rows. The items are added before the handler is connected, so the first item
    // becoming current does not run it, and slant has to be disabled here by hand.
    Form()
    {
        kind->setObjectName(QStringLiteral("kind"));
        kind->addItems({QStringLiteral("Прямозубое колесо"), QStringLiteral("Косозубое колесо")});
        variant->setObjectName(QStringLiteral("variant"));
        variant->addItems({QStringLiteral("1"), QStringLiteral("22")});
        slant->setObjectName(QStringLiteral("slant"));
        slant->setEnabled(false);
        teeth->setObjectName(QStringLiteral("teeth"));
        // Only a return to the first item overwrites slant, with "0"; choosing another item
        // enables the field and leaves its text alone.
        QObject::connect(kind, &QComboBox::currentIndexChanged, slant, [this](int position) {
            slant->setEnabled(position != 0);
            if (position == 0)
                slant->setText(QStringLiteral("0"));
        });
    }

    // Declared before the controls, because their initialisers pass its address as their parent;
    // it then owns and deletes them.
    QWidget page;
    QComboBox *kind = new QComboBox(&page);
    QComboBox *variant = new QComboBox(&page);
    QLineEdit *slant = new QLineEdit(QStringLiteral("0"), &page);
    QLineEdit *teeth = new QLineEdit(&page);
};

} // namespace

// Each test counts on starting with no file of that name and an empty message list: the
// missing-file test runs after tests that write the file, and whole lists of messages are
// compared.
class LastInputsTest : public test_support::WindowTest
{
    Q_OBJECT

private slots:
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void aFileNotTheFormsIsRefused_data();
    void aFileNotTheFormsIsRefused();
    void aMissingFileIsSaidSo();
    void aFailedWriteIsReportedOnce();
};

void LastInputsTest::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("teeth");
    QTest::newRow("a number") << "40";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and quotes") << "  4\"0\\ ";
    QTest::newRow("beyond Windows-1251") << "∑ 40 😀";
    // 32767 is QLineEdit's default maximum length; one letter more would be cut by the field
    // itself before anything is kept.
    QTest::newRow("the longest a field takes") << QString(32767, u'ж');
}

void LastInputsTest::textsComeBackExactly()
{
    QFETCH(QString, teeth);
    desktop::LastInputs kept(kFile);
    {
        // The typed form is destroyed before the second is made, so what the second shows can have
        // come only through kept.
        Form typed;
        typed.kind->setCurrentIndex(1);
        typed.variant->setCurrentIndex(1);
        typed.slant->setText(QStringLiteral("20,5"));
        typed.teeth->setText(teeth);
        kept.Keep(typed.page);
    }
    Form form;
    kept.Fill(form.page);
    QCOMPARE(Fixture().Messages(), QStringList());
    QCOMPARE(form.kind->currentIndex(), 1);
    QCOMPARE(form.variant->currentText(), QStringLiteral("22"));
    QCOMPARE(form.slant->text(), QStringLiteral("20,5"));
    QCOMPARE(form.teeth->text(), teeth);
}

void LastInputsTest::aFileNotTheFormsIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A file the form would accept; the rows below each spoil one thing in it. The quotes in a
    // pattern count: replacing "40" with its quotes turns the text into a number, while replacing
    // the bare digits leaves the quotes around the bad bytes.
    const QByteArray whole = R"({"kind": "Косозубое колесо", "variant": "22", "slant": "20",)"
                             R"( "teeth": "40"})";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << whole.left(whole.size() / 2);
    QTest::newRow("not an object") << QByteArray(R"(["40"])");
    QTest::newRow("a field missing") << QByteArray(whole).replace(R"(, "teeth": "40")", "");
    QTest::newRow("another form's field") << QByteArray(whole).replace("teeth", "Edit1");
    QTest::newRow("a field not a text") << QByteArray(whole).replace(R"("40")", "40");
    QTest::newRow("an item the list lacks") << QByteArray(whole).replace(R"("22")", R"("5")");
    QTest::newRow("an item in other letters")
        << QByteArray(whole).replace("Косозубое", "косозубое");
    QTest::newRow("not UTF-8") << QByteArray(whole).replace("40", "\xff\xfe");
}

// The form stays as it was, designed or typed into: nothing of the file is taken.
void LastInputsTest::aFileNotTheFormsIsRefused()
{
    QFETCH(QByteArray, bytes);
    // The row without bytes still makes a file, so it is expected to be called damaged, not
    // missing.
    QVERIFY(WriteFileBytes(kFile, bytes));
    Form form;
    // Neither the designed empty text nor the file's "40", so both a cleared field and a filled
    // one would show.
    form.teeth->setText(QStringLiteral("17"));
    desktop::LastInputs(kFile).Fill(form.page);
    QCOMPARE(Fixture().Messages(),
             QStringList {QStringLiteral(
                 "Данные прошлого расчёта не подставлены: файл «last-run.json» повреждён.")});
    QCOMPARE(form.kind->currentIndex(), 0);
    QCOMPARE(form.variant->currentIndex(), 0);
    QCOMPARE(form.slant->text(), QStringLiteral("0"));
    // The file's kind is the second item, which would have enabled this field had it been taken.
    QVERIFY(!form.slant->isEnabled());
    QCOMPARE(form.teeth->text(), QStringLiteral("17"));
    QCOMPARE(FileBytes(kFile), bytes);
}

void LastInputsTest::aMissingFileIsSaidSo()
{
    Form form;
    desktop::LastInputs(kFile).Fill(form.page);
    QCOMPARE(Fixture().Messages(),
             QStringList {
                 QStringLiteral("Данных прошлого расчёта нет: файл «last-run.json» не найден.")});
    QCOMPARE(form.teeth->text(), QString());
    // Looking for the file must not create it.
    QVERIFY(!QFile::exists(kFile));
}

// A folder in the file's place: the first failure says so, the next ones are
// quiet, until a write succeeds again.
void LastInputsTest::aFailedWriteIsReportedOnce()
{
    Form form;
    desktop::LastInputs kept(kFile);
    QVERIFY(QDir().mkdir(kFile));
    kept.Keep(form.page);
    QCOMPARE(Fixture().Messages().size(), 1);
    // Only the beginning is compared, since the reason for the failure follows the colon.
    QVERIFY2(Fixture().Messages().front().startsWith(
                 QStringLiteral("Данные расчёта не сохранены для следующего запуска.\r"
                                "Не удалось записать файл «last-run.json»: ")),
             qPrintable(Fixture().Messages().front()));
    kept.Keep(form.page);
    QCOMPARE(Fixture().Messages().size(), 1);

    // With the folder gone the next write succeeds, which makes a later failure worth reporting
    // again: the count goes from 1 to 2.
    QVERIFY(QDir().rmdir(kFile));
    kept.Keep(form.page);
    QVERIFY(QFile::exists(kFile));
    // The file just written has to go first, as a folder cannot be made under a name already in
    // use.
    QVERIFY(QFile::remove(kFile) && QDir().mkdir(kFile));
    kept.Keep(form.page);
    QCOMPARE(Fixture().Messages().size(), 2);
}

TAVREL_TEST_MAIN(LastInputsTest)
#include "last_inputs_test.moc"
