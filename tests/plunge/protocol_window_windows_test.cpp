// The protocol window's copy on Windows, under names the system treats its
// own way: a device's name is refused in words saying so, and a folder deeper
// than the old 260-character limit takes the copy and gives it back.
#include "desktop/dialogs.h"
#include "plunge/protocol_text.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/file_bytes.h"
#include "support/file_dialog_texts.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"

#include <QDir>
#include <QFileDialog>
#include <QtTest>
#include <memory>

// Drives the program's real protocol window with file names that Windows handles specially, then
// compares the messages and the folder's contents with what is expected. StartWindows builds the
// windows and loads a two-line text into the form, and the save tests send a path through Save and
// read the fixture's messages afterwards. Save queues the dialog's answer before it clicks, so the
// answer is waiting when the click asks for a file. Form() dereferences m_windows, so it may be
// used only between StartWindows and CloseWindows.
class ProtocolWindowWindowsTest : public test_support::WindowTest
{
    Q_OBJECT

private:
    plunge::TForm3 &Form() { return *m_windows->protocolWindow; }

    // Saves the window's text as the file dialog's answer `path`.
    void Save(const QString &path)
    {
        desktop::QueueDialogAnswer(desktop::ChooseFile(path));
        TAVREL_CLICK(Form(), "ToolButton1");
    }

    std::unique_ptr<plunge::ProgramWindows> m_windows;

    void StartWindows() override
    {
        m_windows = plunge::StartUp();
        // The long-path test expects exactly these two lines, joined by \n, when it reads the copy
        // back.
        Form().LoadText(QStringLiteral("строка 1\nстрока 2"));
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    }

    void CloseWindows() override { m_windows.reset(); }

private slots:
    // The save dialog's places and its detail list's columns show their
    // Russian texts whole («Комп…», «Те…нт» before).
    void saveDialogShowsItsTextsWhole()
    {
        // ShowsTextsWhole waits for a row in the file list, so an empty folder would fail as not
        // read.
        QVERIFY(test_support::WriteFileBytes(QStringLiteral("копия.txt"), "строка\r\n"));
        QString why;
        QVERIFY2(test_support::ShowsTextsWhole(*Form().SaveDialog1, &why), qPrintable(why));
        Form().SaveDialog1->hide();
    }

    void saveUnderADeviceNameIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("device");
        // The name is typed without an extension, so the message's path ends in CON.txt while the
        // device is still CON.
        QTest::newRow("CON, .txt added") << "CON"
                                         << "CON.txt"
                                         << "CON";
        // An extension does not free the name: lpt1.txt is kept as typed, and the message gives
        // the device in capitals.
        QTest::newRow("lpt1.txt") << "lpt1.txt"
                                  << "lpt1.txt"
                                  << "LPT1";
    }

    void saveUnderADeviceNameIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, device);
        Save(Fixture().Path(typed));
        // Comparing the whole list also fails on a second message, such as a success note after
        // the refusal.
        QCOMPARE(Fixture().Messages(),
                 QStringList {QStringLiteral("Не удалось записать файл «%1»: имя «%2» "
                                             "зарезервировано системой Windows для устройства.")
                                  .arg(QDir::toNativeSeparators(Fixture().Path(written)), device)});
        // The current folder must hold nothing at all, so a partly written or temporary file fails
        // the test too.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(Form().isVisible());
    }

    void copyInAFolderOver260CharactersIsSavedAndReadBack()
    {
        QString folder = Fixture().Path(QString(60, u'а'));
        // Each name stays at 60 characters and the depth makes the length: 60 + 4 × 61 is 304,
        // before the fixture's own folder is counted.
        for (const QChar letter : QStringLiteral("бвгд"))
            folder += u'/' + QString(60, letter);
        QVERIFY(folder.size() > 300);
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/копия.txt");
        // The first pass creates the file and the second saves over it.
        for (int save = 0; save < 2; ++save) {
            Save(copy);
            QCOMPARE(Fixture().Messages(), QStringList {QStringLiteral("Запись произведена.")});
            // Without this the second pass would find two messages and fail.
            Fixture().ClearMessages();
            QCOMPARE(plunge::ReadProtocolFile(copy), QStringLiteral("строка 1\nстрока 2"));
        }
        // Nothing but the copy may remain after both saves.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList {QStringLiteral("копия.txt")});
    }
};

TAVREL_TEST_MAIN(ProtocolWindowWindowsTest)
#include "protocol_window_windows_test.moc"
