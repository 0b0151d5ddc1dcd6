// A test fixture: hands the modal windows a test expects, in order, each to
// its action once it is shown; a modal window nobody expects is closed after
// a few seconds and remembered, so the test fails instead of hanging.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace test_support {

class ModalWatchdog
{
public:
    // Answers or closes the modal window it is given.
    using Action = std::function<void(QWidget &modal)>;

    ModalWatchdog();
    ModalWatchdog(const ModalWatchdog &) = delete;
    ModalWatchdog &operator=(const ModalWatchdog &) = delete;

    void Expect(Action action);
    // Expected windows not shown yet.
    int Pending() const { return static_cast<int>(m_expected.size()); }
    // The windows closed for nobody expecting them: "title" (class).
    const QStringList &Unexpected() const { return m_unexpected; }

private:
    void Poll();

    QTimer m_timer;
    QList<Action> m_expected;
    QStringList m_unexpected;
    QWidget *m_waitingOn = nullptr;
    QElapsedTimer m_openFor;
};

} // namespace test_support
