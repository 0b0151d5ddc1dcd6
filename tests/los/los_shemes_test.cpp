// The remembered scheme picture list "shemes": read at start, chosen through
// the picture dialog, written whole or not at all.
#include "desktop/dialogs.h"
#include "los/Unit1.h"
#include "los/picture_dialog.h"
#include "los/shemes_file.h"
#include "start_program.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/permission_bits.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"
#include "viewer/view.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using los::PictureFiles;
using los::TForm1;
using test_support::FileBytes;
using test_support::WriteFileBytes;

// Registers the type with QVariant, in which QtTest keeps the cells of a data table; without it
// addColumn<PictureFiles>() and QFETCH would not compile. It stands outside the unnamed namespace
// because the macro specialises a template of Qt's own.
Q_DECLARE_METATYPE(PictureFiles)

namespace {

// Compared as a whole string, so the bare \r between the two sentences is part of what the program
// must show.
const QString kNoScheme = QStringLiteral(
    "Нет файла со схемой!\rВоспользуйтесь кнопкой \"Выбор файла\" для его задания.");

// "Прямозубые.jpg\r\nКосозубые.jpg\r\n" in Windows-1251.
const QByteArray kDefaultsFile = QByteArray("\xcf\xf0\xff\xec\xee\xe7\xf3\xe1\xfb\xe5.jpg\r\n"
                                            "\xca\xee\xf1\xee\xe7\xf3\xe1\xfb\xe5.jpg\r\n");

// Writes BMP data whatever the suffix of the path, so "Косозубые.jpg" made here is a bitmap
// inside. A failed QVERIFY2 returns from this helper only: the failure is recorded, but the
// calling test runs on.
void SavePicture(const QString &path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY2(image.save(path, "BMP"), qPrintable(path));
}

} // namespace

// The usual course of a test: put something under the relative name "shemes", start the program,
// which reads it, queue one answer for each of the two picture dialogs, click BitBtn1, then
// compare the messages, the bytes on disk and Pictures(). The answers must be queued before the
// click, because the dialogs open and close within it. Pictures()[0] is the spur wheel and the
// first line of the file, Pictures()[1] the helical wheel and the second line.
class LosShemesTest : public test_support::WindowTest
{
    Q_OBJECT

public:
    // The expected "shemes" bytes take the folder name as it is, which only a
    // Latin name keeps in Windows-1251.
    LosShemesTest()
        : WindowTest(QStringLiteral("los-test"))
    { }

private slots:

    void firstStartUsesDefaultsAndCreatesNothing();
    void readsRememberedPictures_data();
    void readsRememberedPictures();
    void hugeShemesIsReadOnlyAsFarAsNeeded();
    void oneLineLeavesNoHelicalPicture();
    void unreadableShemesIsReportedAndDefaultsKept_data();
    void unreadableShemesIsReportedAndDefaultsKept();
    void lineLongerThanTheReadBoundIsAnErrorAndNothingIsRewritten_data();
    void lineLongerThanTheReadBoundIsAnErrorAndNothingIsRewritten();
    void dialogAsksForEachWheelWithPictureTypes();
    void cancellingBothDialogsStillWritesTheFile();
    void cyrillicPathsAreFoundAfterRestart();
    void unrepresentablePathIsNotStored_data();
    void unrepresentablePathIsNotStored();
    void carriageReturnInsideALineIsNamed();
    void deletedWorkingFolderIsNamed();
    void writableShemesInAReadOnlyFolderIsSaved();
    void shemesLinkedIntoAReadOnlyFolderIsSaved();
    void anotherUsersShemesInASharedStickyFolderIsSaved();
    void failedWriteIsReportedAndOldFileKept_data();
    void failedWriteIsReportedAndOldFileKept();
    void previewShowsPicturesOnly();
    void twoProgramsWritingAtOnceNeverMixTheirChoices();
};

void LosShemesTest::firstStartUsesDefaultsAndCreatesNothing()
{
    const auto windows = los_test::StartProgram();
    QCOMPARE(windows->mainWindow->Pictures(), los::DefaultPictureFiles());
    // The names are spelled out as well, since the comparison with DefaultPictureFiles() alone
    // would still pass if the defaults themselves changed.
    QCOMPARE(windows->mainWindow->Pictures()[0], QStringLiteral("Прямозубые.jpg"));
    QCOMPARE(windows->mainWindow->Pictures()[1], QStringLiteral("Косозубые.jpg"));
    // Checked while the program is still open: reading a missing file must neither create it nor
    // count as an error.
    QVERIFY(!QFile::exists(QStringLiteral("shemes")));
    QCOMPARE(Fixture().Messages(), QStringList());
}

void LosShemesTest::readsRememberedPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureFiles>("expected");
    QTest::newRow("two lines, CR LF")
        << QByteArray("a.jpg\r\nb.bmp\r\n") << PictureFiles {"a.jpg", "b.bmp"};
    QTest::newRow("bare LF") << QByteArray("a.jpg\nb.bmp\n") << PictureFiles {"a.jpg", "b.bmp"};
    QTest::newRow("last line without end")
        << QByteArray("a.jpg\r\nb.bmp") << PictureFiles {"a.jpg", "b.bmp"};
    // A missing second line gives an empty name, not the default one; defaults are for a missing
    // or unreadable file.
    QTest::newRow("one line") << QByteArray("a.jpg\r\n") << PictureFiles {"a.jpg", ""};
    // An empty line keeps its place: were it skipped, "b.bmp" would move to the spur wheel.
    QTest::newRow("empty first line") << QByteArray("\r\nb.bmp\r\n") << PictureFiles {"", "b.bmp"};
    // An empty file is a list of two empty names, unlike no file at all, which gives the defaults.
    QTest::newRow("empty file") << QByteArray() << PictureFiles {"", ""};
    QTest::newRow("further lines ignored")
        << QByteArray("a\r\nb\r\nc\r\n") << PictureFiles {"a", "b"};
    // Each Cyrillic letter is one byte here, \xc8\xe2\xe0\xed being "Иван"; read as UTF-8, these
    // bytes would be invalid.
    QTest::newRow("Windows-1251 Cyrillic")
        << QByteArray("/home/\xc8\xe2\xe0\xed/\xd1\xf5\xe5\xec\xe0 1.jpg\r\nb\r\n")
        << PictureFiles {"/home/Иван/Схема 1.jpg", "b"};
}

void LosShemesTest::readsRememberedPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureFiles, expected);
    QVERIFY(WriteFileBytes("shemes", bytes));
    const auto windows = los_test::StartProgram();
    QCOMPARE(windows->mainWindow->Pictures(), expected);
    QCOMPARE(Fixture().Messages(), QStringList());
}

void LosShemesTest::hugeShemesIsReadOnlyAsFarAsNeeded()
{
    // A sparse 3 GiB file: more than one read could ever hold in memory.
    QVERIFY(WriteFileBytes("shemes", "a.jpg\r\nb.bmp\r\n"));
    QFile file("shemes");
    // The two lines take 14 bytes and the rest up to 3 GiB reads as zeros, with no further line
    // end. The reader therefore has to stop after the second line. The LL suffix is needed because
    // 3 << 30 does not fit a 32-bit int.
    QVERIFY(file.resize(3LL << 30));
    const auto windows = los_test::StartProgram();
    QCOMPARE(windows->mainWindow->Pictures(), (PictureFiles {"a.jpg", "b.bmp"}));
    QCOMPARE(Fixture().Messages(), QStringList());
}

void LosShemesTest::oneLineLeavesNoHelicalPicture()
{
    SavePicture("spur.bmp");
    // The default helical picture does exist on disk. If the empty second line were replaced by
    // the default name, the viewer would open and the expected message would not appear.
    SavePicture("Косозубые.jpg");
    QVERIFY(WriteFileBytes("shemes", "spur.bmp\r\n"));
    const auto windows = los_test::StartProgram();
    TForm1 &form = *windows->mainWindow;
    // One step down in the list selects the helical wheel, whose remembered name is the empty one.
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    TAVREL_CLICK(form, "btn2");
    QCOMPARE(Fixture().Messages(), QStringList {kNoScheme});
}

void LosShemesTest::unreadableShemesIsReportedAndDefaultsKept_data()
{
    // The flag selects what is made under the name "shemes"; the reason is the text expected in
    // both the reading and the writing message.
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a directory") << false << "это папка";
    QTest::newRow("a FIFO") << true << "это не обычный файл";
}

// The window still comes up, with the default pictures, and nothing is
// written into or over what stands under the name.
void LosShemesTest::unreadableShemesIsReportedAndDefaultsKept()
{
    QFETCH(bool, fifo);
    QFETCH(QString, reason);
    // A plain open of a FIFO for reading waits until some writer opens it, so a start that did not
    // look at the kind of file first could hang here instead of failing.
    if (fifo)
        QCOMPARE(::mkfifo("shemes", 0644), 0);
    else
        QVERIFY(QDir().mkdir("shemes"));
    const auto windows = los_test::StartProgram();
    QCOMPARE(windows->mainWindow->Pictures(), los::DefaultPictureFiles());
    QCOMPARE(Fixture().Messages(),
             QStringList {QStringLiteral("Не удалось прочитать файл «shemes»: %1.").arg(reason)});

    // Cancelling both dialogs still leads to a save, which is how the write failure is reached
    // without choosing a picture.
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    // Only the last message is compared, because the read failure from the start is still in the
    // list.
    QCOMPARE(Fixture().Messages().last(),
             QStringLiteral("Не удалось записать файл «shemes»: %1.").arg(reason));
    struct stat info = {};
    QVERIFY(::stat("shemes", &info) == 0);
    // The kind of file is checked, not just its presence: renaming a new file over a FIFO would
    // succeed and silently turn it into a regular file.
    QVERIFY(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
}

void LosShemesTest::lineLongerThanTheReadBoundIsAnErrorAndNothingIsRewritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    // The path alone is kMaxShemesBytes + 15 bytes long: the slash, the run of letters with its 10
    // extra, and the 4 of ".jpg". It passes the bound even without its line end.
    const QByteArray longPath = "/" + QByteArray(int(los::kMaxShemesBytes) + 10, 'a') + ".jpg";
    QTest::newRow("first line") << longPath + "\r\nb.jpg\r\n" << 1;
    // The good first line shows that lines are counted from 1 in the message, and that an error in
    // the second line is not blamed on the first.
    QTest::newRow("second line") << "a.jpg\r\n" + longPath + "\r\n" << 2;
}

void LosShemesTest::lineLongerThanTheReadBoundIsAnErrorAndNothingIsRewritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QVERIFY(WriteFileBytes("shemes", bytes));
    const auto windows = los_test::StartProgram();
    // Both names fall back to the defaults even in the row where the first line was readable: a
    // list is taken whole or not at all.
    QCOMPARE(windows->mainWindow->Pictures(), los::DefaultPictureFiles());
    const QString readFailure
        = QStringLiteral("Не удалось прочитать файл «shemes»: строка %1 длиннее 65536 байт.")
              .arg(line);
    QCOMPARE(Fixture().Messages(), QStringList {readFailure});

    // A later choice is kept in memory but not written over the file.
    SavePicture("spur.bmp");
    const QString spur = QDir::current().absoluteFilePath("spur.bmp");
    desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    QCOMPARE(
        Fixture().Messages(),
        (QStringList {
            readFailure,
            "Не удалось записать файл «shemes»: его не удалось прочитать при запуске программы, "
            "и новая запись стёрла бы его содержимое; файл не изменён."}));
    // The bytes must be the original ones, as the program never held the overlong line and could
    // not have written it back.
    QCOMPARE(FileBytes("shemes"), bytes);
    QCOMPARE(windows->mainWindow->Pictures()[0], spur);

    // Once the file is moved away, the choice can be saved.
    QVERIFY(QFile::rename("shemes", "shemes.long"));
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    // Still the two earlier messages: the save after the rename adds none, so the refusal to write
    // does not outlast the file that caused it.
    QCOMPARE(Fixture().Messages().size(), 2);
    // The first line is the choice kept in memory since the refused save; the second is the
    // default helical name in Windows-1251, which the failed read left in place.
    QCOMPARE(FileBytes("shemes"),
             spur.toUtf8() + "\r\n\xca\xee\xf1\xee\xe7\xf3\xe1\xfb\xe5.jpg\r\n");
}

void LosShemesTest::dialogAsksForEachWheelWithPictureTypes()
{
    QStringList titles;
    QStringList shownTypes;
    QString chosenType;
    QStringList patterns;
    bool existingOnly = true;
    // Two answers are queued, one for each wheel. Each runs with its dialog open, records what the
    // dialog offers and rejects it. They hold references to the locals above, which outlive the
    // click.
    for (int run = 0; run < 2; ++run) {
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            titles << files.windowTitle();
            existingOnly = existingOnly && files.fileMode() == QFileDialog::ExistingFile;
            // "fileTypeCombo" is a child of Qt's own widget dialog; a native system dialog has no
            // such child, and the list of types would then stay empty.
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
    const auto windows = los_test::StartProgram();
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    QCOMPARE(
        titles,
        (QStringList {"Выбор схемы для прямозубого колеса", "Выбор схемы для косозубого колеса"}));
    QVERIFY(existingOnly);
    QCOMPARE(shownTypes,
             (QStringList {"All (*.jpg;*.jpeg;*.bmp)", "JPEG Image File (*.jpg)",
                           "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"}));
    QCOMPARE(chosenType, QStringLiteral("All (*.jpg;*.jpeg;*.bmp)"));
    // The model filters by more patterns than the label names: icons and metafiles are listed too,
    // though the text shows only jpg, jpeg and bmp. Six separate entries also show that the
    // patterns were split and not taken as one string.
    QCOMPARE(patterns, (QStringList {"*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"}));
}

void LosShemesTest::cancellingBothDialogsStillWritesTheFile()
{
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    const auto windows = los_test::StartProgram();
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    // Cancelling keeps the current name of each wheel, here the defaults, and the save follows all
    // the same, so the file appears.
    QCOMPARE(FileBytes("shemes"), kDefaultsFile);
    QCOMPARE(Fixture().Messages(), QStringList());

    // Once more from a remembered list, which is written back unchanged.
    QVERIFY(WriteFileBytes("shemes", "a.jpg\r\n"));
    const auto second = los_test::StartProgram();
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*second->mainWindow, "BitBtn1");
    // The list is the same but the file grows by one line end: the missing second line was read as
    // an empty name, and both names are written, each with its own CR LF.
    QCOMPARE(FileBytes("shemes"), QByteArray("a.jpg\r\n\r\n"));
}

void LosShemesTest::cyrillicPathsAreFoundAfterRestart()
{
    QVERIFY(QDir().mkdir("Схемы"));
    const QString spur = QDir::current().absoluteFilePath("Схемы/Прямозубое колесо.bmp");
    SavePicture(spur);
    SavePicture("Схемы/косозубое.bmp");
    {
        // The block destroys the first program's windows before the restart, so the paths checked
        // later can only have come from the file.
        const auto windows = los_test::StartProgram();
        desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
        // A name relative to the dialog's folder, which is still the folder
        // of the first choice, is remembered as a full path.
        desktop::QueueDialogAnswer(desktop::ChooseFile("косозубое.bmp"));
        TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
        QCOMPARE(Fixture().Messages(), QStringList());
    }
    const QString helical = QDir::current().absoluteFilePath("Схемы/косозубое.bmp");
    // Windows-1251: "Схемы/Прямозубое колесо.bmp", "Схемы/косозубое.bmp".
    const QByteArray expected = QDir::currentPath().toUtf8()
        + "/\xd1\xf5\xe5\xec\xfb/\xcf\xf0\xff\xec\xee\xe7\xf3\xe1\xee\xe5 "
          "\xea\xee\xeb\xe5\xf1\xee.bmp\r\n"
        + QDir::currentPath().toUtf8()
        + "/\xd1\xf5\xe5\xec\xfb/\xea\xee\xf1\xee\xe7\xf3\xe1\xee\xe5.bmp\r\n";
    // Comparing bytes, not just the names read back, pins the encoding: a file written and read in
    // UTF-8 would pass the restart below but fail here.
    QCOMPARE(FileBytes("shemes"), expected);

    const auto restarted = los_test::StartProgram();
    TForm1 &form = *restarted->mainWindow;
    QCOMPARE(form.Pictures(), (PictureFiles {spur, helical}));
    for (int wheelKind : {0, 1}) {
        form.ComboBox1->setCurrentIndex(wheelKind);
        QWidget *shown = nullptr;
        // The handler is set before the click because the click does not return while the modal
        // window is open; it notes which window came up and closes it.
        Fixture().Modals().Expect([&](QWidget &modal) {
            shown = &modal;
            modal.close();
        });
        TAVREL_CLICK(form, "btn2");
        // The viewer itself must be the modal window. A path that was not found would bring the
        // missing scheme message and leave the pointer null.
        QCOMPARE(shown, static_cast<QWidget *>(restarted->viewer.get()));
    }
    QCOMPARE(Fixture().Messages(), QStringList());
}

void LosShemesTest::unrepresentablePathIsNotStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("summation sign")
        << "схема∑.bmp"
        << "символ «∑» (U+2211) нельзя записать в кодировке Windows-1251";
    QTest::newRow("CJK character")
        << "齿轮.bmp"
        << "символ «齿» (U+9F7F) нельзя записать в кодировке Windows-1251";
    // LF does exist in Windows-1251, so the code page is not the obstacle: stored as it is, the
    // name would come back as two lines, "two" and "lines.bmp".
    QTest::newRow("line break")
        << "two\nlines.bmp"
        << "в нём есть перевод строки LF (U+000A), а в этом файле он разделяет строки";
}

void LosShemesTest::unrepresentablePathIsNotStored()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    const QByteArray remembered("old spur.jpg\r\nold helical.jpg\r\n");
    QVERIFY(WriteFileBytes("shemes", remembered));
    SavePicture(name);
    const QString chosen = QDir::current().absoluteFilePath(name);
    const auto windows = los_test::StartProgram();
    desktop::QueueDialogAnswer(desktop::ChooseFile(chosen));
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");

    QCOMPARE(Fixture().Messages(),
             QStringList {
                 QStringLiteral("Путь «%1» нельзя сохранить в файле «shemes»: %2. Файл не изменён.")
                     .arg(chosen, why)});
    // Nothing is written even though the second name could be stored: one bad path refuses the
    // whole save.
    QCOMPARE(FileBytes("shemes"), remembered);
    // The choice still holds for the running program; only the remembered list stays behind.
    QCOMPARE(windows->mainWindow->Pictures(), (PictureFiles {chosen, "old helical.jpg"}));
}

// A file with CR-only line ends reads as one line holding a CR; saving it
// back names the CR, not the code page.
void LosShemesTest::carriageReturnInsideALineIsNamed()
{
    // There is no LF, so the whole content is one line without an end. The final CR is dropped as
    // part of a line end, the inner one stays in the name, and the second name is empty.
    const QByteArray remembered("a.jpg\rb.jpg\r");
    QVERIFY(WriteFileBytes("shemes", remembered));
    const auto windows = los_test::StartProgram();
    QCOMPARE(windows->mainWindow->Pictures(), (PictureFiles {"a.jpg\rb.jpg", ""}));
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    QCOMPARE(Fixture().Messages(),
             QStringList {"Путь «a.jpg\rb.jpg» нельзя сохранить в файле «shemes»: в нём есть "
                          "возврат каретки CR (U+000D), а в этом файле он разделяет строки. "
                          "Файл не изменён."});
    QCOMPARE(FileBytes("shemes"), remembered);
}

void LosShemesTest::deletedWorkingFolderIsNamed()
{
    const auto windows = los_test::StartProgram();
    // Taken before the removal, since the system can no longer name the current folder once it is
    // gone.
    const QString folder = QDir::currentPath();
    QVERIFY(QDir(folder).removeRecursively());
    desktop::QueueDialogAnswer(desktop::Cancel());
    desktop::QueueDialogAnswer(desktop::Cancel());
    TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    QCOMPARE(
        Fixture().Messages(),
        QStringList {
            QStringLiteral("Не удалось записать файл «shemes»: папка «%1» удалена.").arg(folder)});
}

// The working folder takes no new file, but "shemes" in it may be written:
// it is overwritten in place, and a path the code page cannot hold still
// leaves it untouched.
void LosShemesTest::writableShemesInAReadOnlyFolderIsSaved()
{
    QVERIFY(WriteFileBytes("shemes", "old spur.jpg\r\nold helical.jpg\r\n"));
    SavePicture("spur.bmp");
    SavePicture("схема∑.bmp");
    const QString spur = QDir::current().absoluteFilePath("spur.bmp");
    const QString unwritable = QDir::current().absoluteFilePath("схема∑.bmp");
    const auto windows = los_test::StartProgram();
    // Done only after the pictures are saved and the program is started, because from here on no
    // new file can be made in the folder.
    QCOMPARE(::chmod(".", 0555), 0);
    {
        PermissionBitsApply bits;
        // AT_EACCESS asks about the effective user and not the real one. If the folder is still
        // writable the case cannot be produced, so its mode is restored and the test skipped.
        if (::faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) == 0) {
            ::chmod(".", 0755);
            QSKIP("the permission bits do not bind this process");
        }
        // The first click replaces the spur name and is stored. The second keeps it and picks a
        // helical path with "∑", which is refused, so the file must end up as the first click left
        // it.
        desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
        desktop::QueueDialogAnswer(desktop::Cancel());
        TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
        desktop::QueueDialogAnswer(desktop::Cancel());
        desktop::QueueDialogAnswer(desktop::ChooseFile(unwritable));
        TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    }
    QCOMPARE(::chmod(".", 0755), 0);
    // One message for two saves: the first succeeded silently, the second named the character.
    QCOMPARE(Fixture().Messages().size(), 1);
    QVERIFY2(Fixture().Messages().front().contains("«∑» (U+2211)"),
             qPrintable(Fixture().Messages().front()));
    QCOMPARE(FileBytes("shemes"), spur.toUtf8() + "\r\nold helical.jpg\r\n");
    // No helper file may be left beside "shemes"; QDir::Hidden brings dot files into the list as
    // well.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).filter("shemes"), QStringList {"shemes"});
}

// "shemes" is a link to a writable file in a folder that takes no new file:
// the file is overwritten in place through the link, which stays, as the
// protocol is; the working folder's own rights do not decide it.
void LosShemesTest::shemesLinkedIntoAReadOnlyFolderIsSaved()
{
    QVERIFY(QDir().mkdir("locked"));
    QVERIFY(WriteFileBytes("locked/shemes", "old spur.jpg\r\nold helical.jpg\r\n"));
    // The target of a relative link is resolved from the folder holding the link, here the working
    // folder.
    QCOMPARE(::symlink("locked/shemes", "shemes"), 0);
    SavePicture("spur.bmp");
    const QString spur = QDir::current().absoluteFilePath("spur.bmp");
    const auto windows = los_test::StartProgram();
    // Only the target's folder is locked; the working folder stays writable, so a program that
    // judged by it could try to replace the link with a new file.
    QCOMPARE(::chmod("locked", 0555), 0);
    {
        PermissionBitsApply bits;
        if (::faccessat(AT_FDCWD, "locked", W_OK, AT_EACCESS) == 0) {
            ::chmod("locked", 0755);
            QSKIP("the permission bits do not bind this process");
        }
        desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
        desktop::QueueDialogAnswer(desktop::Cancel());
        TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    }
    QCOMPARE(::chmod("locked", 0755), 0);
    QCOMPARE(Fixture().Messages(), QStringList());
    // Renaming a new file onto the name "shemes" would have replaced the link by a regular file
    // and left the old list in "locked".
    QVERIFY(QFileInfo("shemes").isSymLink());
    QCOMPARE(FileBytes("locked/shemes"), spur.toUtf8() + "\r\nold helical.jpg\r\n");
    QCOMPARE(QDir("locked").entryList(QDir::Files | QDir::Hidden), QStringList {"shemes"});
}

// A folder all users share, with the sticky bit (as the system's temporary
// folder): another user's "shemes" that this user may write cannot be
// renamed over, so it is rewritten in place.
void LosShemesTest::anotherUsersShemesInASharedStickyFolderIsSaved()
{
    constexpr uid_t kOwner = 65533;
    QVERIFY(WriteFileBytes("shemes", "old spur.jpg\r\nold helical.jpg\r\n"));
    // A second file with the same owner, used to try out the sticky bit without touching "shemes"
    // itself.
    QVERIFY(WriteFileBytes("probe", "x"));
    SavePicture("spur.bmp");
    const QString spur = QDir::current().absoluteFilePath("spur.bmp");
    const auto windows = los_test::StartProgram();
    // Without the right to change owners the first call already fails, so the test is skipped
    // before anything has been altered.
    for (const char *name : {"shemes", "probe", "."}) {
        if (::chown(name, kOwner, kOwner) != 0)
            QSKIP("changing a file's owner needs root");
    }
    // Mode 0666 lets this user write into the file, while the sticky bit on the folder stops a
    // rename over it: only rewriting in place can work.
    QCOMPARE(::chmod("shemes", 0666), 0);
    QCOMPARE(::chmod(".", 01777), 0);
    struct stat before = {};
    QCOMPARE(::stat("shemes", &before), 0);
    bool stickyBinds = false;
    {
        PermissionBitsApply bits;
        // Making a new file must succeed and renaming it over the other user's file must fail. If
        // either turns out otherwise the flag is false and the save is not tried, as it would
        // prove nothing.
        stickyBinds = WriteFileBytes("probe.new", "y") && ::rename("probe.new", "probe") != 0;
        if (stickyBinds) {
            desktop::QueueDialogAnswer(desktop::ChooseFile(spur));
            desktop::QueueDialogAnswer(desktop::Cancel());
            TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
        }
    }
    // Mode and owner of the folder are restored before the possible skip below, because QSKIP
    // returns from the test at once.
    QCOMPARE(::chmod(".", 0755), 0);
    QCOMPARE(::chown(".", ::getuid(), ::getgid()), 0);
    if (!stickyBinds)
        QSKIP("the sticky bit does not bind this process");
    QCOMPARE(Fixture().Messages(), QStringList());
    QCOMPARE(FileBytes("shemes"), spur.toUtf8() + "\r\nold helical.jpg\r\n");
    struct stat after = {};
    QCOMPARE(::stat("shemes", &after), 0);
    // The same inode number means the file was rewritten in place; a file renamed over it would
    // have brought its own.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).filter("shemes"), QStringList {"shemes"});
}

void LosShemesTest::failedWriteIsReportedAndOldFileKept_data()
{
    QTest::addColumn<bool>("shemesIsDirectory");
    QTest::newRow("shemes is a directory") << true;
    QTest::newRow("file size limit reached") << false;
}

void LosShemesTest::failedWriteIsReportedAndOldFileKept()
{
    // Two ways for a save to fail: the name is taken by a folder, or the new contents do not fit
    // under the size limit.
    QFETCH(bool, shemesIsDirectory);
    const QByteArray remembered("old spur.jpg\r\nold helical.jpg\r\n");
    if (shemesIsDirectory)
        QVERIFY(QDir().mkdir("shemes"));
    else
        QVERIFY(WriteFileBytes("shemes", remembered));
    // The old list is 31 bytes and this file name alone is 47, so the new contents pass the limit
    // whatever the folder's path.
    SavePicture("a rather long name of the spur wheel scheme.bmp");
    const QString chosen
        = QDir::current().absoluteFilePath("a rather long name of the spur wheel scheme.bmp");
    const auto windows = los_test::StartProgram();
    // With a folder under the name, the start has already reported a read failure; clearing it
    // leaves only the message of the save to compare.
    Fixture().ClearMessages();
    desktop::QueueDialogAnswer(desktop::ChooseFile(chosen));
    desktop::QueueDialogAnswer(desktop::Cancel());
    {
        // Shorter than the new contents, longer than the old.
        std::optional<FileSizeLimit> limit;
        // The limit is set only for the row that needs it, and only around the click; the block's
        // end lifts it before the checks.
        if (!shemesIsDirectory)
            limit.emplace(rlim_t(remembered.size()));
        TAVREL_CLICK(*windows->mainWindow, "BitBtn1");
    }
    QCOMPARE(Fixture().Messages(),
             QStringList {QStringLiteral("Не удалось записать файл «shemes»: %1.")
                              .arg(shemesIsDirectory ? "это папка" : "файл слишком велик")});
    if (shemesIsDirectory)
        QVERIFY(QFileInfo("shemes").isDir());
    else
        QCOMPARE(FileBytes("shemes"), remembered);
    QCOMPARE(windows->mainWindow->Pictures()[0], chosen);
    // QDir::Files leaves folders out, so none is expected when "shemes" is a folder and just the
    // file itself otherwise. One more would be the remains of the failed write.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).filter("shemes").size(),
             shemesIsDirectory ? 0 : 1);
}

void LosShemesTest::previewShowsPicturesOnly()
{
    QImage large(800, 400, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QVERIFY(large.save("wide.bmp", "BMP"));
    QVERIFY(WriteFileBytes("broken.jpg", "not a picture at all"));
    const auto windows = los_test::StartProgram();
    los::PictureDialog &dialog = *windows->mainWindow->OpenPictureDialog1;
    QLabel &preview = *dialog.Preview;
    dialog.ShowPreview(QDir::current().absoluteFilePath("wide.bmp"));
    // The picture is decoded apart from the call, so the test waits for it instead of checking at
    // once.
    QTRY_VERIFY(!preview.pixmap().isNull());
    QVERIFY(preview.pixmap().width() <= preview.contentsRect().width());
    // The picture is 800 by 400, and the 2:1 shape must survive the scaling to the label's width.
    QCOMPARE(preview.pixmap().width(), 2 * preview.pixmap().height());
    // A large JPEG is decoded reduced for it, the same picture.
    QImage photo(4000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is saved. The left 2000 of 4000 columns turn red, the rest stay blue.
    QPainter(&photo).fillRect(0, 0, 2000, 2000, Qt::red);
    QVERIFY(photo.save("photo.jpg", "JPEG"));
    dialog.ShowPreview(QDir::current().absoluteFilePath("photo.jpg"));
    QTRY_VERIFY(!preview.pixmap().isNull());
    const QImage shown = preview.pixmap().toImage();
    QCOMPARE(shown.size(),
             QSize(preview.contentsRect().width(), preview.contentsRect().width() / 2));
    // The samples lie at a quarter and three quarters of the width, far from the red and blue
    // border that scaling blends; the margins of 25 or so allow for JPEG's losses. Swapped colour
    // channels or a cropped picture would show here.
    const QColor left = shown.pixelColor(shown.width() / 4, shown.height() / 2),
                 right = shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2);
    QVERIFY2(left.red() > 230 && left.blue() < 25, qPrintable(left.name()));
    QVERIFY2(right.blue() > 230 && right.red() < 25, qPrintable(right.name()));
    dialog.ShowPreview(QDir::current().absoluteFilePath("broken.jpg"));
    // The earlier picture must be gone as soon as the call returns. The second check, after the
    // decoding has ended, shows that a failed result puts nothing in its place.
    QVERIFY(preview.pixmap().isNull());
    QTRY_VERIFY(!dialog.PreviewsDecoding());
    QVERIFY(preview.pixmap().isNull());
    dialog.ShowPreview(QDir::currentPath());
    QVERIFY(preview.pixmap().isNull());

    // A name typed into the file name field is previewed as well.
    dialog.setDirectory(QDir::current());
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The typed name is relative, so it is looked up in the folder set just above.
    QTest::keyClicks(name, QStringLiteral("wide.bmp"));
    QTRY_VERIFY(!preview.pixmap().isNull());
    QCOMPARE(Fixture().Messages(), QStringList());
}

// Two Los calculators in one folder, each saving its own choice again and
// again, while the file is read: every read is one program's two lines, never
// one line of each; the later write wins and the other's choice is lost, as
// two programs keeping their own list must.
void LosShemesTest::twoProgramsWritingAtOnceNeverMixTheirChoices()
{
    const PictureFiles earlier = los::DefaultPictureFiles();
    const PictureFiles first
        = {QStringLiteral("первая/прямозубые.jpg"), QStringLiteral("первая/косозубые.jpg")};
    const PictureFiles second
        = {QStringLiteral("вторая/прямые.jpg"), QStringLiteral("вторая/косые.jpg")};
    // Written before the writers start, so that the file exists from the first read on and a read
    // that finds nothing can be counted as an error.
    los::WriteShemesFile(los::ShemesFileName(), earlier);

    std::vector<std::unique_ptr<QProcess>> writers;
    for (const PictureFiles &pictures : {first, second}) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(
            QStringLiteral(SHEMES_WRITER),
            {los::ShemesFileName(), pictures[0], pictures[1], QStringLiteral("300")});
        QVERIFY(writers.back()->waitForStarted());
    }
    int reads = 0, mixed = 0;
    const auto running = [&] {
        // No event loop runs here, so state() alone would stay at Running for good;
        // waitForFinished(0) lets QProcess notice the exit without waiting for it.
        for (const auto &writer : writers)
            if (writer->state() != QProcess::NotRunning && !writer->waitForFinished(0))
                return true;
        return false;
    };
    while (running()) {
        const std::optional<PictureFiles> read = los::ReadShemesFile(los::ShemesFileName());
        ++reads;
        // A failed read counts as mixed too: readers must at no moment find the file missing or
        // half written. The starting list is allowed, since a read may come before the first
        // write.
        if (!read || (*read != earlier && *read != first && *read != second))
            ++mixed;
    }
    for (const auto &writer : writers) {
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    QVERIFY2(mixed == 0, qPrintable(QStringLiteral("%1 of %2 reads").arg(mixed).arg(reads)));
    // With only a handful of reads, finding no mixed list would say nothing.
    QVERIFY2(reads > 10, "the reader met too few writes to tell");
    const std::optional<PictureFiles> last = los::ReadShemesFile(los::ShemesFileName());
    // The starting list is no longer accepted: once both writers have ended, one of their lists
    // must stand in the file, whichever came last.
    QVERIFY(last == first || last == second);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).filter("shemes"),
             QStringList {los::ShemesFileName()});
}

TAVREL_TEST_MAIN(LosShemesTest)
#include "los_shemes_test.moc"
