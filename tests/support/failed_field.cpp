/*
 * Walks one failing calculation through as a user would: fill the field, click, answer the boxes,
 * then look at focus and selection. It stops at the first difference and returns it as text, so an
 * empty string means success.
 */
#include "failed_field.h"

#include "support/user_actions.h"
#include "support/window_test_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace test_support {

QString FailedFieldFault(WindowTestFixture &fixture, QWidget &form, const QString &field,
                         const QString &text, const char *button, const QStringList &messages,
                         const QString &focused)
{
    auto *bad = form.findChild<QLineEdit *>(field);
    if (!bad)
        return QStringLiteral("no field %1").arg(field);
    QString why;
    // An empty text is not typed but cleared, which leaves nothing to select later.
    if (text.isEmpty())
        bad->clear();
    else if (!TypeInto(form, field.toLatin1().constData(), text, &why))
        return why;
    if (!ActivateWindow(form))
        return QStringLiteral("the window was not activated");

    fixture.ShowMessageBoxes();
    QStringList shown;
    // One reader is queued per expected message before the click, since a modal box holds the
    // click up until it is closed.
    for (qsizetype box = 0; box < messages.size(); ++box)
        fixture.Modals().Expect(ReadMessageBox(&shown));
    if (!ClickButton(form, button, &why))
        return why;
    if (shown != messages)
        return QStringLiteral("the boxes said «%1»").arg(shown.join(QStringLiteral("», «")));
    // The window is active again once the box is gone, as a window manager
    // makes it.
    if (!ActivateWindow(form))
        return QStringLiteral("the window was not activated again");
    const QWidget *now = QApplication::focusWidget();
    if (!now || now->objectName() != focused)
        return QStringLiteral("the focus is on %1, not %2")
            .arg(now ? now->objectName() : QStringLiteral("nothing"), focused);
    if (focused != field)
        return {};
    // For a cleared field both sides are empty, so this holds as well.
    if (bad->selectedText() != text)
        return QStringLiteral("«%1» of the field is selected").arg(bad->selectedText());
    // With «x» still selected the key leaves «7»; unselected, the x would remain beside it.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    if (bad->text() != QStringLiteral("7"))
        return QStringLiteral("typing left «%1»").arg(bad->text());
    return {};
}

} // namespace test_support
