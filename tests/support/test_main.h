// The main of every Qt test: the locale is the one the environment names (the
// test suite sets it), and one this machine lacks fails the test; without a
// platform named, the tests draw offscreen. Window tests run under the
// programs' own application object, the others under a plain core one.
#pragma once

#include "desktop/application.h"
#include "support/test_locale.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QtTest>
#include <type_traits>

namespace test_support {

template<class Application, class Test> int RunTests(int argc, char **argv)
{
    if (!test_locale::EnvironmentLocaleExists())
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
#ifdef _WIN32
    // The offscreen platform's fonts on Windows are the files of one folder
    // (QT_QPA_FONTDIR) under their own names: the metric-compatible faces
    // stand in for Windows' own, as fontconfig makes them on Linux.
    if constexpr (std::is_base_of_v<QGuiApplication, Application>) {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    }
#endif
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace test_support

#define TAVREL_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return test_support::RunTests<desktop::Application, TestClass>(argc, argv);                \
    }

#define TAVREL_GUILESS_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return test_support::RunTests<QCoreApplication, TestClass>(argc, argv);                    \
    }
