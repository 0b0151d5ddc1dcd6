#include "decimal_key.h"

#include "decimal_separator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

namespace desktop {

namespace {

// The keypad's decimal key, as a layout reports it: a point or a comma, by
// its key or by its text.
bool IsKeypadDecimal(const QKeyEvent &key)
{
    if (!(key.modifiers() & Qt::KeypadModifier))
        return false;
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    return key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma
        || key.text() == QLatin1String(".") || key.text() == QLatin1String(",");
}

class DecimalKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field || field->isReadOnly() || !IsKeypadDecimal(*static_cast<QKeyEvent *>(event)))
            return false;
        // Typed as any character is: over the selection, with undo.
        field->insert(DecimalSeparator());
        return true;
    }
};

} // namespace

void KeypadDecimalKeyTypesSeparator(QWidget &window)
{
    auto *filter = new DecimalKeyFilter(&window);
    for (QLineEdit *field : window.findChildren<QLineEdit *>())
        field->installEventFilter(filter);
}

} // namespace desktop
