#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

namespace desktop {

void CentreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // A top-level window's position is that of its frame.
        const QRect outer = window.frameGeometry();
        window.move(screen->availableGeometry().center() - (outer.center() - outer.topLeft()));
    }
}

namespace {

// Watches the window until its frame shows up, applies the placement, and
// goes away.
class FramedPlacement : public QObject
{
public:
    FramedPlacement(QWidget &window, std::optional<QSize> outerSize,
                    std::optional<QPoint> outerPosition)
        : QObject(&window)
        , m_window(window)
        , m_outerSize(outerSize)
        , m_outerPosition(outerPosition)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && !m_done) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (m_window.isVisible() && m_window.frameGeometry().size() != m_window.size())
                    Apply();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void Apply()
    {
        m_done = true;
        m_window.removeEventFilter(this);
        if (m_outerSize) {
            const QSize frame = m_window.frameGeometry().size() - m_window.size();
            m_window.resize(*m_outerSize - frame);
        }
        if (m_outerPosition)
            m_window.move(*m_outerPosition);
        else
            CentreOnScreen(m_window);
        deleteLater();
    }

    QWidget &m_window;
    std::optional<QSize> m_outerSize;
    std::optional<QPoint> m_outerPosition;
    bool m_done = false;
};

} // namespace

void PlaceOnceFramed(QWidget &window, std::optional<QSize> outerSize,
                     std::optional<QPoint> outerPosition)
{
    new FramedPlacement(window, outerSize, outerPosition);
}

} // namespace desktop
