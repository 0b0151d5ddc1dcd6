// Modules loaded on first use: a built module is found through the program's
// run path, as the programs find theirs, and a module that cannot be loaded
// is reported in Russian with its file and the loader's reason.
#include "desktop/module.h"
#include "support/test_main.h"

#include <QtTest>
#include <stdexcept>

class ModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void builtModuleIsFound()
    {
        QVERIFY(desktop::ModuleEntry("tavrel-metafiles.so", "tavrel_metafile_module") != nullptr);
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
