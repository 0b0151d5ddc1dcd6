// What the plunge calculator's window tests share: a fresh working directory,
// recorded messages, modal windows driven (or caught) by a timer, and clicks
// that fail loudly on a missing or disabled button.
#pragma once

#include "support/test_locale.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

class QWidget;

namespace plunge_test {

// A temporary directory made the current one for the life of the object.
class WorkingDirectory
{
public:
    WorkingDirectory();
    ~WorkingDirectory();
    bool IsValid() const { return m_dir.isValid(); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Every message box text, in order, instead of a box.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    const QStringList &Texts() const { return m_texts; }

private:
    QStringList m_texts;
};

// Handles the modal windows a test expects, in order, each once it is shown; a
// modal window nobody expects is closed after a few seconds and remembered, so
// a test fails instead of hanging.
class ModalDriver
{
public:
    using Action = std::function<void(QWidget &modal)>;
    ModalDriver();
    void Expect(Action action);
    int Pending() const { return int(m_expected.size()); }
    const QStringList &Unexpected() const { return m_unexpected; }

private:
    void Poll();
    QTimer m_timer;
    QList<Action> m_expected;
    QStringList m_unexpected;
    QWidget *m_waitingOn = nullptr;
    int m_waitedTicks = 0;
};

// Clicks the named button under root with the mouse; false with the reason when
// it is missing, hidden or disabled.
bool ClickButton(QWidget &root, const char *name, QString *why);

// Replaces the named field's text by typing it.
bool TypeInto(QWidget &root, const char *name, const QString &text, QString *why);

// The file's bytes, or an empty array when it does not exist.
QByteArray FileBytes(const QString &path);

// The lines of a CR LF file, each checked to end with CR LF; false (with the
// reason) when a line ends otherwise.
bool CrLfLines(const QByteArray &bytes, QList<QByteArray> *lines, QString *why);

} // namespace plunge_test

#define PLUNGE_CLICK(root, name)                                                                   \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(plunge_test::ClickButton((root), (name), &why_), qPrintable(why_));               \
    } while (false)

#define PLUNGE_TYPE(root, name, text)                                                              \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(plunge_test::TypeInto((root), (name), (text), &why_), qPrintable(why_));          \
    } while (false)

// The locale is the environment's (the test suite sets it); one the machine
// lacks fails the test.
#define PLUNGE_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (!test_locale::EnvironmentLocaleExists())                                               \
            return 1;                                                                              \
        desktop::Application app(argc, argv);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
