#include "viewer/busy_open.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace viewer {

namespace {

// A short open shows no busy pointer, so that it does not flicker.
constexpr int kBusyPointerAfterMs = 100;
// The window's thread waits for the work's end this long at most between
// turns at its events (repainting, Esc): woken by the work's thread at its
// end, which so touches nothing of Qt's, and idle meanwhile, leaving a
// single processor to the work.
constexpr std::chrono::milliseconds kEventsEvery {2};

// Keys, the mouse and the closing of windows wait while the work runs, so
// that nothing else starts meanwhile; Esc gives the work up.
class HeldInput : public QObject
{
public:
    explicit HeldInput(std::atomic<bool> *cancel)
        : m_cancel(cancel)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                m_cancel->store(true);
            return true;
        case QEvent::Shortcut:
            if (static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::Key_Escape))
                m_cancel->store(true);
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    std::atomic<bool> *m_cancel;
};

} // namespace

bool RunWhileBusy(const std::function<void(const std::atomic<bool> &cancel)> &work)
{
    std::atomic<bool> cancel {false};
    std::mutex endLock;
    std::condition_variable endSignal;
    bool ended = false;
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            work(cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(endLock);
            ended = true;
        }
        endSignal.notify_one();
    };
    std::thread worker;
    try {
        worker = std::thread(run);
    } catch (const std::system_error &) {
        // No thread to be had: the work is done here, the windows waiting.
        run();
        if (failure)
            std::rethrow_exception(failure);
        return true;
    }
    HeldInput held(&cancel);
    qApp->installEventFilter(&held);
    bool pointerBusy = false;
    QTimer pointer;
    pointer.setSingleShot(true);
    QObject::connect(&pointer, &QTimer::timeout, [&pointerBusy] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pointerBusy = true;
    });
    pointer.start(kBusyPointerAfterMs);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(endLock);
            if (endSignal.wait_for(lock, kEventsEvery, [&ended] { return ended; }))
                break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    worker.join();
    pointer.stop();
    if (pointerBusy)
        QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&held);
    // Given up, whatever became of the work.
    if (cancel.load())
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace viewer
