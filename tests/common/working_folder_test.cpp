// The working folder of a program started from its menu entry: made on first
// start, filled with the scheme pictures from the installed data folder, never
// over a file the user already has there; failures come back as messages.
#include "common/help_parts.h"
#include "common/scheme_pictures.h"
#include "common/working_folder.h"
#include "desktop/message_box.h"
#include "support/file_bytes.h"
#include "support/help_window_check.h"
#include "support/menu_folder_steps.h"
#include "support/permission_bits.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using common::SchemePictureNames;
using test_support::FileBytes;
using test_support::MenuFolder;
using test_support::Prepare;
using test_support::WriteFileBytes;

namespace {

QByteArray CurrentFolderBytes()
{
    char here[4096];
    return ::getcwd(here, sizeof here) != nullptr ? QByteArray(here) : QByteArray("<none>");
}

// The names in a folder as the file system holds them, sorted.
QList<QByteArray> EntryBytes(const QByteArray &folder)
{
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(listing);
    }
    // readdir promises no order; sorting lets callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// stat follows links, so a link to a folder counts as a folder, while a missing path or a dangling
// link gives false.
bool IsFolder(const QByteArray &path)
{
    struct stat info = {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// These tests change state of the whole process: the current folder, the environment, the message
// recorder and what EnterWorkingFolder keeps of the last start. Qt Test calls init and cleanup
// around every test function and every data row, which keeps one row from affecting the next. A
// new test that changes further process state has to undo it in cleanup.
class WorkingFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderIsUnderTheDataHome_data();
    void folderIsUnderTheDataHome();
    void firstStartMakesTheFolderAndCopiesThePictures();
    void neverOverTheUsersOwnFiles();
    void onlyTheOptionChangesTheFolder();
    void failuresNameTheFolderAndTheReason_data();
    void failuresNameTheFolderAndTheReason();
    void failureIsShownAndTheProgramGoesOn();
    void userFilesFolderFollowsTheStart_data();
    void userFilesFolderFollowsTheStart();
    void helpSaysWhereThisSystemsProgramWorks();

private:
    // Path of a file in the temporary folder that plays the installed data.
    QString data(const QString &name) const { return m_data.path() + u'/' + name; }

    // Serves as XDG_DATA_HOME after init, and as HOME too in the tests that set it.
    QTemporaryDir m_home;
    QTemporaryDir m_data;
    // The current folder before the test: cleanup returns to it, and tests expect it wherever a
    // start must not move the program.
    QString m_previousDir;
    QByteArray m_previousHome;
    // Filled by the recorder that init installs, in the order the messages come.
    QStringList m_messages;
};

void WorkingFolderTest::init()
{
    // Assigning a new object drops the previous temporary folder, so each row begins with empty
    // ones.
    m_home = QTemporaryDir();
    m_data = QTemporaryDir();
    QVERIFY(m_home.isValid() && m_data.isValid());
    // Keeps a menu start in a test away from the real data home of whoever runs it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    // The content carries the picture's own name, so a copy stored under the wrong name would be
    // noticed.
    for (const QString &name : SchemePictureNames())
        QVERIFY(WriteFileBytes(data(name), "installed " + name.toUtf8()));
    m_previousDir = QDir::currentPath();
    m_previousHome = qgetenv("HOME");
    m_messages.clear();
    // The recorder captures this object, so cleanup has to take it away again.
    desktop::SetMessageRecorder([this](const QString &text) { m_messages << text; });
}

void WorkingFolderTest::cleanup()
{
    // Back to a start from a terminal for the next test.
    QDir::setCurrent(m_previousDir);
    // A start without the menu option, because UserFilesFolder answers according to the last
    // start.
    common::EnterWorkingFolder({QStringLiteral("tavrel2")});
    qunsetenv("XDG_CONFIG_HOME");
    desktop::SetMessageRecorder(nullptr);
    // Set once more, so the next init records the same folder whatever the call above did to the
    // current one.
    QDir::setCurrent(m_previousDir);
    qputenv("HOME", m_previousHome);
    // Leave nothing unwritable behind for QTemporaryDir's removal.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void WorkingFolderTest::folderIsUnderTheDataHome_data()
{
    // XDG_DATA_HOME as the environment holds it (null: unset), and where the
    // program then works, both under the home folder.
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("set") << QByteArray("/data") << QByteArray("/data/tavrel");
    QTest::newRow("trailing slash") << QByteArray("/data/") << QByteArray("/data/tavrel");
    // A null QByteArray makes the test unset the variable, while the empty one in the next row is
    // not null and sets it to an empty value. Both must lead to the default folder.
    QTest::newRow("unset") << QByteArray() << QByteArray("/.local/share/tavrel");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/.local/share/tavrel");
    // Invalid by the XDG rules, so ignored: never a folder under the current one.
    QTest::newRow("relative") << QByteArray("data") << QByteArray("/.local/share/tavrel");
    // Without a leading slash the value is passed on as it is, not put under the home folder.
    QTest::newRow("dot relative") << QByteArray("./data") << QByteArray("/.local/share/tavrel");
    // Not UTF-8: the folder of exactly these bytes, not one with U+FFFD.
    QTest::newRow("not UTF-8") << QByteArray("/d\xe0\xff\xfe")
                               << QByteArray("/d\xe0\xff\xfe/tavrel");
}

void WorkingFolderTest::folderIsUnderTheDataHome()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, expected);
    const QByteArray home = QFile::encodeName(m_home.path());
    qputenv("HOME", home);
    // Absolute values are moved under the temporary home: "/data/" becomes the home path followed
    // by "/data/". Relative ones must reach the program unchanged, or the rows for them would test
    // nothing.
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome.startsWith('/') ? home + dataHome : dataHome);
    // Started from the menu in a folder of its own, as a desktop may do.
    const QString started = m_home.path() + QStringLiteral("/started");
    QVERIFY(QDir().mkpath(started));
    QVERIFY(QDir::setCurrent(started));

    QCOMPARE(common::MenuWorkingFolder(), home + expected);
    common::EnterWorkingFolder({QStringLiteral("tavrel2"), common::MenuOption()});
    QVERIFY(IsFolder(home + expected));
    QCOMPARE(CurrentFolderBytes(), home + expected);
    // The starting folder must stay empty; a relative XDG_DATA_HOME taken literally would have
    // made "data" here.
    QCOMPARE(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Nothing but the expected folder was made beside it (a lossy copy of the
    // name would be a second entry).
    const qsizetype cut = expected.indexOf('/', 1);
    // The first component of the expected path is the one new entry in the home folder. For
    // "/.local/share/tavrel" the second slash is at 7, so mid(1, 6) gives ".local"; for
    // "/data/tavrel" it is at 5, giving "data".
    QList<QByteArray> made {expected.mid(1, cut - 1), QByteArrayLiteral("started")};
    // EntryBytes returns its names sorted, so the expected list needs the same order.
    std::sort(made.begin(), made.end());
    QCOMPARE(EntryBytes(home), made);
}

void WorkingFolderTest::firstStartMakesTheFolderAndCopiesThePictures()
{
    // Neither "a" nor "b" exists yet, so the missing parents have to be made as well.
    const QString folder = m_home.path() + QStringLiteral("/a/b/tavrel");
    // Prepare returns the text of the problem; an empty string means success.
    QCOMPARE(Prepare(folder, m_data.path()), QString());
    QVERIFY(QFileInfo(folder).isDir());
    for (const QString &name : SchemePictureNames())
        QCOMPARE(FileBytes(folder + u'/' + name), "installed " + name.toUtf8());
    // Hidden files are counted too, so a leftover beside the copies would fail the test. The
    // number has to follow the list of scheme pictures if that changes.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void WorkingFolderTest::neverOverTheUsersOwnFiles()
{
    const QString folder = m_home.path() + QStringLiteral("/tavrel");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = SchemePictureNames();
    // Only the first picture is there beforehand, so one call has to both keep a file and add the
    // missing ones.
    QVERIFY(WriteFileBytes(folder + u'/' + names[0], "the user's own picture"));
    QCOMPARE(Prepare(folder, m_data.path()), QString());
    QCOMPARE(FileBytes(folder + u'/' + names[0]), QByteArray("the user's own picture"));
    QCOMPARE(FileBytes(folder + u'/' + names[1]), "installed " + names[1].toUtf8());

    // A later start finds the copies there and keeps what the user made of them,
    // even after the installed pictures change.
    QVERIFY(WriteFileBytes(folder + u'/' + names[1], "edited by the user"));
    QVERIFY(WriteFileBytes(data(names[2]), "a newer installed picture"));
    QCOMPARE(Prepare(folder, m_data.path()), QString());
    QCOMPARE(FileBytes(folder + u'/' + names[0]), QByteArray("the user's own picture"));
    QCOMPARE(FileBytes(folder + u'/' + names[1]), QByteArray("edited by the user"));
    // The copy still holds the content of the first start: an existing file is not refreshed from
    // a newer installed one.
    QCOMPARE(FileBytes(folder + u'/' + names[2]), "installed " + names[2].toUtf8());

    // A picture the user removed is copied again.
    QVERIFY(QFile::remove(folder + u'/' + names[2]));
    QCOMPARE(Prepare(folder, m_data.path()), QString());
    QCOMPARE(FileBytes(folder + u'/' + names[2]), QByteArray("a newer installed picture"));
}

void WorkingFolderTest::onlyTheOptionChangesTheFolder()
{
    common::EnterWorkingFolder({QStringLiteral("tavrel2")});
    QCOMPARE(QDir::currentPath(), m_previousDir);
    QVERIFY(!QFileInfo::exists(MenuFolder()));

    // The program's own name is not an option, even when it reads "--menu".
    common::EnterWorkingFolder({common::MenuOption()});
    QCOMPARE(QDir::currentPath(), m_previousDir);

    common::EnterWorkingFolder({QStringLiteral("tavrel2"), common::MenuOption()});
    // canonicalPath resolves links, as the system does when it reports the current folder. It is
    // empty for a folder that does not exist, so this also checks that the folder was made.
    QCOMPARE(QDir::currentPath(), QDir(MenuFolder()).canonicalPath());
}

void WorkingFolderTest::failuresNameTheFolderAndTheReason_data()
{
    // A key that the test turns into files, links or rights before it calls Prepare.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("expected");
    // %1 the folder, %2 the installed data, %3 the home folder.
    QTest::newRow("parent is a file")
        << "file"
        << "Не удалось создать рабочую папку «%1»: «%3/plain» — файл, а не папка.";
    QTest::newRow("folder is a file")
        << "self"
        << "Не удалось создать рабочую папку «%1»: на её месте файл, а не папка.";
    QTest::newRow("folder is a link to a file")
        << "link to file"
        << "Не удалось создать рабочую папку «%1»: на её месте файл, а не папка.";
    // This link is made with a full path, so the message shows a full path; the relative link of
    // the next row is quoted as "gone", just as it is stored.
    QTest::newRow("folder is a link to nothing")
        << "dangling"
        << "Не удалось создать рабочую папку «%1»: это ссылка на несуществующую папку "
           "«%3/gone».";
    QTest::newRow("parent is a link to nothing")
        << "dangling parent"
        << "Не удалось создать рабочую папку «%1»: «%3/link» — ссылка на несуществующую папку "
           "«gone».";
    QTest::newRow("parent not writable")
        << "no rights"
        << "Не удалось создать рабочую папку «%1»: нет прав доступа к папке «%3».";
    // The folder already exists here, so the failure comes from copying the first picture, and the
    // message names that file.
    QTest::newRow("folder not writable")
        << "read-only folder"
        << "Не удалось скопировать схему «Прямозубые.jpg» в рабочую папку «%1»: нет прав доступа "
           "(%1/Прямозубые.jpg).";
    QTest::newRow("no installed picture")
        << "nodata"
        << "Не удалось скопировать схему «Прямозубые.jpg» в рабочую папку «%1»: нет такого файла "
           "или папки (%2/Прямозубые.jpg).";
}

void WorkingFolderTest::failuresNameTheFolderAndTheReason()
{
    QFETCH(QString, setUp);
    QFETCH(QString, expected);
    QString folder = m_home.path() + QStringLiteral("/tavrel");
    QString dataFolder = m_data.path();
    const QString home = m_home.path();
    PermissionBitsApply bitsApply;
    if (setUp == "file") {
        QVERIFY(WriteFileBytes(home + QStringLiteral("/plain"), "x"));
        folder = home + QStringLiteral("/plain/tavrel");
    } else if (setUp == "self") {
        QVERIFY(WriteFileBytes(folder, "x"));
    } else if (setUp == "link to file") {
        QVERIFY(WriteFileBytes(home + QStringLiteral("/plain"), "x"));
        QVERIFY(QFile::link(home + QStringLiteral("/plain"), folder));
    } else if (setUp == "dangling") {
        QVERIFY(QFile::link(home + QStringLiteral("/gone"), folder));
    } else if (setUp == "dangling parent") {
        // The target is stored relative, and the expected message depends on that.
        QVERIFY(::symlink("gone", QFile::encodeName(home + QStringLiteral("/link"))) == 0);
        folder = home + QStringLiteral("/link/tavrel");
    } else if (setUp == "no rights") {
        // Reading and entering stay allowed and only writing is taken away, so the folder can be
        // looked into but nothing can be made in it.
        QVERIFY(QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner));
    } else if (setUp == "read-only folder") {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        dataFolder = home + QStringLiteral("/not-installed");
    }
    const QString problem = Prepare(folder, dataFolder);
    // Gives the rights back before the comparison, which leaves the function if it fails. The
    // result is ignored because in several rows there is no such folder; the home folder's own
    // rights come back in cleanup.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Markers are replaced by name, since rows leave some out. With arg(), a text holding only %1
    // and %3 would get the data folder in place of %3.
    QCOMPARE(problem,
             QString(expected)
                 .replace(QStringLiteral("%1"), folder)
                 .replace(QStringLiteral("%2"), dataFolder)
                 .replace(QStringLiteral("%3"), home));
}

void WorkingFolderTest::failureIsShownAndTheProgramGoesOn()
{
    // The test program has no installed data beside it, so the copy fails.
    common::EnterWorkingFolder({QStringLiteral("tavrel2"), common::MenuOption()});
    // One message although none of the pictures can be copied: the first failure ends the copying.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Не удалось скопировать схему")),
             qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains(MenuFolder()), qPrintable(m_messages[0]));
    // A failed copy does not undo the move: the folder was made, so the program works in it.
    QCOMPARE(QDir::currentPath(), QDir(MenuFolder()).canonicalPath());

    // A folder that cannot be made leaves the program in the current folder.
    QDir::setCurrent(m_previousDir);
    // Leaves only the second start's message for the exact comparison below.
    m_messages.clear();
    const QString file = MenuFolder() + QStringLiteral("-file");
    QVERIFY(WriteFileBytes(file, "x"));
    // With a plain file as the data home, the folder's parent is a file and cannot hold it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(file));
    common::EnterWorkingFolder({QStringLiteral("tavrel"), common::MenuOption()});
    QCOMPARE(m_messages,
             QStringList(
                 QStringLiteral("Не удалось создать рабочую папку «%1/tavrel»: «%1» — файл, а не "
                                "папка.\rФайлы программы будут в текущей папке «%2».")
                     .arg(file, m_previousDir)));
    QCOMPARE(QDir::currentPath(), m_previousDir);
}

void WorkingFolderTest::userFilesFolderFollowsTheStart_data()
{
    // How the program was started, the documents line of the user's
    // ~/.config/user-dirs.dirs (null: no such file), the folder made under the
    // home folder, and where a dialog for the user's files opens ("." the
    // current folder, else under the home folder; @HOME@ is its full path).
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected");
    // $HOME stays as literal text in the file, so the program has to expand it itself.
    const QByteArray documents = "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
    QTest::newRow("terminal") << false << documents << "Документы"
                              << ".";
    QTest::newRow("menu, the documents folder named") << true << documents << "Документы"
                                                      << "/Документы";
    // The temporary home is not known when the rows are built, so the test puts its path in place
    // of @HOME@.
    QTest::newRow("menu, named by a full path")
        << true << QByteArray("XDG_DOCUMENTS_DIR=\"@HOME@/Мои документы\"\n") << "Мои документы"
        << "/Мои документы";
    QTest::newRow("menu, no user-dirs.dirs, ~/Documents there")
        << true << QByteArray() << "Documents"
        << "/Documents";
    // ~/Documents exists here, yet the home folder is expected: that fallback is for when no
    // folder is named, not for a named one that is missing.
    QTest::newRow("menu, the named folder missing") << true << documents << "Documents"
                                                    << "";
    QTest::newRow("menu, no documents folder at all") << true << QByteArray() << ""
                                                      << "";
}

void WorkingFolderTest::userFilesFolderFollowsTheStart()
{
    QFETCH(bool, fromMenu);
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, made);
    QFETCH(QString, expected);
    const QString home = m_home.path();
    qputenv("HOME", QFile::encodeName(home));
    // Keeps the real user's own user-dirs.dirs out of the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    if (!userDirs.isNull()) {
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(WriteFileBytes(home + "/.config/user-dirs.dirs",
                               "# written by xdg-user-dirs-update\n"
                                   + userDirs.replace("@HOME@", QFile::encodeName(home))));
    }
    if (!made.isEmpty())
        QVERIFY(QDir(home).mkpath(made));
    // A folder different from the home folder, so that "." and "" cannot be mistaken for each
    // other.
    const QString started = home + QStringLiteral("/started");
    QVERIFY(QDir().mkpath(started));
    QVERIFY(QDir::setCurrent(started));

    common::EnterWorkingFolder(fromMenu ? QStringList {"tavrel2", common::MenuOption()}
                                        : QStringList {"tavrel2"});
    // Takes no arguments and answers by the start just made, so it has to come after
    // EnterWorkingFolder.
    const QString folder = common::UserFilesFolder();
    if (expected == ".")
        QCOMPARE(folder, QDir(started).absolutePath());
    else
        QCOMPARE(QDir(folder).canonicalPath(), QDir(home + expected).canonicalPath());
}

TAVREL_TEST_MAIN(WorkingFolderTest)
// Both programs' help says where a Linux program works, and nothing of
// Windows' folders.
void WorkingFolderTest::helpSaysWhereThisSystemsProgramWorks()
{
    const QString help = test_support::HelpWords(common::WorkingFolderHelp());
    for (const QString &words :
         {QStringLiteral("в текущей папке, если она запущена из терминала"),
          QStringLiteral("в папке ~/.local/share/tavrel (при заданной переменной XDG_DATA_HOME — "
                         "в $XDG_DATA_HOME/tavrel), если запущена из меню"),
          QStringLiteral("общая для обеих программ")})
        QVERIFY2(help.contains(words), qPrintable(help));
    // The other system's words must be absent; on failure the whole help text is printed.
    for (const QString &words : {QStringLiteral("APPDATA"), QStringLiteral("«Пуск»")})
        QVERIFY2(!help.contains(words), qPrintable(help));
}

#include "working_folder_test.moc"
