/*
 * Empties the dialog answer queue, which lives outside the object, at both ends of a test, and
 * turns what the watchdog and that queue still hold into readable lines.
 */
#include "window_test_fixture.h"

#include "desktop/dialogs.h"

namespace test_support {

WindowTestFixture::WindowTestFixture(const QString &folderPrefix)
    : m_folder(folderPrefix)
{
    desktop::ClearDialogAnswers();
}

WindowTestFixture::~WindowTestFixture()
{
    desktop::ClearDialogAnswers();
}

QStringList WindowTestFixture::Leftovers() const
{
    QStringList leftovers;
    for (const QString &window : m_modals.Unexpected())
        leftovers << QStringLiteral("an unexpected modal window stayed open: %1").arg(window);
    if (m_modals.Pending() != 0)
        leftovers
            << QStringLiteral("%1 expected modal window(s) never shown").arg(m_modals.Pending());
    // Has to be read before the destructor runs, which empties this queue.
    if (const int answers = desktop::QueuedDialogAnswers())
        leftovers << QStringLiteral("%1 queued dialog answer(s) never used").arg(answers);
    return leftovers;
}

} // namespace test_support
