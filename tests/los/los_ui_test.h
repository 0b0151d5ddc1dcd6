// What every test of the Los calculator's window shares: a program started as
// a user gets it in a fresh current directory, recorded messages, dialogs
// answered in place of a person, and a watchdog against unexpected modals.
#pragma once

#include "desktop/application.h"
#include "los/startup.h"
#include "support/test_locale.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace los_test {

// Fails the running test when a modal window stays open longer than a person
// would be needed for it, and closes that window so the test goes on.
class ModalWatchdog : public QObject
{
public:
    ModalWatchdog();

private:
    void check();
    QTimer m_timer;
    QElapsedTimer m_openFor;
};

// Hands the next modal window to examine as soon as it shows, then closes it.
void CloseNextModal(std::function<void(QWidget *)> examine);

// Clicks a button of the window by its name; fails the test loudly when the
// button is missing, hidden or disabled. True when the click happened.
bool ClickButton(QWidget &window, const char *name);

// Replaces a field's text by typing it.
bool TypeInto(QWidget &window, const char *name, const QString &text);

// A fresh current directory, a message recorder and an empty answer queue for
// each test function; the directory is left before it is removed.
class Fixture
{
public:
    Fixture();
    ~Fixture();
    QString path(const QString &name) const;
    QStringList messages;

private:
    QString m_previousDir;
    QTemporaryDir m_dir;
    ModalWatchdog m_watchdog;
};

// Starts the windows exactly as the program does and waits until the main
// window is on the screen.
los::LosProgram StartProgram();

// Writes bytes to a file of the current directory.
void WriteFileBytes(const QString &name, const QByteArray &bytes);
QByteArray FileBytes(const QString &name);

} // namespace los_test

#define LOS_CLICK(window, name)                                                                    \
    do {                                                                                           \
        if (!los_test::ClickButton(window, name))                                                  \
            return;                                                                                \
    } while (false)

#define LOS_TYPE(window, name, text)                                                               \
    do {                                                                                           \
        if (!los_test::TypeInto(window, name, text))                                               \
            return;                                                                                \
    } while (false)

// The locale is the environment's (the test suite sets it); one the machine
// lacks fails the test.
#define LOS_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (!test_locale::EnvironmentLocaleExists())                                               \
            return 1;                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        desktop::Application application(argc, argv);                                              \
        TestClass tests;                                                                           \
        return QTest::qExec(&tests, argc, argv);                                                   \
    }
