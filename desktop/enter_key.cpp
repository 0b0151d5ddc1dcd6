/*
 * Installs an event filter, owned by the window, that looks up the focused button when the key
 * arrives and clicks it.
 */
#include "enter_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace desktop {

namespace {

// A key a focused button leaves unhandled goes on to its window; here it
// becomes a press of that button.
class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Keypad Enter carries KeypadModifier, so that bit is masked out; Enter with Ctrl, Shift
        // or Alt is left alone.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (!button || button->window() != &m_window || !button->isEnabled()
            || !button->isVisible())
            return false;
        // A held key clicks only once: its repeats are consumed without a click, as the result is
        // true either way.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }

private:
    QWidget &m_window;
};

} // namespace

void EnterPressesFocusedButton(QWidget &window)
{
    new EnterFilter(window);
}

} // namespace desktop
