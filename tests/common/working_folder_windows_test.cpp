// The working folder of a program started from its menu entry on Windows:
// %APPDATA%\tavrel, made on first start and filled with the scheme pictures
// from the installed data folder, never over a file the user already has
// there; Cyrillic folder names work; failures come back as messages and the
// program goes on in the current folder.
#include "common/help_parts.h"
#include "common/scheme_pictures.h"
#include "common/working_folder.h"
#include "desktop/message_box.h"
#include "support/file_bytes.h"
#include "support/help_window_check.h"
#include "support/menu_folder_steps.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using common::SchemePictureNames;
using test_support::FileBytes;
using test_support::MenuFolder;
using test_support::Prepare;
using test_support::WriteFileBytes;

class WorkingFolderWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/Схемы-XXXXXX"));
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_data->isValid());
        for (const QString &name : SchemePictureNames())
            QVERIFY(WriteFileBytes(data(name), "installed " + name.toUtf8()));
        m_previousDir = QDir::currentPath();
        m_messages.clear();
        desktop::SetMessageRecorder([this](const QString &text) { m_messages << text; });
    }

    void cleanup()
    {
        QDir::setCurrent(m_previousDir);
        common::EnterWorkingFolder({QStringLiteral("tavrel2")});
        desktop::SetMessageRecorder(nullptr);
        QDir(MenuFolder()).removeRecursively();
        QFile::remove(MenuFolder());
    }

    // The user's roaming application data, as the installer's shortcuts
    // start the programs with the menu option.
    void folderIsInTheUsersApplicationData()
    {
        const QString appData = qEnvironmentVariable("APPDATA");
        QVERIFY(!appData.isEmpty());
        QCOMPARE(MenuFolder(), QDir::toNativeSeparators(appData) + QStringLiteral("\\tavrel"));
        common::EnterWorkingFolder({QStringLiteral("tavrel2"), common::MenuOption()});
        QVERIFY(QFileInfo(MenuFolder()).isDir());
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()), MenuFolder());
        // The test program has no installed pictures beside it: the copy's
        // failure is the one message, and the program works in the folder.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Не удалось скопировать схему")),
                 qPrintable(m_messages[0]));
    }

    // Both programs' help says where a Windows program works: from the Start
    // menu, from a command prompt, from its own folder (the portable zip);
    // nothing of Linux's folders.
    void helpSaysWhereThisSystemsProgramWorks()
    {
        const QString help = test_support::HelpWords(common::WorkingFolderHelp());
        for (const QString &words :
             {QStringLiteral("в папке %APPDATA%\\tavrel, если она запущена из меню «Пуск»"),
              QStringLiteral("в текущей папке, если запущена из командной строки или двойным "
                             "щелчком в своей папке (тогда это папка программы"),
              QStringLiteral("общая для обеих программ")})
            QVERIFY2(help.contains(words), qPrintable(help));
        for (const QString &words :
             {QStringLiteral(".local"), QStringLiteral("XDG"), QStringLiteral("терминал")})
            QVERIFY2(!help.contains(words), qPrintable(help));
    }

    void onlyTheOptionChangesTheFolder()
    {
        common::EnterWorkingFolder({QStringLiteral("tavrel2")});
        QCOMPARE(QDir::currentPath(), m_previousDir);
        QVERIFY(!QFileInfo::exists(MenuFolder()));
        QCOMPARE(common::UserFilesFolder(), m_previousDir);
    }

    void firstStartMakesTheFoldersAndCopiesThePictures()
    {
        const QString folder = m_home->path() + QStringLiteral("/Рабочая/папка/tavrel");
        QCOMPARE(Prepare(folder, m_data->path()), QString());
        QVERIFY(QFileInfo(folder).isDir());
        for (const QString &name : SchemePictureNames())
            QCOMPARE(FileBytes(folder + u'/' + name), "installed " + name.toUtf8());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
        // The same folder in Windows' own spelling.
        QCOMPARE(Prepare(QDir::toNativeSeparators(folder), m_data->path()), QString());
    }

    void neverOverTheUsersOwnFiles()
    {
        const QString folder = m_home->path() + QStringLiteral("/tavrel");
        QVERIFY(QDir().mkpath(folder));
        const QStringList names = SchemePictureNames();
        QVERIFY(WriteFileBytes(folder + u'/' + names[0], "the user's own picture"));
        QCOMPARE(Prepare(folder, m_data->path()), QString());
        QCOMPARE(FileBytes(folder + u'/' + names[0]), QByteArray("the user's own picture"));
        QCOMPARE(FileBytes(folder + u'/' + names[1]), "installed " + names[1].toUtf8());

        QVERIFY(WriteFileBytes(folder + u'/' + names[1], "edited by the user"));
        QVERIFY(WriteFileBytes(data(names[2]), "a newer installed picture"));
        QCOMPARE(Prepare(folder, m_data->path()), QString());
        QCOMPARE(FileBytes(folder + u'/' + names[1]), QByteArray("edited by the user"));
        QCOMPARE(FileBytes(folder + u'/' + names[2]), "installed " + names[2].toUtf8());

        // A picture the user removed is copied again.
        QVERIFY(QFile::remove(folder + u'/' + names[2]));
        QCOMPARE(Prepare(folder, m_data->path()), QString());
        QCOMPARE(FileBytes(folder + u'/' + names[2]), QByteArray("a newer installed picture"));
    }

    void failuresNameTheFolderAndTheReason_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("expected");
        // %1 the folder, %2 the installed data, %3 the home folder.
        QTest::newRow("parent is a file")
            << "file"
            << "Не удалось создать рабочую папку «%1»: «%3\\plain» — файл, а не папка.";
        QTest::newRow("folder is a file")
            << "self"
            << "Не удалось создать рабочую папку «%1»: на её месте файл, а не папка.";
        QTest::newRow("no installed picture")
            << "nodata"
            << "Не удалось скопировать схему «Прямозубые.jpg» в рабочую папку «%1»: нет такого "
               "файла или папки (%2\\Прямозубые.jpg).";
    }

    void failuresNameTheFolderAndTheReason()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, expected);
        const QString home = m_home->path();
        QString folder = home + QStringLiteral("/tavrel");
        QString dataFolder = m_data->path();
        if (setUp == "file") {
            QVERIFY(WriteFileBytes(home + QStringLiteral("/plain"), "x"));
            folder = home + QStringLiteral("/plain/tavrel");
        } else if (setUp == "self") {
            QVERIFY(WriteFileBytes(folder, "x"));
        } else {
            dataFolder = home + QStringLiteral("/not-installed");
        }
        QCOMPARE(Prepare(folder, dataFolder),
                 QString(expected)
                     .replace(QStringLiteral("%1"), QDir::toNativeSeparators(folder))
                     .replace(QStringLiteral("%2"), QDir::toNativeSeparators(dataFolder))
                     .replace(QStringLiteral("%3"), QDir::toNativeSeparators(home)));
    }

    // A file where the folder should be: one message, and the program works
    // in the current folder.
    void folderThatCannotBeMadeLeavesTheCurrentFolder()
    {
        QVERIFY(WriteFileBytes(MenuFolder(), "x"));
        common::EnterWorkingFolder({QStringLiteral("tavrel"), common::MenuOption()});
        QCOMPARE(m_messages,
                 QStringList(QStringLiteral("Не удалось создать рабочую папку «%1»: на её месте "
                                            "файл, а не папка.\rФайлы программы будут в текущей "
                                            "папке «%2».")
                                 .arg(MenuFolder(), QDir::toNativeSeparators(m_previousDir))));
        QCOMPARE(QDir::currentPath(), m_previousDir);
    }

private:
    QString data(const QString &name) const { return m_data->path() + u'/' + name; }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_previousDir;
    QStringList m_messages;
};

TAVREL_GUILESS_TEST_MAIN(WorkingFolderWindowsTest)

#include "working_folder_windows_test.moc"
