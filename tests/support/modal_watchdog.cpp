#include "modal_watchdog.h"

#include <QApplication>
#include <QWidget>

namespace test_support {

namespace {
// Long enough for any handler, short against the test's timeout.
constexpr qint64 kPatienceMs = 3000;
} // namespace

ModalWatchdog::ModalWatchdog()
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

void ModalWatchdog::Expect(Action action)
{
    m_expected.append(std::move(action));
}

void ModalWatchdog::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_waitingOn = nullptr;
        return;
    }
    if (modal != m_waitingOn) {
        m_waitingOn = modal;
        m_openFor.start();
        if (!m_expected.isEmpty()) {
            // What the window posted itself on showing (its placement) is
            // done first, as a user sees it: Windows' event loop may take this
            // timer before the events posted meanwhile.
            QCoreApplication::sendPostedEvents();
            Action action = m_expected.takeFirst();
            action(*modal);
            // The same window may be shown again by the next click.
            if (!modal->isVisible())
                m_waitingOn = nullptr;
            return;
        }
    }
    if (m_openFor.elapsed() >= kPatienceMs) {
        m_unexpected.append(
            QStringLiteral("\"%1\" (%2)")
                .arg(modal->windowTitle(), QLatin1String(modal->metaObject()->className())));
        m_openFor.start();
        modal->close();
    }
}

} // namespace test_support
