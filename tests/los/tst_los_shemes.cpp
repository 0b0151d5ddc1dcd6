// The remembered scheme picture list "shemes": read at start, chosen through
// the picture dialog, written whole or not at all.
#include "los_ui_test.h"

#include "desktop/dialogs.h"
#include "los/Unit1.h"
#include "los/picture_dialog.h"
#include "los/shemes_file.h"
#include "support/file_size_limit.h"
#include "viewer/view.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

using los::SchemePictureList;
using los::TForm1;
using los_test::FileBytes;
using los_test::Fixture;
using los_test::WriteFileBytes;

// QTest keeps the cells of a data table as QVariant, so this type must be known to the meta-type
// system before addColumn and QFETCH can use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SchemePictureList)

namespace {

// Compared with the whole message, so the text must match to the character, including the bare \r.
const QString kNoScheme = QStringLiteral(
    "Нет файла со схемой!\rВоспользуйтесь кнопкой \"Выбор файла\" для его задания.");

// "Прямозубые.jpg\r\nКосозубые.jpg\r\n" in Windows-1251.
const QByteArray kDefaultsFile = QByteArray("\xcf\xf0\xff\xec\xee\xe7\xf3\xe1\xfb\xe5.jpg\r\n"
                                            "\xca\xee\xf1\xee\xe7\xf3\xe1\xfb\xe5.jpg\r\n");

// The contents are BMP whatever the name's extension says. A failed QVERIFY2 leaves only this
// helper: the test is marked as failed but its next lines still run.
void SavePicture(const QString &path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY2(image.save(path, "BMP"), qPrintable(path));
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each row of its data table.
// The tests name their files relative to the current directory, and prepare "shemes" before
// StartProgram wherever the starting program is meant to find it.
class TestLosShemes : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<Fixture>(); }
    // Without this reset, init would build the next fixture while the previous one still existed,
    // since make_unique runs before the old object is released.
    void cleanup() { m_fixture.reset(); }

    void firstStartUsesDefaultsAndCreatesNothing();
    void readsRememberedPictures_data();
    void readsRememberedPictures();
    void hugeShemesIsReadOnlyAsFarAsNeeded();
    void oneLineLeavesNoHelicalPicture();
    void unreadableShemesIsReportedAndDefaultsKept();
    void dialogAsksForEachWheelWithPictureTypes();
    void cancellingBothDialogsStillWritesTheFile();
    void cyrillicPathsAreFoundAfterRestart();
    void unrepresentablePathIsNotStored_data();
    void unrepresentablePathIsNotStored();
    void failedWriteIsReportedAndOldFileKept_data();
    void failedWriteIsReportedAndOldFileKept();
    void previewShowsPicturesOnly();

private:
    // Its messages list holds what the program reported, so an empty list means a silent run. It
    // outlives the program windows, which are locals of the test functions.
    std::unique_ptr<Fixture> m_fixture;
};

void TestLosShemes::firstStartUsesDefaultsAndCreatesNothing()
{
    los::LosProgram program = los_test::StartProgram();
    QCOMPARE(program.Form1->SchemePictures(), los::DefaultSchemePictures());
    // The names are also spelled out, because a comparison with DefaultSchemePictures alone would
    // still pass if the defaults changed. Index 0 is the spur wheel, index 1 the helical one.
    QCOMPARE(program.Form1->SchemePictures()[0], QStringLiteral("Прямозубые.jpg"));
    QCOMPARE(program.Form1->SchemePictures()[1], QStringLiteral("Косозубые.jpg"));
    QVERIFY(!QFile::exists(QStringLiteral("shemes")));
    QCOMPARE(m_fixture->messages, QStringList());
}

// The expected list has two entries in each row. A line the file lacks becomes an empty name, not
// the default one.
void TestLosShemes::readsRememberedPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SchemePictureList>("expected");
    QTest::newRow("two lines, CR LF")
        << QByteArray("a.jpg\r\nb.bmp\r\n") << SchemePictureList {"a.jpg", "b.bmp"};
    QTest::newRow("bare LF") << QByteArray("a.jpg\nb.bmp\n")
                             << SchemePictureList {"a.jpg", "b.bmp"};
    QTest::newRow("last line without end")
        << QByteArray("a.jpg\r\nb.bmp") << SchemePictureList {"a.jpg", "b.bmp"};
    QTest::newRow("one line") << QByteArray("a.jpg\r\n") << SchemePictureList {"a.jpg", ""};
    QTest::newRow("empty first line")
        << QByteArray("\r\nb.bmp\r\n") << SchemePictureList {"", "b.bmp"};
    // An empty file differs from a missing one: it gives two empty names, while a missing file
    // gives the defaults.
    QTest::newRow("empty file") << QByteArray() << SchemePictureList {"", ""};
    QTest::newRow("further lines ignored")
        << QByteArray("a\r\nb\r\nc\r\n") << SchemePictureList {"a", "b"};
    QTest::newRow("Windows-1251 Cyrillic")
        << QByteArray("/home/\xc8\xe2\xe0\xed/\xd1\xf5\xe5\xec\xe0 1.jpg\r\nb\r\n")
        << SchemePictureList {"/home/Иван/Схема 1.jpg", "b"};
}

void TestLosShemes::readsRememberedPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SchemePictureList, expected);
    WriteFileBytes("shemes", bytes);
    los::LosProgram program = los_test::StartProgram();
    QCOMPARE(program.Form1->SchemePictures(), expected);
    QCOMPARE(m_fixture->messages, QStringList());
}

void TestLosShemes::hugeShemesIsReadOnlyAsFarAsNeeded()
{
    // A sparse 3 GiB file: more than one read could ever hold in memory.
    WriteFileBytes("shemes", "a.jpg\r\nb.bmp\r\n");
    QFile file("shemes");
    // Growing the file keeps its first 14 bytes, the two lines, and the rest reads as zeros. The
    // LL suffix matters: 3 << 30 is 3221225472, too large for a 32-bit int.
    QVERIFY(file.resize(3LL << 30));
    los::LosProgram program = los_test::StartProgram();
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // separate macro arguments.
    QCOMPARE(program.Form1->SchemePictures(), (SchemePictureList {"a.jpg", "b.bmp"}));
    QCOMPARE(m_fixture->messages, QStringList());
}

void TestLosShemes::oneLineLeavesNoHelicalPicture()
{
    SavePicture("spur.bmp");
    // This file bears the default helical name. If the missing second line fell back to the
    // default, the picture would be found and the expected message would not appear.
    SavePicture("Косозубые.jpg");
    WriteFileBytes("shemes", "spur.bmp\r\n");
    los::LosProgram program = los_test::StartProgram();
    TForm1 &form = *program.Form1;
    // Moves the selection from the spur wheel to the helical one, whose remembered name is empty
    // here.
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    LOS_CLICK(form, "btn2");
    QCOMPARE(m_fixture->messages, QStringList {kNoScheme});
}

void TestLosShemes::unreadableShemesIsReportedAndDefaultsKept()
{
    // A directory of that name exists but cannot be read as a file, even by a user whom permission
    // bits would not stop.
    QVERIFY(QDir().mkdir("shemes"));
    los::LosProgram program = los_test::StartProgram();
    QCOMPARE(program.Form1->SchemePictures(), los::DefaultSchemePictures());
    // The count is checked first because front() needs a non-empty list; a failed QCOMPARE leaves
    // the function before that call.
    QCOMPARE(m_fixture->messages.size(), 1);
    const QString report = m_fixture->messages.front();
    QVERIFY2(report.contains("\"shemes\"") && report.contains("каталог"), qPrintable(report));
}

// The answers are queued before the click and record what each dialog shows. Titles are collected
// over both runs and existingOnly must hold in both, while the types and patterns are overwritten,
// so those checks see the last dialog.
void TestLosShemes::dialogAsksForEachWheelWithPictureTypes()
{
    QStringList titles;
    QStringList shownTypes;
    QString chosenType;
    QStringList patterns;
    bool existingOnly = true;
    for (int run = 0; run < 2; ++run) {
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            // The reference form of dynamic_cast throws if the dialog is of another kind, so a
            // wrong dialog cannot pass unnoticed.
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            titles << files.windowTitle();
            existingOnly = existingOnly && files.fileMode() == QFileDialog::ExistingFile;
            // Qt's own widget dialog gives its type box this object name. If the box is not found,
            // the lists stay empty and the comparisons below fail.
            auto *types = files.findChild<QComboBox *>("fileTypeCombo");
            shownTypes.clear();
            for (int i = 0; types && i < types->count(); ++i)
                shownTypes << types->itemText(i);
            chosenType = types ? types->currentText() : QString();
            // What Qt made of the first type's patterns, as its file list uses them.
            if (auto *model = files.findChild<QFileSystemModel *>())
                patterns = model->nameFilters();
            return int(QDialog::Rejected);
        });
    }
    los::LosProgram program = los_test::StartProgram();
    LOS_CLICK(*program.Form1, "BitBtn1");
    QCOMPARE(titles,
        (QStringList {"Выбор схемы для прямозубого колеса", "Выбор схемы для косозубого колеса"}));
    QVERIFY(existingOnly);
    QCOMPARE(shownTypes,
        (QStringList {"All (*.jpg;*.jpeg;*.bmp)", "JPEG Image File (*.jpg)",
            "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"}));
    QCOMPARE(chosenType, QStringLiteral("All (*.jpg;*.jpeg;*.bmp)"));
    // The caption of the first type names three patterns, but the file list filters by six: icons
    // and metafiles are shown too.
    QCOMPARE(patterns, (QStringList {"*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"}));
}

void TestLosShemes::cancellingBothDialogsStillWritesTheFile()
{
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    los::LosProgram program = los_test::StartProgram();
    LOS_CLICK(*program.Form1, "BitBtn1");
    // With no file at the start and nothing chosen, the defaults held in memory are what gets
    // written.
    QCOMPARE(FileBytes("shemes"), kDefaultsFile);
    QCOMPARE(m_fixture->messages, QStringList());

    // Once more from a remembered list, which is written back unchanged.
    WriteFileBytes("shemes", "a.jpg\r\n");
    los::LosProgram second = los_test::StartProgram();
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    LOS_CLICK(*second.Form1, "BitBtn1");
    // The list is unchanged but the bytes are not: the single line was read as "a.jpg" and an
    // empty name, and both entries are written, so an empty second line appears.
    QCOMPARE(FileBytes("shemes"), QByteArray("a.jpg\r\n\r\n"));
}

void TestLosShemes::cyrillicPathsAreFoundAfterRestart()
{
    QVERIFY(QDir().mkdir("Схемы"));
    const QString spur = QDir::current().absoluteFilePath("Схемы/Прямозубое колесо.bmp");
    SavePicture(spur);
    SavePicture("Схемы/косозубое.bmp");
    {
        // The inner block destroys this program before the restart below, so the second one can
        // know the paths only from the file.
        los::LosProgram program = los_test::StartProgram();
        desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
        // A name relative to the dialog's folder, which is still the folder
        // of the first choice, is remembered as a full path.
        desktop::QueueDialogAnswer(desktop::ChooseFile("косозубое.bmp"));
        LOS_CLICK(*program.Form1, "BitBtn1");
        QCOMPARE(m_fixture->messages, QStringList());
    }
    const QString helical = QDir::current().absoluteFilePath("Схемы/косозубое.bmp");
    // Windows-1251: "Схемы/Прямозубое колесо.bmp", "Схемы/косозубое.bmp".
    const QByteArray expected = QDir::currentPath().toUtf8()
        + "/\xd1\xf5\xe5\xec\xfb/\xcf\xf0\xff\xec\xee\xe7\xf3\xe1\xee\xe5 "
          "\xea\xee\xeb\xe5\xf1\xee.bmp\r\n"
        + QDir::currentPath().toUtf8()
        + "/\xd1\xf5\xe5\xec\xfb/\xea\xee\xf1\xee\xe7\xf3\xe1\xee\xe5.bmp\r\n";
    // The expected directory part is encoded as UTF-8 and the rest as Windows-1251. The two agree
    // only while the path of the current directory is plain ASCII.
    QCOMPARE(FileBytes("shemes"), expected);

    los::LosProgram restarted = los_test::StartProgram();
    TForm1 &form = *restarted.Form1;
    QCOMPARE(form.SchemePictures(), (SchemePictureList {spur, helical}));
    for (int wheelKind : {0, 1}) {
        form.ComboBox1->setCurrentIndex(wheelKind);
        // Reset for each wheel, so that the window seen in the first pass cannot satisfy the check
        // in the second.
        QWidget *shown = nullptr;
        // Has to be set up before the click, which does not return while a modal window is open.
        // Recording the widget shows that the scheme window opened and not a message box.
        los_test::CloseNextModal([&](QWidget *modal) { shown = modal; });
        LOS_CLICK(form, "btn2");
        QCOMPARE(shown, static_cast<QWidget *>(restarted.Form2.get()));
    }
    QCOMPARE(m_fixture->messages, QStringList());
}

// The first two names contain characters that Windows-1251 lacks. The line break could be encoded,
// but would turn one entry into two lines of the file.
void TestLosShemes::unrepresentablePathIsNotStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("summation sign") << "схема∑.bmp";
    QTest::newRow("CJK character") << "齿轮.bmp";
    QTest::newRow("line break") << "two\nlines.bmp";
}

void TestLosShemes::unrepresentablePathIsNotStored()
{
    QFETCH(QString, name);
    const QByteArray remembered("old spur.jpg\r\nold helical.jpg\r\n");
    WriteFileBytes("shemes", remembered);
    SavePicture(name);
    const QString chosen = QDir::current().absoluteFilePath(name);
    los::LosProgram program = los_test::StartProgram();
    desktop::QueueDialogAnswer(desktop::ChooseFile(chosen));
    desktop::QueueDialogAnswer(desktop::Cancel());
    LOS_CLICK(*program.Form1, "BitBtn1");

    QCOMPARE(m_fixture->messages.size(), 1);
    const QString message = m_fixture->messages.front();
    QVERIFY2(message.contains(chosen) && message.contains("Windows-1251"), qPrintable(message));
    // Nothing is written for the other wheel either, although its name could be stored: the file
    // stays as it was, byte for byte.
    QCOMPARE(FileBytes("shemes"), remembered);
    // The choice still counts for the running program; only the remembered file does without it.
    QCOMPARE(program.Form1->SchemePictures(), (SchemePictureList {chosen, "old helical.jpg"}));
}

void TestLosShemes::failedWriteIsReportedAndOldFileKept_data()
{
    QTest::addColumn<bool>("shemesIsDirectory");
    QTest::newRow("shemes is a directory") << true;
    QTest::newRow("file size limit reached") << false;
}

void TestLosShemes::failedWriteIsReportedAndOldFileKept()
{
    QFETCH(bool, shemesIsDirectory);
    const QByteArray remembered("old spur.jpg\r\nold helical.jpg\r\n");
    if (shemesIsDirectory)
        QVERIFY(QDir().mkdir("shemes"));
    else
        WriteFileBytes("shemes", remembered);
    SavePicture("a rather long name of the spur wheel scheme.bmp");
    // The old contents take 31 bytes, while this file name alone has 47 characters, so the new
    // contents exceed the limit whatever the current directory is.
    const QString chosen
        = QDir::current().absoluteFilePath("a rather long name of the spur wheel scheme.bmp");
    los::LosProgram program = los_test::StartProgram();
    // When "shemes" is a directory, the start has already reported it as unreadable. Clearing the
    // list leaves only the message of the failed write to be counted.
    m_fixture->messages.clear();
    desktop::QueueDialogAnswer(desktop::ChooseFile(chosen));
    desktop::QueueDialogAnswer(desktop::Cancel());
    {
        // Shorter than the new contents, longer than the old.
        std::optional<FileSizeLimit> limit;
        // The limit is set after the start and the object is destroyed at the end of the block, so
        // it is meant for the click alone. The directory case needs no limit to fail.
        if (!shemesIsDirectory)
            limit.emplace(rlim_t(remembered.size()));
        LOS_CLICK(*program.Form1, "BitBtn1");
    }
    QCOMPARE(m_fixture->messages.size(), 1);
    const QString report = m_fixture->messages.front();
    QVERIFY2(report.contains("\"shemes\"") && report.contains(':'), qPrintable(report));
    if (shemesIsDirectory)
        QVERIFY(QFileInfo("shemes").isDir());
    else
        QCOMPARE(FileBytes("shemes"), remembered);
    QCOMPARE(program.Form1->SchemePictures()[0], chosen);
    // Looks for leftovers of the failed write, hidden ones included. Only the old file itself may
    // match; a directory is not listed under QDir::Files, hence 0. The picture's own name contains
    // "scheme", which the filter does not match.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).filter("shemes").size(),
        shemesIsDirectory ? 0 : 1);
}

void TestLosShemes::previewShowsPicturesOnly()
{
    // Twice as wide as high and meant to be larger than the preview, so that both the scaling and
    // the kept proportions can be checked: a width of 200, for instance, requires a height of 100.
    QImage large(800, 400, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QVERIFY(large.save("wide.bmp", "BMP"));
    WriteFileBytes("broken.jpg", "not a picture at all");
    los::LosProgram program = los_test::StartProgram();
    los::PictureDialog &dialog = *program.Form1->OpenPictureDialog1;
    QLabel &preview = *dialog.Preview;
    dialog.ShowPreview(QDir::current().absoluteFilePath("wide.bmp"));
    QVERIFY(!preview.pixmap().isNull());
    QVERIFY(preview.pixmap().width() <= preview.contentsRect().width());
    QCOMPARE(preview.pixmap().width(), 2 * preview.pixmap().height());
    // Follows a successful preview on purpose: the earlier picture must disappear when the new
    // file cannot be decoded. The same goes for a directory below.
    dialog.ShowPreview(QDir::current().absoluteFilePath("broken.jpg"));
    QVERIFY(preview.pixmap().isNull());
    dialog.ShowPreview(QDir::currentPath());
    QVERIFY(preview.pixmap().isNull());

    // A name typed into the file name field is previewed as well.
    dialog.setDirectory(QDir::current());
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // Keys arrive one at a time, so unfinished names such as "wide.b" pass through the field
    // first. The preview was empty before, so a picture now can only come from the typing.
    QTest::keyClicks(name, QStringLiteral("wide.bmp"));
    QVERIFY(!preview.pixmap().isNull());
    // Neither the broken file nor the directory nor a half-typed name may raise a message; they
    // merely leave the preview empty.
    QCOMPARE(m_fixture->messages, QStringList());
}

LOS_TEST_MAIN(TestLosShemes)
#include "tst_los_shemes.moc"
