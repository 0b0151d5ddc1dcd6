// The working folder of a program started from its menu entry: made on first
// start, filled with the scheme pictures from the installed data folder, never
// over a file the user already has there; failures come back as messages.
#include "desktop/message_box.h"
#include "desktop/scheme_pictures.h"
#include "desktop/working_folder.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using desktop::PrepareWorkingFolder;
using desktop::SchemePictureNames;

namespace {

// Returns a marker for a file that cannot be opened, since an empty result would look the same as
// an empty file.
QByteArray Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Replaces the file's whole contents. A check that fails here marks the test as failed but returns
// from Write alone; the calling test carries on with its next line.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// PrepareWorkingFolder is tested directly, with the folder and the data folder passed in, and
// returns its message as a string. EnterWorkingFolder is tested through what it does to the
// process: the current folder and the messages it shows. Both kinds of test work inside m_home,
// which XDG_DATA_HOME points to.
class WorkingFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderIsUnderTheDataHome();
    void firstStartMakesTheFolderAndCopiesThePictures();
    void neverOverTheUsersOwnFiles();
    void onlyTheOptionChangesTheFolder();
    void failuresNameTheFolderAndTheReason_data();
    void failuresNameTheFolderAndTheReason();
    void failureIsShownAndTheProgramGoesOn();

private:
    QString data(const QString &name) const { return m_data.path() + u'/' + name; }

    QTemporaryDir m_home;
    QTemporaryDir m_data;
    // The current folder belongs to the whole process, so init notes it here and cleanup goes back
    // to it.
    QString m_previousDir;
    // Filled by the recorder that init installs, in place of message boxes that would wait for an
    // answer.
    QStringList m_messages;
};

void WorkingFolderTest::init()
{
    // Runs before each test and each data row; assigning new folders drops those of the row
    // before, so no row sees another's files.
    m_home = QTemporaryDir();
    m_data = QTemporaryDir();
    QVERIFY(m_home.isValid() && m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    // The name is part of the contents, so a copy made from the wrong picture is noticed.
    for (const QString &name : SchemePictureNames())
        Write(data(name), "installed " + name.toUtf8());
    m_previousDir = QDir::currentPath();
    m_messages.clear();
    // The recorder captures this object, so cleanup takes it out again before the test ends.
    desktop::SetMessageRecorder([this](const QString &text) { m_messages << text; });
}

void WorkingFolderTest::cleanup()
{
    desktop::SetMessageRecorder(nullptr);
    // EnterWorkingFolder may have left the process inside m_home, which the next init replaces.
    QDir::setCurrent(m_previousDir);
    // Leave nothing unwritable behind for QTemporaryDir's removal.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void WorkingFolderTest::folderIsUnderTheDataHome()
{
    QCOMPARE(desktop::MenuWorkingFolder(), m_home.path() + QStringLiteral("/tavrel"));
}

void WorkingFolderTest::firstStartMakesTheFolderAndCopiesThePictures()
{
    // Neither "a" nor "b" exists yet, so the missing parents must be made as well.
    const QString folder = m_home.path() + QStringLiteral("/a/b/tavrel");
    // An empty string is the sign of success; a failure comes back as the message itself.
    QCOMPARE(PrepareWorkingFolder(folder, m_data.path()), QString());
    QVERIFY(QFileInfo(folder).isDir());
    for (const QString &name : SchemePictureNames())
        QCOMPARE(Read(folder + u'/' + name), "installed " + name.toUtf8());
    // Hidden files are counted too, so a temporary file left over from copying would make more
    // than three.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void WorkingFolderTest::neverOverTheUsersOwnFiles()
{
    const QString folder = m_home.path() + QStringLiteral("/tavrel");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = SchemePictureNames();
    // One picture is there already and the others are missing: the choice is made file by file,
    // and an existing folder does not stop the copying.
    Write(folder + u'/' + names[0], "the user's own picture");
    QCOMPARE(PrepareWorkingFolder(folder, m_data.path()), QString());
    QCOMPARE(Read(folder + u'/' + names[0]), QByteArray("the user's own picture"));
    QCOMPARE(Read(folder + u'/' + names[1]), "installed " + names[1].toUtf8());

    // A later start finds the copies there and keeps what the user made of them,
    // even after the installed pictures change.
    Write(folder + u'/' + names[1], "edited by the user");
    // Changed in the data folder after the first copy, so the comparisons below can tell an old
    // copy from a fresh one.
    Write(data(names[2]), "a newer installed picture");
    QCOMPARE(PrepareWorkingFolder(folder, m_data.path()), QString());
    QCOMPARE(Read(folder + u'/' + names[0]), QByteArray("the user's own picture"));
    QCOMPARE(Read(folder + u'/' + names[1]), QByteArray("edited by the user"));
    QCOMPARE(Read(folder + u'/' + names[2]), "installed " + names[2].toUtf8());

    // A picture the user removed is copied again.
    QVERIFY(QFile::remove(folder + u'/' + names[2]));
    QCOMPARE(PrepareWorkingFolder(folder, m_data.path()), QString());
    QCOMPARE(Read(folder + u'/' + names[2]), QByteArray("a newer installed picture"));
}

void WorkingFolderTest::onlyTheOptionChangesTheFolder()
{
    // The list begins with the program's name, as in argv. Without the option the folder is
    // neither entered nor made.
    desktop::EnterWorkingFolder({QStringLiteral("tavrel2")});
    QCOMPARE(QDir::currentPath(), m_previousDir);
    QVERIFY(!QFileInfo::exists(desktop::MenuWorkingFolder()));

    // The program's own name is not an option, even when it reads "--menu".
    desktop::EnterWorkingFolder({desktop::MenuOption()});
    QCOMPARE(QDir::currentPath(), m_previousDir);

    desktop::EnterWorkingFolder({QStringLiteral("tavrel2"), desktop::MenuOption()});
    // The current folder is reported with symbolic links resolved, so the expected path must be
    // resolved too; a temporary folder may lie behind a link.
    QCOMPARE(QDir::currentPath(), QDir(desktop::MenuWorkingFolder()).canonicalPath());
}

void WorkingFolderTest::failuresNameTheFolderAndTheReason_data()
{
    // "setUp" is a key that the test below turns into files on disk. In "expected", %1 stands for
    // the working folder and %2 for the data folder.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("expected");
    QTest::newRow("parent is a file")
        << "file"
        << "Не удалось создать рабочую папку «%1»: часть пути не является папкой.";
    QTest::newRow("folder is a file")
        << "self"
        << "Не удалось создать рабочую папку «%1»: часть пути не является папкой.";
    // No picture is there to copy, yet the message names one: the first failure ends the work.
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
    if (setUp == "file") {
        // The file stands in the middle of the path, so "tavrel" below it cannot be made.
        Write(m_home.path() + QStringLiteral("/plain"), "x");
        folder = m_home.path() + QStringLiteral("/plain/tavrel");
    } else if (setUp == "self") {
        Write(folder, "x");
    } else {
        dataFolder = m_home.path() + QStringLiteral("/not-installed");
    }
    // Both places are filled in one call, so a percent sign within the first path is not taken for
    // a place of the second.
    QCOMPARE(PrepareWorkingFolder(folder, dataFolder), expected.arg(folder, dataFolder));
}

void WorkingFolderTest::failureIsShownAndTheProgramGoesOn()
{
    // The test program has no installed data beside it, so the copy fails.
    desktop::EnterWorkingFolder({QStringLiteral("tavrel2"), desktop::MenuOption()});
    // One message in all, not one for each picture that could not be copied.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Не удалось скопировать схему")),
        qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains(desktop::MenuWorkingFolder()), qPrintable(m_messages[0]));
    // The folder itself could be made, so it is entered even though the pictures are missing.
    QCOMPARE(QDir::currentPath(), QDir(desktop::MenuWorkingFolder()).canonicalPath());

    // A folder that cannot be made leaves the program in the current folder.
    QDir::setCurrent(m_previousDir);
    // Without this, and without the return to the earlier folder above, the checks below could be
    // met by what the first half left behind.
    m_messages.clear();
    Write(desktop::MenuWorkingFolder() + QStringLiteral("-file"), "x");
    // The data home now is a plain file, so no "tavrel" folder can be made under it. The name is
    // worked out from the old value before the variable changes.
    qputenv("XDG_DATA_HOME", QFile::encodeName(desktop::MenuWorkingFolder() + "-file"));
    desktop::EnterWorkingFolder({QStringLiteral("tavrel"), desktop::MenuOption()});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Не удалось создать рабочую папку")),
        qPrintable(m_messages[0]));
    // The user is told which folder the program works in instead.
    QVERIFY2(m_messages[0].contains(QStringLiteral("в текущей папке «%1»").arg(m_previousDir)),
        qPrintable(m_messages[0]));
    QCOMPARE(QDir::currentPath(), m_previousDir);
}

TAVREL_TEST_MAIN(WorkingFolderTest)
#include "working_folder_test.moc"
