/*
 * Focuses a visible, enabled field; a widget other than a line edit gets no selection.
 */
#include "field_focus.h"

#include <QLineEdit>
#include <QWidget>

namespace desktop {

void FocusFailedField(QWidget *field)
{
    if (!field || !field->isVisible() || !field->isEnabled())
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto *text = qobject_cast<QLineEdit *>(field))
        text->selectAll();
}

} // namespace desktop
