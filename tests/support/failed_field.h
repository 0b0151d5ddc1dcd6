// What both programs do with a field whose text fails a calculation: the
// messages shown in their boxes, then the focus on that field with its text
// selected, so that typing replaces it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace test_support {

class WindowTestFixture;

// Types `text` into the field `field` of `form` (an empty text clears it),
// clicks the calculate button `button` and answers the message boxes it
// shows as a user does. Empty when they said `messages` in order and, the
// window active again, the focus is on `focused`, and where that is the
// field, its text is selected and a key typed replaces it; else what was not.
QString FailedFieldFault(WindowTestFixture &fixture, QWidget &form, const QString &field,
                         const QString &text, const char *button, const QStringList &messages,
                         const QString &focused);

} // namespace test_support
