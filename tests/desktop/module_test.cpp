// Modules loaded on first use: a built module is found through the program's
// run path, as the programs find theirs, and a module that cannot be loaded
// is reported in Russian with its file and the loader's reason.
#include "desktop/module.h"
#include "support/test_main.h"
#include "viewer/metafile_module.h"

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
    void (*nothing)();
};

} // namespace

class ModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void builtModuleIsFound()
    {
        QVERIFY(desktop::ModuleEntry("tavrel-metafiles.so", "tavrel_metafile_module") != nullptr);
    }

    // Threads that ask for a contract at once all get the one the module's
    // entry hands out.
    void contractIsLoadedOnceForAllThreads()
    {
        std::vector<std::future<const viewer::MetafileModule *>> asked;
        for (int i = 0; i < 8; ++i)
            asked.push_back(std::async(
                std::launch::async, [] { return &desktop::Module<viewer::MetafileModule>(); }));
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

    void failureNamesModuleAndReason_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("reason");
        // The loader's own words are in the user's language; they start with
        // the file or name the entry.
        QTest::newRow("no such module") << QByteArray("tavrel-nothing.so")
                                        << QByteArray("tavrel_entry") << ": tavrel-nothing.so: ";
        QTest::newRow("no such entry") << QByteArray("tavrel-metafiles.so")
                                       << QByteArray("tavrel_no_entry") << "tavrel_no_entry";
    }

    void failureNamesModuleAndReason()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, entry);
        QFETCH(QString, reason);
        try {
            desktop::ModuleEntry(file.constData(), entry.constData());
            QFAIL("loaded");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromStdString(error.what());
            QVERIFY2(message.startsWith(
                         QStringLiteral("модуль программы «%1» не загружается: ").arg(file)),
                qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
        }
    }
};

TAVREL_GUILESS_TEST_MAIN(ModuleTest)

#include "module_test.moc"
