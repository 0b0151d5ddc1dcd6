// Modules loaded on first use: a built module is found through the program's
// run path, as the programs find theirs, and a module that cannot be loaded,
// whatever is wrong with its file, is a Russian message naming it; the
// process goes on. The damaged files are real: truncated copies of the built
// modules, random bytes, a module without the entry asked for.
#include "desktop/module.h"
#include "fixture_module.h"
#include "support/file_bytes.h"
#include "support/module_failure.h"
#include "support/test_main.h"
#include "support/working_folder.h"
#include "viewer/metafile_module.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <future>
#include <stdexcept>
#include <vector>

namespace {

// The contract of a module that is not there.
struct MissingModule
{
    static constexpr char kFile[] = "tavrel-nothing.so";
    static constexpr char kEntry[] = "tavrel_nothing";
    static constexpr std::uint32_t kVersion = 1;
    desktop::ContractStamp stamp;
    void (*nothing)();
};

} // namespace

using test_support::Failure;
using test_support::FailureOf;
using test_support::FileBytes;
using test_support::kTruncatedModule;

namespace {

// The first folder of the loader's search path, where the damaged modules go.
QString FaultFolder()
{
    return qEnvironmentVariable("LD_LIBRARY_PATH").section(u':', 0, 0);
}

// Whether a file of that name is mapped into the process, by whatever name
// the loader was given.
bool IsMapped(const QString &file)
{
    const QByteArray suffix = '/' + file.toUtf8();
    for (const QByteArray &line : FileBytes(QStringLiteral("/proc/self/maps")).split('\n'))
        if (line.endsWith(suffix))
            return true;
    return false;
}

// A library that merely exports the tests' module's entry name.
struct ForeignModule : FixtureModule
{
    static constexpr char kFile[] = "tavrel-foreign.so";
};

// The message Module<Contract> gives, or "loaded".
template<class Contract> QString ContractFailure()
{
    try {
        desktop::Module<Contract>();
        return QStringLiteral("loaded");
    } catch (const std::runtime_error &error) {
        return QString::fromStdString(error.what());
    }
}

} // namespace

class ModuleTest : public QObject
{
    Q_OBJECT

private slots:
    // The folder of damaged modules empty, whatever a run before left there.
    void initTestCase()
    {
        QVERIFY2(QDir::isAbsolutePath(FaultFolder()), "LD_LIBRARY_PATH names no folder");
        QVERIFY(QDir(FaultFolder()).removeRecursively() && QDir().mkpath(FaultFolder()));
    }

    void builtModulesAreFound()
    {
        QVERIFY(desktop::ModuleEntry("tavrel-metafiles.so", "tavrel_metafile_module") != nullptr);
        QVERIFY(desktop::ModuleEntry("tavrel-printing.so", "tavrel_printing_module") != nullptr);
    }

    // Threads that ask for a contract at once all get the one the module's
    // entry hands out.
    void contractIsLoadedOnceForAllThreads()
    {
        std::vector<std::future<const viewer::MetafileModule *>> asked;
        for (int i = 0; i < 8; ++i)
            asked.push_back(std::async(std::launch::async,
                                       [] { return &desktop::Module<viewer::MetafileModule>(); }));
        const auto entry = reinterpret_cast<const viewer::MetafileModule *(*)()>(
            desktop::ModuleEntry(viewer::MetafileModule::kFile, viewer::MetafileModule::kEntry));
        for (auto &contract : asked)
            QCOMPARE(contract.get(), entry());
        QVERIFY(entry()->emfToSvg && entry()->wmfToSvg && entry()->renderSvg);
    }

    // A contract whose module cannot be loaded is the loader's failure, on
    // every use, not a half-made contract.
    void missingContractFailsEveryTime()
    {
        for (int i = 0; i < 2; ++i) {
            try {
                desktop::Module<MissingModule>();
                QFAIL("loaded");
            } catch (const std::runtime_error &error) {
                QVERIFY2(QString::fromStdString(error.what())
                             .startsWith(QStringLiteral(
                                 "модуль программы «tavrel-nothing.so» не загружается: ")),
                         error.what());
            }
        }
    }

    // A module is used only when it was built against the contract the
    // program knows: one of another version, or a library that merely exports
    // the entry's name, is refused as a damaged module is, on every use; the
    // module of the right version in its place is loaded.
    void moduleOfAnotherContractIsRefused()
    {
        const QString path = FaultFolder() + u'/' + FixtureModule::kFile;
        QVERIFY(QFile::copy(TAVREL_OTHER_FIXTURE_MODULE, path));
        QVERIFY(QFile::copy(TAVREL_FOREIGN_MODULE, FaultFolder() + u'/' + ForeignModule::kFile));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(ContractFailure<FixtureModule>(),
                     Failure(FixtureModule::kFile, kTruncatedModule));
            QCOMPARE(ContractFailure<ForeignModule>(),
                     Failure(ForeignModule::kFile, kTruncatedModule));
        }
        QVERIFY(QFile::remove(path) && QFile::copy(TAVREL_FIXTURE_MODULE, path));
        QCOMPARE(desktop::Module<FixtureModule>().answer(), FixtureModule::kAnswer);
    }

    void damagedModuleIsAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // a null array: no file; "/": a folder
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("reason");
        const QByteArray printing = FileBytes(TAVREL_PRINTING_MODULE);
        const QByteArray metafiles = FileBytes(TAVREL_METAFILE_MODULE);
        QVERIFY(printing.startsWith("\x7f"
                                    "ELF")
                && metafiles.startsWith("\x7f"
                                        "ELF"));
        const QByteArray entry = "tavrel_entry";
        QTest::newRow("missing") << QByteArray() << entry << "файл не найден";
        QTest::newRow("empty") << QByteArray("") << entry << kTruncatedModule;
        QTest::newRow("a folder") << QByteArray("/") << entry << "это папка";
        QByteArray random(65536, '\0');
        QRandomGenerator generator(15);
        for (char &byte : random)
            byte = char(generator.bounded(256));
        random[0] = 'x';
        QTest::newRow("random bytes") << random << entry << "это не модуль программы (не файл ELF)";
        QByteArray otherMachine = printing;
        otherMachine[18] = char(otherMachine[18] ^ 0x40); // e_machine
        QTest::newRow("for another machine")
            << otherMachine << entry << "это не модуль программы для этой системы";
        const QList<QPair<const char *, QByteArray>> modules
            = {{"printing", printing}, {"metafiles", metafiles}};
        for (const auto &[name, module] : modules) {
            // Within the ELF header, the header alone, the first segments
            // only, half, all but the last byte.
            for (qsizetype size : {qsizetype(10), qsizetype(64), qsizetype(30000),
                                   module.size() / 2, module.size() - 1})
                QTest::addRow("%s truncated to %lld bytes", name, qlonglong(size))
                    << module.left(size) << entry << kTruncatedModule;
        }
        QTest::newRow("without the entry")
            << metafiles << QByteArray("tavrel_make_protocol_printer")
            << "в нём нет входа «tavrel_make_protocol_printer»";
    }

    void damagedModuleIsAMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, entry);
        QFETCH(QString, reason);
        const QString file
            = QStringLiteral("tavrel-fault-%1.so").arg(QTest::currentDataTag()).replace(u' ', u'-');
        QCOMPARE(
            test_support::DamagedModuleFault(FaultFolder(), file, bytes, entry.constData(), reason),
            QString());
    }

    // A module found nowhere but in the current folder, which a relative
    // element of the search path names, is not taken from there.
    void moduleInTheCurrentFolderIsNotLoaded()
    {
        test_support::WorkingFolder folder;
        QVERIFY(folder.IsValid());
        const QString file = QStringLiteral("tavrel-here.so");
        QCOMPARE(
            test_support::ModuleHereFault(TAVREL_METAFILE_MODULE, file, "tavrel_metafile_module"),
            QString());
        QVERIFY(!IsMapped(file));
    }
};

TAVREL_GUILESS_TEST_MAIN(ModuleTest)

#include "module_test.moc"
