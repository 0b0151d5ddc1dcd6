/*
 * Test helpers that drive Qt windows through simulated input and check the files they write.
 * Construction installs an effect, such as a changed directory or a message recorder, and
 * destruction undoes it. The modal driver polls from a timer, so it works only while an event loop
 * runs, including the one a blocking dialog spins. The input helpers return false and fill in a
 * reason.
 */
#include "plunge_test_support.h"

#include "desktop/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace plunge_test {

WorkingDirectory::WorkingDirectory()
    : m_previous(QDir::currentPath())
{
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

WorkingDirectory::~WorkingDirectory()
{
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time QTemporaryDir removes it.
    QDir::setCurrent(m_previous);
}

MessageLog::MessageLog()
{
    // The recorder captures this, so the log must stay at one address until its destructor clears
    // the recorder.
    desktop::SetMessageRecorder([this](const QString &text) { m_texts.append(text); });
}

MessageLog::~MessageLog()
{
    desktop::SetMessageRecorder(nullptr);
}

ModalDriver::ModalDriver()
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

void ModalDriver::Expect(Action action)
{
    m_expected.append(std::move(action));
}

void ModalDriver::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        // Forgetting the window makes its next showing count as new, with a fresh tick count.
        m_waitingOn = nullptr;
        return;
    }
    if (modal != m_waitingOn) {
        m_waitingOn = modal;
        m_waitedTicks = 0;
        if (!m_expected.isEmpty()) {
            Action action = m_expected.takeFirst();
            action(*modal);
            // The same window may be shown again by the next click.
            if (!modal->isVisible())
                m_waitingOn = nullptr;
            return;
        }
    }
    // About three seconds: long enough for any handler, short against ctest's timeout.
    if (++m_waitedTicks == 150) {
        // Testing for equality records a window that refuses to close only once.
        m_unexpected.append(modal->windowTitle());
        modal->close();
    }
}

bool ClickButton(QWidget &root, const char *name, QString *why)
{
    auto *button = root.findChild<QAbstractButton *>(QLatin1String(name));
    if (!button) {
        *why = QStringLiteral("no button %1").arg(QLatin1String(name));
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        *why = QStringLiteral("button %1 is %2")
                   .arg(QLatin1String(name), button->isEnabled() ? "hidden" : "disabled");
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool TypeInto(QWidget &root, const char *name, const QString &text, QString *why)
{
    auto *field = root.findChild<QLineEdit *>(QLatin1String(name));
    if (!field || !field->isEnabled()) {
        *why = QStringLiteral("no enabled field %1").arg(QLatin1String(name));
        return false;
    }
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // A validator, input mask or length limit may drop typed characters, so the result is
    // compared.
    if (field->text() != text) {
        *why = QStringLiteral("field %1 holds \"%2\"").arg(QLatin1String(name), field->text());
        return false;
    }
    return true;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool CrLfLines(const QByteArray &bytes, QList<QByteArray> *lines, QString *why)
{
    lines->clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        // Checking end == start first keeps end - 1 from reaching before the line, or to index -1.
        if (end < 0 || end == start || bytes[end - 1] != '\r') {
            *why = QStringLiteral("line %1 does not end with CR LF").arg(lines->size() + 1);
            return false;
        }
        // For "ab\r\n" at start 0, end is 3 and the line is the 2 bytes "ab".
        const QByteArray line = bytes.mid(start, end - 1 - start);
        if (line.contains('\r')) {
            *why = QStringLiteral("line %1 holds a lone CR").arg(lines->size() + 1);
            return false;
        }
        lines->append(line);
        start = end + 1;
    }
    return true;
}

} // namespace plunge_test
