// Modules on Windows: a built module is found in the program's own folder, as
// the programs find theirs, and a module that cannot be loaded, whatever is
// wrong with its file, is a Russian message naming it; the process goes on.
// No module, nor any library asked for by its bare name, comes from the
// current folder. The damaged files are real, in the program's folder where a
// user meets them: truncated copies of the built module, random bytes, a
// program in place of a library, a library for another machine.
#include "desktop/module.h"
#include "plunge/printing_module.h"
#include "support/file_bytes.h"
#include "support/module_failure.h"
#include "support/test_main.h"
#include "support/working_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <windows.h>

using test_support::Failure;
using test_support::FailureOf;
using test_support::FileBytes;
using test_support::kTruncatedModule;

namespace {

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

// The offset of the PE file header (after "PE\0\0") in a program or library.
qsizetype FileHeaderAt(const QByteArray &image)
{
    const auto at = qFromLittleEndian<quint32>(image.constData() + 0x3C);
    return qsizetype(at) + 4;
}

} // namespace

class ModuleWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { desktop::LimitLibrarySearch(); }

    void builtModuleIsFoundInTheProgramsFolder()
    {
        QVERIFY(desktop::ModuleEntry(plunge::PrintingModule::kFile, plunge::PrintingModule::kEntry)
                != nullptr);
        QVERIFY(::GetModuleHandleW(L"tavrel-printing.dll") != nullptr);
    }

    void damagedModuleIsAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // a null array: no file; "/": a folder
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("reason");
        const QByteArray printing
            = FileBytes(ProgramFolder() + QStringLiteral("/tavrel-printing.dll"));
        const QByteArray program = FileBytes(ProgramFolder() + QStringLiteral("/tavrel2.exe"));
        QVERIFY(printing.startsWith("MZ") && program.startsWith("MZ"));
        const QByteArray entry = "tavrel_entry";
        QTest::newRow("missing") << QByteArray() << entry << "файл не найден";
        QTest::newRow("empty") << QByteArray("") << entry << kTruncatedModule;
        QTest::newRow("a folder") << QByteArray("/") << entry << "это папка";
        QByteArray random(65536, '\0');
        QRandomGenerator generator(15);
        for (char &octet : random)
            octet = char(generator.bounded(256));
        random[0] = 'x';
        QTest::newRow("random bytes") << random << entry << "это не модуль программы (не файл DLL)";
        QTest::newRow("a program")
            << program << entry << "это не модуль программы для этой системы";
        QByteArray otherMachine = printing;
        qToLittleEndian<quint16>(IMAGE_FILE_MACHINE_I386,
                                 otherMachine.data() + FileHeaderAt(printing));
        QTest::newRow("for another machine")
            << otherMachine << entry << "это не модуль программы для этой системы";
        // Within the DOS header, the headers alone, the first sections only,
        // half, all but the last byte.
        for (qsizetype size : {qsizetype(10), qsizetype(400), qsizetype(30000), printing.size() / 2,
                               printing.size() - 1})
            QTest::addRow("truncated to %lld bytes", qlonglong(size))
                << printing.left(size) << entry << kTruncatedModule;
        QTest::newRow("without the entry") << printing << QByteArray("tavrel_metafile_module")
                                           << "в нём нет входа «tavrel_metafile_module»";
    }

    void damagedModuleIsAMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, entry);
        QFETCH(QString, reason);
        // One name for each run: the suite runs this program twice at once.
        const QString file = QStringLiteral("tavrel-fault-%1-%2.dll")
                                 .arg(QTest::currentDataTag())
                                 .arg(QCoreApplication::applicationPid())
                                 .replace(u' ', u'-');
        const QString path = ProgramFolder() + u'/' + file;
        const auto remove = qScopeGuard([&] {
            QFile::remove(path);
            QDir().rmdir(path);
        });
        QCOMPARE(test_support::DamagedModuleFault(ProgramFolder(), file, bytes, entry.constData(),
                                                  reason),
                 QString());
    }

    // A module found nowhere but in the current folder is not taken from
    // there, nor is a library the process asks for by its bare name.
    void libraryInTheCurrentFolderIsNotLoaded()
    {
        test_support::WorkingFolder folder;
        QVERIFY(folder.IsValid());
        const QString file = QStringLiteral("tavrel-here.dll");
        QCOMPARE(
            test_support::ModuleHereFault(ProgramFolder() + QStringLiteral("/tavrel-printing.dll"),
                                          file, plunge::PrintingModule::kEntry),
            QString());
        QCOMPARE(::LoadLibraryW(L"tavrel-here.dll"), HMODULE(nullptr));
        QCOMPARE(::GetModuleHandleW(L"tavrel-here.dll"), HMODULE(nullptr));
    }
};

TAVREL_GUILESS_TEST_MAIN(ModuleWindowsTest)

#include "module_windows_test.moc"
