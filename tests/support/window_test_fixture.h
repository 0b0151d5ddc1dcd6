// What every test function of a window starts from: a fresh working folder,
// recorded messages, no dialog answers queued, and a watchdog on modal
// windows. What is left over at its end (a modal window nobody expected, an
// expected one never shown, a dialog answer never used) fails the test.
#pragma once

#include "support/message_log.h"
#include "support/modal_watchdog.h"
#include "support/working_folder.h"

#include <QString>
#include <QStringList>

namespace test_support {

class WindowTestFixture
{
public:
    // The working folder's name prefix, as for WorkingFolder.
    explicit WindowTestFixture(const QString &folderPrefix = QString());
    ~WindowTestFixture();
    WindowTestFixture(const WindowTestFixture &) = delete;
    WindowTestFixture &operator=(const WindowTestFixture &) = delete;

    // False when the working folder could not be made or entered.
    bool IsValid() const { return m_folder.IsValid(); }
    QString Path(const QString &name) const { return m_folder.Path(name); }

    const QStringList &Messages() const { return m_messages.Texts(); }
    void ClearMessages() { m_messages.Clear(); }
    // For the rest of the test the message boxes are shown, for Modals() to
    // answer, so that what their closing does is seen.
    void ShowMessageBoxes() { m_messages.ShowBoxes(); }

    ModalWatchdog &Modals() { return m_modals; }

    // One line for each thing left over; empty when the test ended clean.
    QStringList Leftovers() const;

private:
    WorkingFolder m_folder;
    MessageLog m_messages;
    ModalWatchdog m_modals;
};

} // namespace test_support
