// Taking the user to a field whose text a calculation could not read.
#pragma once

class QWidget;

namespace desktop {

// Gives the field the focus, its text selected whole so that typing replaces
// it. A window that is not active (a message box just closed over it) gives
// the field the focus when it is active again. Nothing for no field.
void FocusFailedField(QWidget *field);

} // namespace desktop
