// A module file replaced again and again while it is loaded, in turn by the
// whole module and by a copy cut short, as an update or a fault on the disk
// may do: each load maps the whole file or refuses the cut one with the
// usual message, never a copy it did not check. A copy cut short that reached
// the loader would fault when touched, ending this program, so the test runs
// in a program of its own.
#include "desktop/module.h"
#include "fixture_module.h"
#include "support/file_bytes.h"
#include "support/module_failure.h"
#include "support/test_main.h"

#include <QDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <unistd.h>

using test_support::Failure;
using test_support::FailureOf;
using test_support::kTruncatedModule;

class ModuleSwapTest : public QObject
{
    Q_OBJECT

private slots:
    void swappedModuleIsLoadedWholeOrRefused()
    {
        // The first folder of the loader's search path, this run's own.
        const QString folder = qEnvironmentVariable("LD_LIBRARY_PATH").section(u':', 0, 0);
        QVERIFY2(QDir::isAbsolutePath(folder), "LD_LIBRARY_PATH names no folder");
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        const QByteArray module = test_support::FileBytes(TAVREL_FIXTURE_MODULE);
        QVERIFY(module.startsWith("\x7f"
                                  "ELF"));
        // The loader finds a name it has loaded without opening it again, so
        // each load is of a new name; each copy is one file linked in under
        // it in turn, the whole one known to the loader, once loaded, by its
        // identity.
        const QByteArray whole = QFile::encodeName(folder + QStringLiteral("/whole"));
        const QByteArray cut = QFile::encodeName(folder + QStringLiteral("/cut"));
        const QByteArray next = QFile::encodeName(folder + QStringLiteral("/next"));
        QVERIFY(test_support::WriteFileBytes(QFile::decodeName(whole), module));
        QVERIFY(
            test_support::WriteFileBytes(QFile::decodeName(cut), module.left(module.size() / 2)));
        const auto nameOf
            = [](int load) { return QStringLiteral("tavrel-swapped-%1.so").arg(load); };
        // At least this many loads, and more, up to the most, until both
        // copies were met: how the two threads meet is the scheduler's.
        constexpr int kLoads = 1000;
        constexpr int kMostLoads = 20000;
        // The name being swapped, and the last one swapped at least once.
        std::atomic<int> current = 0;
        std::atomic<int> swapped = -1;
        std::atomic<bool> stop = false;
        std::atomic<int> swapFailures = 0;
        QCOMPARE(::link(whole.constData(), QFile::encodeName(folder + u'/' + nameOf(0))), 0);
        std::thread swapper([&] {
            while (!stop) {
                const int load = current;
                const QByteArray name = QFile::encodeName(folder + u'/' + nameOf(load));
                for (const QByteArray *copy : {&cut, &whole})
                    if (::link(copy->constData(), next.constData()) != 0
                        || ::rename(next.constData(), name.constData()) != 0)
                        ++swapFailures;
                swapped = load;
            }
        });
        int loaded = 0;
        int cutRefused = 0;
        QStringList others;
        int load = 0;
        for (;; ++load) {
            // Each load while its file is being swapped.
            while (swapped != load && swapFailures == 0)
                std::this_thread::yield();
            const QString file = nameOf(load);
            const QString failure = FailureOf(file, FixtureModule::kEntry);
            if (failure == QStringLiteral("loaded"))
                ++loaded;
            else if (failure == Failure(file, kTruncatedModule))
                ++cutRefused;
            else
                others << failure;
            const bool enough = load + 1 >= kLoads && loaded > 0 && cutRefused > 0;
            if (enough || load + 1 >= kMostLoads || !others.isEmpty() || swapFailures != 0)
                break;
            const QByteArray following = QFile::encodeName(folder + u'/' + nameOf(load + 1));
            if (::link(whole.constData(), following.constData()) != 0)
                others << QStringLiteral("no link %1").arg(load + 1);
            current = load + 1;
        }
        stop = true;
        swapper.join();
        QCOMPARE(swapFailures.load(), 0);
        QCOMPARE(others, QStringList());
        // Without both copies met the swaps never raced a load: nothing shown.
        if (loaded == 0 || cutRefused == 0)
            QSKIP(qPrintable(QStringLiteral("%1 loads met no race: %2 loaded, %3 refused")
                                 .arg(load + 1)
                                 .arg(loaded)
                                 .arg(cutRefused)));
    }
};

TAVREL_GUILESS_TEST_MAIN(ModuleSwapTest)

#include "module_swap_test.moc"
