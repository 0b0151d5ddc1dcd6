// The protocol window: its controls, saving a copy (suffix, failures that must
// not destroy a file, text the code page cannot hold) and printing.
#include "printed_pdf.h"

#include "common/working_folder.h"
#include "desktop/dialogs.h"
#include "plunge/protocol_text.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/file_bytes.h"
#include "support/file_dialog_texts.h"
#include "support/file_size_limit.h"
#include "support/permission_bits.h"
#include "support/small_disk.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using test_support::FileBytes;
using test_support::WriteFileBytes;

namespace {

// "строка 1" / "строка 2" in Windows-1251, written independently of the converter.
const QByteArray kTwoLinesCp1251 = "\xF1\xF2\xF0\xEE\xEA\xE0 1\r\n\xF1\xF2\xF0\xEE\xEA\xE0 2!\r\n";

} // namespace

// Drives the protocol window with clicks and key presses, then checks the messages, the files on
// disk and the printed PDF. Before a click that should open a dialog, a test queues an answer with
// desktop::QueueDialogAnswer; the answer gets the dialog, picks a file or sets the printer's
// output file, and returns the result code. StartWindows puts the program's windows into
// m_windows, Form() reaches the protocol window there, and CloseWindows destroys them. Tests rely
// on a fresh window and an empty folder, which relative names and Fixture().Path() both refer to.
// The order of the functions matters to the truncated printing module's test.
class ProtocolWindowTest : public test_support::WindowTest
{
    Q_OBJECT

private:
    // Valid only between StartWindows and CloseWindows, as it dereferences m_windows; a reference
    // kept past CloseWindows would dangle.
    plunge::TForm3 &Form() { return *m_windows->protocolWindow; }

    // The user's own edit after loading: "!" at the end of the text.
    void LoadTwoLinesAndEdit()
    {
        // The loaded text has no line end after its second line, yet kTwoLinesCp1251 ends in CR
        // LF: saving ends the last line too.
        Form().LoadText(QStringLiteral("строка 1\nстрока 2"));
        // Typing goes in at the cursor, so it is moved to the end first; the expected bytes have
        // the "!" after the "2".
        QTest::keyClick(Form().Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Form().Memo1, QStringLiteral("!"));
    }

    // Sole owner of the windows, so resetting it destroys them.
    std::unique_ptr<plunge::ProgramWindows> m_windows;

    void StartWindows() override
    {
        // The windows must exist before Form() is used, and the wait for exposure makes sure that
        // the clicks and keys of the tests meet a window already on the screen.
        m_windows = plunge::StartUp();
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    }

    void CloseWindows() override { m_windows.reset(); }

private slots:
    // The folder of damaged modules empty, whatever a run before left there.
    void initTestCase()
    {
        // The absolute path is checked before anything is removed: with the variable unset the
        // name is empty, and a QDir of an empty name is the current folder, which the next step
        // would delete with all its contents.
        const QString folder = qEnvironmentVariable("LD_LIBRARY_PATH");
        QVERIFY2(QDir::isAbsolutePath(folder), "LD_LIBRARY_PATH names no folder");
        // Removing and making again leaves an empty folder in either case, since removing a folder
        // that does not exist counts as success.
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    }

    void controlsAsCreated()
    {
        QCOMPARE(Form().windowTitle(), QStringLiteral("Протокол"));
        QCOMPARE(Form().frameGeometry().size(), QSize(687, 584));
        // A window of fixed size has equal minimum and maximum sizes; a difference means the user
        // can resize it.
        QVERIFY(Form().minimumSize() != Form().maximumSize());
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("Memo1"));
        QVERIFY(!Form().Memo1->isReadOnly());
        QCOMPARE(Form().Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(Form().Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Form().Memo1->font().pixelSize(), 13);
        const QList<QPair<QToolButton *, QString>> buttons = {{Form().ToolButton1, "Сохранить"},
                                                              {Form().ToolButton2, "Печать"},
                                                              {Form().ToolButton3, "Закрыть"}};
        for (const auto &[button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->width(), 80);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QVERIFY(!button->icon().isNull());
        }
        // Dereferencing SaveDialog1 is enough to make the dialog, so its settings are checked here
        // as they stand before any save.
        QFileDialog &save = *Form().SaveDialog1;
        QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save.nameFilters(), QStringList({"Текстовые файлы (*.txt)", "Все (*.*)"}));
        // The list names the types by their descriptions alone; the first is
        // chosen and its pattern is what the file list applies.
        auto *types = save.findChild<QComboBox *>("fileTypeCombo");
        // The combo box is found by the object name Qt gives it in its own widget dialog; a native
        // system dialog would have no such child, and the null pointer must be caught before it is
        // used.
        QVERIFY(types);
        QStringList shownTypes;
        for (int i = 0; i < types->count(); ++i)
            shownTypes << types->itemText(i);
        QCOMPARE(shownTypes, QStringList({"Текстовые файлы", "Все"}));
        QCOMPARE(types->currentText(), QStringLiteral("Текстовые файлы"));
        auto *model = save.findChild<QFileSystemModel *>();
        QVERIFY(model);
        QCOMPARE(model->nameFilters(), QStringList {"*.txt"});
        QCOMPARE(save.defaultSuffix(), QStringLiteral("txt"));
    }

    // Typing goes into the text, at every showing.
    void textAreaHasTheFocusWhenShown()
    {
        // Two rounds are needed: the first leaves the focus on a button before hiding, so the
        // second passes only if showing the window gives the focus back to the text, not if it
        // merely keeps the last focus.
        for (int showing = 0; showing < 2; ++showing) {
            TAVREL_ACTIVATE(Form());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().Memo1));
            Form().ToolButton1->setFocus(Qt::TabFocusReason);
            Form().hide();
            Form().show();
            QVERIFY(QTest::qWaitForWindowExposed(&Form()));
        }
        // The letter lands before "Memo1" because the cursor stands at the start of the text,
        // which nothing in this test has moved.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("xMemo1"));
    }

    // Every control of the window has a name a screen reader says.
    void everyControlIsNamed()
    {
        // The walk goes breadth first: an element is taken from the front of the list and its
        // children are added at the back, so nested elements are reached without recursion and the
        // loop ends when none are left.
        QList<QAccessibleInterface *> pending {
            QAccessible::queryAccessibleInterface(Form().ToolBar1)};
        int named = 0;
        while (!pending.isEmpty()) {
            QAccessibleInterface *control = pending.takeFirst();
            QVERIFY(control);
            // On failure the class name of the unnamed element is printed, or "?" for an
            // accessible element with no QObject behind it.
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(),
                     control->object() ? control->object()->metaObject()->className() : "?");
            ++named;
            for (int i = 0; i < control->childCount(); ++i)
                pending << control->child(i);
        }
        // The bar, its three buttons and its button for those it has no room for.
        QCOMPARE(named, 5);
        QCOMPARE(QAccessible::queryAccessibleInterface(Form().Memo1)->text(QAccessible::Name),
                 QStringLiteral("Протокол"));
    }

    // Made on first use, the save dialog then keeps its folder and file type.
    // The save dialog's places and its detail list's columns show their
    // Russian texts whole («Комп…», «Те…нт» before).
    void saveDialogShowsItsTextsWhole()
    {
        QVERIFY(test_support::WriteFileBytes(QStringLiteral("копия.txt"), "строка\r\n"));
        QString why;
        QVERIFY2(test_support::ShowsTextsWhole(*Form().SaveDialog1, &why), qPrintable(why));
        Form().SaveDialog1->hide();
    }

    void saveDialogKeepsItsStateBetweenSaves()
    {
        // Holds only in a window not used by another test, since any earlier access would have
        // made the dialog.
        QVERIFY(!Form().SaveDialog1.IsCreated());
        QVERIFY(QDir().mkdir("sub"));
        Form().LoadText(QStringLiteral("строка"));
        // The last filter, «Все», is picked because the first is the default: finding it again at
        // the next save shows that it was kept, not set afresh. The file is given with its full
        // path, so the dialog's folder becomes "sub".
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            files.selectNameFilter(files.nameFilters().back());
            files.selectFile(Fixture().Path("sub/one.txt"));
            return int(QDialog::Accepted);
        });
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(Fixture().Messages(), QStringList {"Запись произведена."});
        // The address is kept to show later that the second save uses the very same dialog object
        // and not a new one set up alike.
        QFileDialog *first = &*Form().SaveDialog1;
        QString folder;
        QString type;
        // This answer changes nothing: it copies out the folder and file type the dialog opens
        // with and rejects, so no second file is written. The locals it fills by reference are
        // read after the click has run it.
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            folder = files.directory().absolutePath();
            type = files.findChild<QComboBox *>("fileTypeCombo")->currentText();
            return int(QDialog::Rejected);
        });
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(&*Form().SaveDialog1, first);
        QCOMPARE(folder, QDir(Fixture().Path("sub")).absolutePath());
        QCOMPARE(type, QStringLiteral("Все"));
    }

    // Started from the menu, whose working folder is hidden, the first save
    // opens in the user's documents folder, a later one in the folder last
    // used; the file types stay.
    void menuStartSavesIntoTheDocumentsFolder()
    {
        // The guard is set before the environment is touched, so that it also runs when a failed
        // check returns early. It puts the variables back first, because the working folder is
        // then entered anew from them, and last makes the fixture's folder current again, on which
        // relative names in other tests depend.
        const QByteArray previousHome = qgetenv("HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", previousHome);
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_DATA_HOME");
            common::EnterWorkingFolder({QStringLiteral("tavrel2")});
            QDir::setCurrent(Fixture().Path(QString()));
        });
        const QString home = Fixture().Path("home");
        QVERIFY(QDir().mkpath(home + "/.config") && QDir().mkpath(home + "/Документы")
                && QDir().mkpath(home + "/Отчёты"));
        // The documents folder is looked up in user-dirs.dirs under the configuration folder,
        // where $HOME stands for the home set below. The folder itself was made above, since Qt
        // and desktop programs may pass over one that does not exist.
        QVERIFY(WriteFileBytes(home + "/.config/user-dirs.dirs",
                               "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        // With XDG_DATA_HOME unset, the data folder falls back to .local/share under HOME, which
        // is where the working folder is expected below.
        qunsetenv("XDG_DATA_HOME");
        common::EnterWorkingFolder({QStringLiteral("tavrel2"), common::MenuOption()});
        QCOMPARE(QDir::currentPath(), home + "/.local/share/tavrel");
        // The build has no installed pictures to copy: not this test's concern.
        Fixture().ClearMessages();

        Form().LoadText(QStringLiteral("строка"));
        QStringList folders;
        QStringList suffixes;
        // The first name has a slash and becomes a full path in «Отчёты»; the second has none and
        // is put into whatever folder the dialog shows. It therefore ends up beside the first only
        // if the dialog remembered that folder.
        for (const QString &chosen : {QStringLiteral("Отчёты/first"), QStringLiteral("second")}) {
            desktop::QueueDialogAnswer([&](QDialog &dialog) {
                auto &files = dynamic_cast<QFileDialog &>(dialog);
                folders << files.directory().absolutePath();
                suffixes << files.defaultSuffix();
                // A name typed alone goes into the folder shown.
                return desktop::ChooseFile(
                    chosen.contains(u'/') ? home + u'/' + chosen
                                          : files.directory().absoluteFilePath(chosen))(dialog);
            });
            TAVREL_CLICK(Form(), "ToolButton1");
        }
        // The folders were recorded as each dialog opened, before a file was chosen: «Документы»
        // for the first save and «Отчёты», the folder of the first file, for the second.
        QCOMPARE(folders, QStringList({home + "/Документы", home + "/Отчёты"}));
        QCOMPARE(suffixes, QStringList({"txt", "txt"}));
        QCOMPARE(Fixture().Messages(), QStringList(2, QStringLiteral("Запись произведена.")));
        QVERIFY(QFile::exists(home + "/Отчёты/first.txt"));
        QVERIFY(QFile::exists(home + "/Отчёты/second.txt"));
    }

    void saveWritesTheEditedLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension gets .txt") << "copy"
                                                << "copy.txt";
        QTest::newRow("with .txt") << "copy.txt"
                                   << "copy.txt";
        QTest::newRow("another extension") << "copy.log"
                                           << "copy.log";
        QTest::newRow("over an existing file") << "old.txt"
                                               << "old.txt";
    }

    void saveWritesTheEditedLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // The old file's 5000 bytes are far more than the 21 that are saved, so a save that
        // overwrote the start without cutting off the rest would fail the comparison in the row
        // that reuses this name.
        QVERIFY(WriteFileBytes("old.txt", QByteArray(5000, 'x')));
        LoadTwoLinesAndEdit();
        desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path(typed)));
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(Fixture().Messages(), QStringList {"Запись произведена."});
        // The comparison is by exact bytes, so it covers the code page, the CR LF line ends and
        // the user's edit at once.
        QCOMPARE(FileBytes(written), kTwoLinesCp1251);
        QVERIFY(Form().isVisible());
    }

    void cancelledSaveWritesNothing()
    {
        desktop::QueueDialogAnswer(desktop::Cancel());
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(Fixture().Messages(), QStringList());
        // Listing the whole folder also catches a file created under some name other than the one
        // expected.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    void saveFailureNamesTheFileAndTheReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("parent is a regular file") << "plain/copy.txt";
        QTest::newRow("a directory") << "folder.txt";
        QTest::newRow("a FIFO") << "pipe.txt";
    }

    void saveFailureNamesTheFileAndTheReason()
    {
        QFETCH(QString, target);
        QVERIFY(WriteFileBytes("plain", "keep"));
        QVERIFY(QDir().mkdir("folder.txt"));
        // Opening a FIFO for writing waits until someone reads from it, and nobody does here. A
        // save that simply opened the target would hang the window instead of reporting, so the
        // program has to find out beforehand that it is no regular file.
        QCOMPARE(::mkfifo("pipe.txt", 0644), 0);
        const QString path = Fixture().Path(target);
        desktop::QueueDialogAnswer(desktop::ChooseFile(path));
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(Fixture().Messages().size(), 1);
        const QString report = Fixture().Messages().front();
        const QString start = QStringLiteral("Не удалось записать файл «%1»: ").arg(path);
        // The reason differs from row to row and comes after the same opening words, so only its
        // presence is checked: the report must be longer than its beginning.
        QVERIFY2(report.startsWith(start) && report.size() > start.size(), qPrintable(report));
        QCOMPARE(FileBytes("plain"), QByteArray("keep"));
        // The pipe must still be a pipe: a save that wrote a temporary file and renamed it over
        // the target would have put a regular file in its place.
        struct stat pipe = {};
        QVERIFY(::stat("pipe.txt", &pipe) == 0 && S_ISFIFO(pipe.st_mode));
        QVERIFY(Form().isVisible());
    }

    // A write that fails half-way must leave the old copy whole, also when
    // the text is smaller than any write buffer.
    void failedWriteKeepsTheExistingFile_data()
    {
        QTest::addColumn<int>("textSize");
        QTest::addColumn<int>("limit");
        // In the first row the limit is passed while data is still being written. In the second,
        // 1700 letters and a line end make 1702 bytes against 1024; such an amount can sit in a
        // buffer, so the error may show only when the buffer is flushed.
        QTest::newRow("200 KiB over a 64 KiB limit") << 200 * 1024 << 64 * 1024;
        QTest::newRow("1.7 KB over a 1 KiB limit") << 1700 << 1024;
    }

    void failedWriteKeepsTheExistingFile()
    {
        QFETCH(int, textSize);
        QFETCH(int, limit);
        const QByteArray old = "old copy\r\n";
        // The old copy is written before the limit comes into force, so the limit plays no part in
        // making it.
        QVERIFY(WriteFileBytes("copy.txt", old));
        Form().LoadText(QString(textSize, QLatin1Char('y')));
        desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path("copy.txt")));
        {
            // The limit lives in its own block so that it covers the click alone and is gone
            // before the results are read and compared.
            FileSizeLimit sizeLimit {rlim_t(limit)};
            TAVREL_CLICK(Form(), "ToolButton1");
        }
        QCOMPARE(Fixture().Messages(),
                 QStringList {QStringLiteral("Не удалось записать файл «%1»: файл слишком велик.")
                                  .arg(Fixture().Path("copy.txt"))});
        QCOMPARE(FileBytes("copy.txt"), old);
        // A single entry means that no half-written temporary file was left beside the old copy.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {"copy.txt"});
    }

    void saveOntoAFullDiskKeepsTheOldCopy_data()
    {
        QTest::addColumn<int>("freeBytes");
        QTest::newRow("no space left") << 0;
        // The 7000 letters and their line end need 7002 bytes, so 4096 free bytes let the write
        // begin but not finish.
        QTest::newRow("4 KiB left for 7 KB") << 4096;
    }

    void saveOntoAFullDiskKeepsTheOldCopy()
    {
        QFETCH(int, freeBytes);
        SmallDisk disk(Fixture().Path("disk").toStdString(), 64 * 1024);
        // Mounting needs privileges that an ordinary run lacks, so the test is skipped then and
        // not failed.
        if (!disk.Mounted())
            QSKIP("mounting a small disk needs root (the right to mount)");
        const QByteArray old(20000, 'o');
        const QString copy = Fixture().Path("disk/copy.txt");
        QVERIFY(WriteFileBytes(copy, old));
        // The disk is filled only after the old copy is on it; in the other order the 20000 bytes
        // of that copy would not fit.
        QVERIFY(disk.Fill(freeBytes));
        Form().LoadText(QString(7000, QLatin1Char('y')));
        desktop::QueueDialogAnswer(desktop::ChooseFile(copy));
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(
            Fixture().Messages(),
            QStringList {
                QStringLiteral("Не удалось записать файл «%1»: на диске нет места.").arg(copy)});
        QCOMPARE(FileBytes(copy), old);
        // Hidden files are listed as well, since temporary files often have names that begin with
        // a dot; besides the copy only the filler that takes up the space may be there. The inner
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(QDir(Fixture().Path("disk")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList {"copy.txt", "filler"}));
    }

    // A folder that takes no temporary file: an existing copy that may be
    // written is overwritten in place; nothing else changes there.
    void saveIntoAReadOnlyFolder()
    {
        QVERIFY(QDir().mkdir("locked"));
        const QString copy = Fixture().Path("locked/copy.txt");
        QVERIFY(WriteFileBytes(copy, "old copy\r\n"));
        // Mode 0555 stops names from being added to or removed from the folder, while the copy
        // inside keeps its own write permission. That is what makes overwriting in place possible
        // and a temporary file impossible.
        QCOMPARE(::chmod("locked", 0555), 0);
        // The expected messages are gathered step by step and compared once at the end, when the
        // folder is writable again.
        QStringList expected;
        {
            PermissionBitsApply bits;
            // Root may write whatever the mode says, which would make the test meaningless.
            // AT_EACCESS asks for the effective user, the one that file operations go by, where a
            // plain check would use the real user. If writing is still allowed, the mode is put
            // back and the test skipped.
            if (::faccessat(AT_FDCWD, "locked", W_OK, AT_EACCESS) == 0) {
                ::chmod("locked", 0755);
                QSKIP("the permission bits do not bind this process");
            }
            LoadTwoLinesAndEdit();
            desktop::QueueDialogAnswer(desktop::ChooseFile(copy));
            TAVREL_CLICK(Form(), "ToolButton1");
            expected << "Запись произведена.";
            QCOMPARE(FileBytes(copy), kTwoLinesCp1251);

            // Text the code page cannot hold is refused before the file is touched.
            Form().LoadText(QStringLiteral("Сумма ∑"));
            // Overwriting in place has no old copy to fall back on, so the text has to be
            // converted in full before the file is opened; the bytes of the save before must still
            // be there.
            desktop::QueueDialogAnswer(desktop::ChooseFile(copy));
            TAVREL_CLICK(Form(), "ToolButton1");
            expected << QStringLiteral("Файл «%1» не записан: символ «∑» (U+2211) нельзя "
                                       "записать в кодировке Windows-1251.")
                            .arg(copy);
            QCOMPARE(FileBytes(copy), kTwoLinesCp1251);

            // A new file cannot be made there.
            Form().LoadText(QStringLiteral("строка"));
            // There is no file to overwrite here and none can be created, so the way that worked
            // for the existing copy is closed and the access error must reach the user.
            desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path("locked/new.txt")));
            TAVREL_CLICK(Form(), "ToolButton1");
            expected << QStringLiteral("Не удалось записать файл «%1»: нет прав доступа.")
                            .arg(Fixture().Path("locked/new.txt"));
        }
        // Entries can be removed only from a folder that is writable, so the mode is restored for
        // whoever clears the test's folder.
        QCOMPARE(::chmod("locked", 0755), 0);
        QCOMPARE(Fixture().Messages(), expected);
        QCOMPARE(QDir("locked").entryList(QDir::Files | QDir::Hidden), QStringList {"copy.txt"});
    }

    // A name of 60 000 characters is shown by its two ends only.
    void aVeryLongNameIsShortenedInTheMessage()
    {
        const QString folder = Fixture().Path(QString());
        // The count of letters leaves room for the folder and the four characters of ".txt", so
        // the whole path comes to exactly 60000 characters, far beyond what a file system accepts
        // as a name.
        const QString path = folder + QString(60000 - folder.size() - 4, u'д') + ".txt";
        Form().LoadText(QStringLiteral("строка"));
        desktop::QueueDialogAnswer(desktop::ChooseFile(path));
        TAVREL_CLICK(Form(), "ToolButton1");
        // The two ends are 60 characters each, so the name takes 121 with the ellipsis; the right
        // end is 56 letters and ".txt", which keeps the extension in view.
        QCOMPARE(Fixture().Messages(),
                 QStringList {
                     QStringLiteral("Не удалось записать файл «%1…%2»: слишком длинное имя файла.")
                         .arg(path.left(60), path.right(60))});
    }

    void textTheCodePageCannotHoldIsNotWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("n-ary sum") << "Сумма ∑ = 5"
                                   << "«∑» (U+2211)";
        // The euro sign is not ASCII but does exist in Windows-1251, so the message must pass over
        // it and name the next character, the first that really cannot be written.
        QTest::newRow("CJK after euro") << "€ 中"
                                        << "«中» (U+4E2D)";
        // This character takes two UTF-16 units in a QString. It must be reported as one code
        // point, U+1F600, and not as half of a surrogate pair.
        QTest::newRow("beyond the BMP") << "a 😀"
                                        << "«😀» (U+1F600)";
    }

    void textTheCodePageCannotHoldIsNotWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QByteArray old = "old copy\r\n";
        QVERIFY(WriteFileBytes("copy.txt", old));
        Form().LoadText(text);
        // The same text goes to an existing file and to a new one: the first must keep its old
        // bytes and the second must not come into being, not even empty.
        for (const QString &target : {QStringLiteral("copy.txt"), QStringLiteral("new.txt")}) {
            desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path(target)));
            TAVREL_CLICK(Form(), "ToolButton1");
        }
        QCOMPARE(Fixture().Messages().size(), 2);
        for (const QString &report : Fixture().Messages())
            QVERIFY2(report.contains(named) && report.contains("Windows-1251"), qPrintable(report));
        QVERIFY(Fixture().Messages()[0].contains("copy.txt"));
        QVERIFY(Fixture().Messages()[1].contains("new.txt"));
        QCOMPARE(FileBytes("copy.txt"), old);
        QVERIFY(!QFile::exists("new.txt"));
    }

    // A printing module truncated where the loader looks first, as by
    // «head -c 30000» over the installed one: «Печать» is a message naming
    // it, the window stays with the user's edited text, and once the module
    // is whole again printing works. Declared before every other test
    // function that prints, so the module is not loaded yet, as at a
    // program's first «Печать».
    void truncatedPrintingModuleKeepsTheEditedText()
    {
        // The loader searches the folders of LD_LIBRARY_PATH before the system's usual ones, so a
        // damaged copy placed there is found first. The folder was emptied in initTestCase.
        const QString module
            = qEnvironmentVariable("LD_LIBRARY_PATH") + QStringLiteral("/tavrel-printing.so");
        // Also covers an early return from a failed check; a damaged module left behind would be
        // met by the printing tests that follow.
        const auto remove = qScopeGuard([&] { QFile::remove(module); });
        QVERIFY(WriteFileBytes(module, FileBytes(TAVREL_PRINTING_MODULE).left(30000)));
        LoadTwoLinesAndEdit();
        // No dialog answer is queued, because the module fails to load before there is a set-up
        // dialog to show.
        TAVREL_CLICK(Form(), "ToolButton2");
        QCOMPARE(Fixture().Messages(),
                 QStringList {"Печать невозможна: модуль программы «tavrel-printing.so» не "
                              "загружается: файл обрезан или повреждён"});
        QVERIFY(Form().isVisible());
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("строка 1\nстрока 2!"));

        // Removed here by hand, with the result checked, so that the second attempt finds the
        // whole module; the guard then has nothing left to remove.
        QVERIFY(QFile::remove(module));
        const QString pdf = Fixture().Path("protocol.pdf");
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        TAVREL_CLICK(Form(), "ToolButton2");
        // The count is still one, so the second print added no message: the failed load was not
        // remembered, and the module was looked for again.
        QCOMPARE(Fixture().Messages().size(), 1);
        QVERIFY(QFile::exists(pdf));
    }

    // Tab and Shift+Tab move between the text and the tool bar's buttons and
    // type nothing; Enter and Space press a focused button; Ctrl+S saves and
    // Ctrl+P prints from anywhere in the window.
    void keyboardReachesEveryButton()
    {
        TAVREL_ACTIVATE(Form());
        Form().LoadText(QStringLiteral("строка"));
        Form().Memo1->setFocus(Qt::OtherFocusReason);
        // The expected stops after the text, in order. The text itself comes last, so the loop
        // also shows that Tab leads from the last button back to where it began.
        const QList<QWidget *> ring
            = {Form().ToolButton1, Form().ToolButton2, Form().ToolButton3, Form().Memo1};
        for (QWidget *next : ring) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // One step back from the text must give the last button, and the Tab after it returns to
        // the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().ToolButton3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A text edit by default takes Tab as a character to insert; the unchanged text shows that
        // both directions only moved the focus.
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("строка"));

        // Each way of pressing a button reaches its dialog once.
        struct Press
        {
            // Null for the shortcuts, which are sent to the text to show that they work without a
            // button having the focus.
            QToolButton *button;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        // Return and the keypad's Enter are separate keys in Qt, so each is tried on one of the
        // buttons.
        const QList<Press> presses = {
            {Form().ToolButton1, Qt::Key_Return, Qt::NoModifier},
            {Form().ToolButton1, Qt::Key_Space, Qt::NoModifier},
            {Form().ToolButton2, Qt::Key_Enter, Qt::KeypadModifier},
            {Form().ToolButton2, Qt::Key_Space, Qt::NoModifier},
            {nullptr, Qt::Key_S, Qt::ControlModifier},
            {nullptr, Qt::Key_P, Qt::ControlModifier},
        };
        const QString pdf = Fixture().Path("protocol.pdf");
        for (const Press &press : presses) {
            // A shortcut has no button, so its key decides: Ctrl+S counts as saving and Ctrl+P as
            // printing. For the rows with a button the first comparison is enough, as none of them
            // uses the S key.
            const bool saving = press.button == Form().ToolButton1 || press.key == Qt::Key_S;
            QString seen;
            // The answer notes which dialog came up. Saving is then rejected, so no file or
            // message results, while printing is accepted and goes to the PDF, which needs no
            // printer.
            desktop::QueueDialogAnswer([&](QDialog &dialog) {
                seen = qobject_cast<QFileDialog *>(&dialog) ? "save" : "other";
                if (auto *setup = qobject_cast<QPrintDialog *>(&dialog)) {
                    seen = "set-up";
                    setup->printer()->setOutputFileName(pdf);
                }
                return saving ? int(QDialog::Rejected) : int(QDialog::Accepted);
            });
            QWidget *target = press.button ? static_cast<QWidget *>(press.button) : Form().Memo1;
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, press.key, press.modifiers);
            // A key press may take effect only after a turn of the event loop, so the test waits
            // until the answer has been used. Going on at once could read "seen" too early and
            // leave the answer to the next press.
            QTRY_COMPARE(desktop::QueuedDialogAnswers(), 0);
            QCOMPARE(seen, saving ? QStringLiteral("save") : QStringLiteral("set-up"));
            QVERIFY(Form().isVisible());
        }
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("строка"));
        QVERIFY(Form().ToolButton1->toolTip().contains(QStringLiteral("Ctrl+S")));
        QVERIFY(Form().ToolButton2->toolTip().contains(QStringLiteral("Ctrl+P")));
    }

    // The printer set-up reads as a set-up in Qt's Russian as well: its title
    // and its accept button say so once it is shown; «Отмена» keeps the
    // printer as it was, and printing follows either answer.
    void setUpDialogReadsAsASetUp()
    {
        // The output file is set although the dialog is going to be rejected: the PDF that exists
        // at the end shows that cancelling the set-up does not cancel the print.
        const QString pdf = Fixture().Path("protocol.pdf");
        QString title;
        QString accept;
        QString cancel;
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto *setup = qobject_cast<QPrintDialog *>(&dialog);
            if (!setup)
                return int(QDialog::Rejected);
            setup->printer()->setOutputFileName(pdf);
            // The title and button texts are final only once the dialog is shown, so the answer
            // shows it and lets events run for 50 ms before reading them.
            setup->show();
            QTest::qWait(50);
            title = setup->windowTitle();
            auto *buttons = setup->findChild<QDialogButtonBox *>();
            // Without a button box the texts stay empty and the comparisons below fail, which
            // reports the fault without a crash inside the dialog's answer.
            if (buttons) {
                accept = buttons->button(QDialogButtonBox::Ok)->text();
                cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            }
            setup->reject();
            return int(QDialog::Rejected);
        });
        TAVREL_CLICK(Form(), "ToolButton2");
        QCOMPARE(title, QStringLiteral("Настройка печати"));
        QCOMPARE(accept, QStringLiteral("ОК"));
        // The "&" that marks a keyboard mnemonic is dropped, so the check holds whether or not the
        // button's text has one.
        QCOMPARE(cancel.remove(u'&'), QStringLiteral("Отмена"));
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(QFile::exists(pdf));
    }

    void printPrintsTheEditedText_data()
    {
        QTest::addColumn<int>("setUpAnswer");
        QTest::newRow("set-up confirmed") << int(QDialog::Accepted);
        QTest::newRow("set-up cancelled") << int(QDialog::Rejected);
    }

    void printPrintsTheEditedText()
    {
        QFETCH(int, setUpAnswer);
        const QString pdf = Fixture().Path("protocol.pdf");
        bool sawPrintDialog = false;
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto *setup = qobject_cast<QPrintDialog *>(&dialog);
            sawPrintDialog = setup != nullptr;
            // The file is set for both answers, so confirming and cancelling are expected to give
            // the same printout.
            if (setup)
                setup->printer()->setOutputFileName(pdf);
            return setUpAnswer;
        });
        LoadTwoLinesAndEdit();
        TAVREL_CLICK(Form(), "ToolButton2");
        QVERIFY(sawPrintDialog);
        QCOMPARE(Fixture().Messages(), QStringList());
        QVERIFY(QFile::exists(pdf));

        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        // False also when the program could not be started, so a machine without poppler's tools
        // fails here and not later on an empty text.
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("строка 1") && printed.contains("строка 2!"),
                 qPrintable(printed));

        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        // The job's name ends up in the PDF's document information, which pdfinfo prints along
        // with the rest.
        QVERIFY(
            QString::fromUtf8(info.readAllStandardOutput()).contains("Печать протокола расчета"));
    }

    // A failed print names the file and the reason, and the next one works.
    void printerThatCannotPrintIsReported()
    {
        const QString missing = Fixture().Path("missing/protocol.pdf");
        const QString pdf = Fixture().Path("protocol.pdf");
        // The failing target comes first, so the good print that follows also shows that the
        // failure left the printing usable.
        for (const QString &target : {missing, pdf}) {
            // The target is captured by value, so each answer carries its own path.
            desktop::QueueDialogAnswer([target](QDialog &dialog) {
                qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(target);
                return int(QDialog::Accepted);
            });
            TAVREL_CLICK(Form(), "ToolButton2");
        }
        // The printout is a file of the user's, written as every other one.
        const QString start = QStringLiteral("Не удалось записать файл «%1»: ").arg(missing);
        // Two prints and a single message: the second one went through without a word.
        QCOMPARE(Fixture().Messages().size(), 1);
        const QString report = Fixture().Messages().front();
        // The two extra characters make sure that there is more after the colon than a bare full
        // stop or the like.
        QVERIFY2(report.startsWith(start) && report.size() > start.size() + 2, qPrintable(report));
        QVERIFY(Form().isVisible());
        QVERIFY(!FileBytes(pdf).isEmpty());
    }

    void printOntoAFullDiskLeavesNoBrokenFile_data()
    {
        QTest::addColumn<int>("freeBytes");
        QTest::addColumn<bool>("oldCopy");
        QTest::newRow("no space left") << 0 << false;
        QTest::newRow("8 KiB left for a larger printout") << 8192 << false;
        QTest::newRow("8 KiB left, an older printout there") << 8192 << true;
    }

    // A printout into a file on a full disk is reported with the file and the
    // reason; no broken file is left, an older printout stays whole, and the
    // next printout elsewhere works.
    void printOntoAFullDiskLeavesNoBrokenFile()
    {
        QFETCH(int, freeBytes);
        QFETCH(bool, oldCopy);
        // The disk is large enough to hold the older printout of 4000 bytes before the filler
        // takes what is left.
        SmallDisk disk(Fixture().Path("disk").toStdString(), 256 * 1024);
        if (!disk.Mounted())
            QSKIP("mounting a small disk needs root (the right to mount)");
        const QString pdf = Fixture().Path("disk/protocol.pdf");
        const QByteArray old(4000, 'o');
        if (oldCopy)
            QVERIFY(WriteFileBytes(pdf, old));
        QVERIFY(disk.Fill(freeBytes));
        QStringList lines;
        // 400 different lines make the PDF larger than the 8 KiB left free, so the disk runs out
        // in the middle of the file and not at its first byte.
        for (int i = 1; i <= 400; ++i)
            lines.append(
                QStringLiteral("Строка %1: величина врезания dvr = %2 мм").arg(i).arg(i * 0.125));
        Form().LoadText(lines.join('\n'));
        const QString elsewhere = Fixture().Path("protocol.pdf");
        // The full disk comes first and the ordinary folder second; the single message expected
        // below belongs to the first print alone.
        for (const QString &target : {pdf, elsewhere}) {
            desktop::QueueDialogAnswer([target](QDialog &dialog) {
                qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(target);
                return int(QDialog::Accepted);
            });
            TAVREL_CLICK(Form(), "ToolButton2");
        }
        QCOMPARE(
            Fixture().Messages(),
            QStringList {
                QStringLiteral("Не удалось записать файл «%1»: на диске нет места.").arg(pdf)});
        // Entries are listed by name, so "filler" stands before "protocol.pdf"; without an older
        // printout the filler must be the only file, hidden ones included.
        QStringList expected {"filler"};
        if (oldCopy) {
            expected.append("protocol.pdf");
            QCOMPARE(FileBytes(pdf), old);
        }
        QCOMPARE(QDir(Fixture().Path("disk")).entryList(QDir::Files | QDir::Hidden), expected);
        QString why;
        // The second printout is checked against the whole text, so nothing of the failed one may
        // be missing from it or mixed into it.
        QVERIFY2(plunge_test::IsLegiblePrintout(elsewhere, lines.join('\n'), &why),
                 qPrintable(why));
    }

    // The memo's font at its point size on every page, long lines kept within
    // the page, as many pages as the text needs.
    void printoutIsLegibleOnEveryPage()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines.append(
                QStringLiteral("Строка %1: величина врезания dvr = %2 мм").arg(i).arg(i * 0.125));
        // The inserted line has 246 characters: 15 of words, 30 x, a space and 200 y. The run of y
        // has no place to wrap and is wider than the page, so it must be broken inside the word to
        // stay within the margins.
        lines.insert(20,
                     QStringLiteral("Длинная строка ") + QString(30, QLatin1Char('x')) + " "
                         + QString(200, QLatin1Char('y')));
        const QString text = lines.join('\n');
        Form().LoadText(text);
        const QString pdf = Fixture().Path("protocol.pdf");
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        TAVREL_CLICK(Form(), "ToolButton2");
        QCOMPARE(Fixture().Messages(), QStringList());

        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));
        // About 60 lines of 10 pt on an A4 page.
        const int pages = plunge_test::PdfPages(pdf);
        // The 151 lines at about 60 to a page fill two pages and part of a third; the wrapped line
        // adds a few more, and a fourth page is allowed for differences in layout.
        QVERIFY2(pages >= 3 && pages <= 4, qPrintable(QString::number(pages)));
        const QList<plunge_test::PdfWord> words = plunge_test::PdfWords(pdf);
        // The last word must stand on the last page, which rules out an empty page at the end.
        QCOMPARE(words.back().page, pages);
        for (const plunge_test::PdfWord &word : words) {
            // A point is 1/72 inch and an inch 25.4 mm, so a box of 10 points is about 3.5 mm
            // high. The bounds of 3 and 5 mm correspond to roughly 8.5 and 14.2 points, which
            // catches a page scaled down or up.
            const double mm = word.box.height() * 25.4 / 72;
            QVERIFY2(mm > 3 && mm < 5,
                     qPrintable(QStringLiteral("«%1» %2 mm").arg(word.text).arg(mm)));
        }
    }

    // A protocol of one line of 10 MB is shown within seconds and the window
    // keeps answering while the text is moved about in; what is saved is the
    // file as it was.
    void oneVeryLongLineIsShownAndSavedWhole()
    {
        // "строка dvr=0,125; " in Windows-1251, over and over, then CR LF.
        const QByteArray piece = "\xF1\xF2\xF0\xEE\xEA\xE0 dvr=0,125; ";
        QByteArray bytes;
        bytes.reserve(10 * 1024 * 1024 + piece.size() + 2);
        // A piece is 18 bytes, so the loop stops after 582543 of them, at 10485774 bytes: just
        // past 10 MiB and always at the end of a whole piece.
        while (bytes.size() < 10 * 1024 * 1024)
            bytes += piece;
        bytes += "\r\n";
        QVERIFY(WriteFileBytes("protokol.txt", bytes));
        QElapsedTimer shown;
        shown.start();
        Form().LoadText(plunge::ReadProtocolFile(QStringLiteral("protokol.txt")));
        // Repainting at once, without waiting for the event loop, brings the layout and drawing of
        // the visible text into the time measured.
        Form().Memo1->viewport()->repaint();
        // A line laid out whole took seconds here.
        QVERIFY2(shown.elapsed() < 5000,
                 qPrintable(QStringLiteral("shown after %1 ms").arg(shown.elapsed())));

        // The longest the event loop went unanswered, ticks of 10 ms counted.
        QElapsedTimer clock;
        clock.start();
        // Holds the time of the latest tick. With ticks at 10, 20 and 350 ms the longest gap
        // becomes 330 ms, the stretch in which the loop could not deliver the timer.
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        const QList<QKeySequence> moves = {QKeySequence(Qt::ControlModifier | Qt::Key_End),
                                           QKeySequence(Qt::Key_End),
                                           QKeySequence(Qt::Key_Home),
                                           QKeySequence(Qt::Key_PageUp),
                                           QKeySequence(Qt::Key_PageUp),
                                           QKeySequence(Qt::ControlModifier | Qt::Key_Home),
                                           QKeySequence(Qt::Key_End),
                                           QKeySequence(Qt::Key_PageDown)};
        for (const QKeySequence &move : moves) {
            QTest::keySequence(Form().Memo1, move);
            // The wait runs the event loop, without which the ticks could not be delivered and the
            // delay caused by the move would not be measured.
            QTest::qWait(100);
        }
        // A letter typed at the very end and taken back.
        QTest::keySequence(Form().Memo1, QKeySequence(Qt::ControlModifier | Qt::Key_End));
        // Adding a letter and removing it goes through the editing of the long line, yet must
        // leave the text such that the saved bytes equal the original.
        QTest::keyClicks(Form().Memo1, QStringLiteral("z"));
        QTest::qWait(100);
        QTest::keyClick(Form().Memo1, Qt::Key_Backspace);
        QTest::qWait(100);
        // The time since the latest tick is counted too; otherwise a stall still going on at the
        // end would be missed.
        longest = std::max(longest, clock.elapsed() - last);
        QVERIFY2(longest < 1000, qPrintable(QStringLiteral("%1 ms unanswered").arg(longest)));

        desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path("copy.txt")));
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(Fixture().Messages(), QStringList {"Запись произведена."});
        // Equal bytes mean that the breaks put in for showing the line did not get into the file.
        QVERIFY(FileBytes("copy.txt") == bytes);
    }

    // A long line is shown in pieces, but what the user changes in it is
    // saved as changed, and only that.
    void editedLongLineIsSavedAsEdited_data()
    {
        QTest::addColumn<int>("position"); // in the shown text
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("saved");
        // Shown: 1000 y, 1000 y, 500 y, "short", the first three one line.
        const QByteArray y(2500, 'y');
        // In the shown text the breaks stand at 1000 and 2001, so the second piece begins at 1001
        // and position 1501 is 500 letters into it. With the 1000 of the first piece that makes
        // 1500 letters before the new line end and 1000 after it.
        QTest::newRow("Enter inside its second piece")
            << 1501 << int(Qt::Key_Return)
            << y.left(1500) + "\r\n" + y.left(1000) + "\r\nshort\r\n";
        // A break only shown: taking it out leaves the line as it was.
        QTest::newRow("the break between pieces taken out")
            << 1001 << int(Qt::Key_Backspace) << y + "\r\nshort\r\n";
        // The third piece begins at 2002 and has 500 letters, so 2502 is just behind its last one.
        // Enter there adds an empty line, seen in the file as two line ends in a row.
        QTest::newRow("Enter at the end of its last piece")
            << 2502 << int(Qt::Key_Return) << y + "\r\n\r\nshort\r\n";
    }

    void editedLongLineIsSavedAsEdited()
    {
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(QByteArray, saved);
        Form().LoadText(QString(2500, u'y') + QStringLiteral("\nshort"));
        QTextCursor cursor = Form().Memo1->textCursor();
        // textCursor() returns a copy, so moving it has no effect on the window until it is set
        // back.
        cursor.setPosition(position);
        Form().Memo1->setTextCursor(cursor);
        QTest::keyClick(Form().Memo1, Qt::Key(key));
        desktop::QueueDialogAnswer(desktop::ChooseFile(Fixture().Path("copy.txt")));
        TAVREL_CLICK(Form(), "ToolButton1");
        QCOMPARE(FileBytes("copy.txt"), saved);
    }

    void closeEndsTheModalShowing()
    {
        // StartWindows has already shown the window in the ordinary way; it is hidden so that
        // ShowModal does the showing.
        Form().hide();
        // Registered beforehand because ShowModal returns only once the window is closed, and the
        // click that closes it has to come from inside that call.
        Fixture().Modals().Expect([](QWidget &modal) {
            QString why;
            if (!test_support::ClickButton(modal, "ToolButton3", &why))
                qWarning("%s", qPrintable(why));
        });
        Form().ShowModal();
        QVERIFY(!Form().isVisible());
        // Nothing pending means that the handler did meet the modal window, so the return was not
        // due to the window never having been shown.
        QCOMPARE(Fixture().Modals().Pending(), 0);
    }
};

// Supplies the program's main function for this class. The moc output is included after it because
// a Q_OBJECT class declared in a source file needs its generated code in the same translation
// unit.
TAVREL_TEST_MAIN(ProtocolWindowTest)
#include "protocol_window_test.moc"
