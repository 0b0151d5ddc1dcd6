/*
 * Drives a window of the program with synthetic clicks and keys, and ends modal windows that would
 * stall a run. A Fixture comes first: it sets the process-wide state, namely the current
 * directory, the message recorder and the dialog answer queue, and undoes it when destroyed.
 * Failures go through QTest::qFail, which records them without leaving the function, so the bool
 * results tell the caller to stop.
 */
#include "los_ui_test.h"

#include "desktop/dialogs.h"
#include "desktop/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace los_test {

namespace {
constexpr int kModalPatienceMs = 3000;
}

ModalWatchdog::ModalWatchdog()
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::check);
    m_timer.start();
}

void ModalWatchdog::check()
{
    // Time counts from the first tick that saw a modal, and a tick without one resets it. With
    // ticks 50 ms apart, the failure comes at the first tick 3000 ms or more later.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        m_openFor.invalidate();
        return;
    }
    if (!m_openFor.isValid()) {
        m_openFor.start();
        return;
    }
    if (m_openFor.elapsed() < kModalPatienceMs)
        return;
    m_openFor.invalidate();
    // The text is built before close(), which deletes a window that has WA_DeleteOnClose set.
    const QByteArray what = "an unexpected modal window stayed open: \""
        + modal->windowTitle().toUtf8() + "\" (" + modal->metaObject()->className() + ")";
    modal->close();
    QTest::qFail(what.constData(), __FILE__, __LINE__);
}

void CloseNextModal(std::function<void(QWidget *)> examine)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, examine = std::move(examine)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The timer stops before examine runs, since examine may spin the event loop and another
        // tick would enter it again. deleteLater is needed because this lambda runs inside the
        // timer's own signal.
        poll->stop();
        poll->deleteLater();
        examine(modal);
        modal->close();
    });
    poll->start();
}

bool ClickButton(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!button) {
        QTest::qFail(QByteArray("no button named ").append(name).constData(), __FILE__, __LINE__);
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        QTest::qFail(QByteArray("button is hidden or disabled: ").append(name).constData(),
            __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    // The click's handlers have run by now, so a failure recorded during them, or earlier in the
    // test, also gives false.
    return !QTest::currentTestFailed();
}

bool TypeInto(QWidget &window, const char *name, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(name));
    if (!edit || !edit->isVisible() || !edit->isEnabled()) {
        QTest::qFail(
            QByteArray("no usable field named ").append(name).constData(), __FILE__, __LINE__);
        return false;
    }
    edit->clear();
    QTest::keyClicks(edit, text);
    return true;
}

Fixture::Fixture()
    : m_previousDir(QDir::currentPath())
    , m_dir(QDir::tempPath() + QStringLiteral("/los-test-XXXXXX"))
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        QTest::qFail("cannot enter a temporary directory", __FILE__, __LINE__);
    desktop::ClearDialogAnswers();
    desktop::SetMessageRecorder([this](const QString &text) { messages << text; });
}

Fixture::~Fixture()
{
    // The recorder captures this, so it goes before messages is destroyed.
    desktop::SetMessageRecorder({});
    if (desktop::QueuedDialogAnswers() != 0)
        QTest::qFail("a queued dialog answer was never used", __FILE__, __LINE__);
    desktop::ClearDialogAnswers();
    QDir::setCurrent(m_previousDir);
}

QString Fixture::path(const QString &name) const
{
    return m_dir.filePath(name);
}

los::LosProgram StartProgram()
{
    los::LosProgram program = los::StartLosProgram();
    if (!QTest::qWaitForWindowExposed(program.Form1.get()))
        QTest::qFail("the main window was not shown", __FILE__, __LINE__);
    return program;
}

void WriteFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable("cannot write the fixture " + name), __FILE__, __LINE__);
}

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    // Failure comes back as a marker text, so a comparison of contents shows it.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + name.toUtf8() + ">";
    return file.readAll();
}

} // namespace los_test
