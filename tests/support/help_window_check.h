// What the window tests read of a program's help: its sections, and the help
// window shown on F1 as a user meets it.
#pragma once

#include "desktop/help_window.h"
#include "support/modal_watchdog.h"
#include "support/user_actions.h"

#include <QKeyEvent>
#include <QList>
#include <QPair>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace test_support {

// The headings of a help text in their order, each with the text under it.
inline QList<QPair<QString, QString>> HelpSections(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<QPair<QString, QString>> sections;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            sections.append({block.text(), QString()});
        else if (!sections.isEmpty())
            sections.back().second += block.text() + u'\n';
    }
    return sections;
}

// A help text as its reader reads it: the words of the HTML without its tags
// and line breaks, blanks run together, so a phrase is found wherever the
// source breaks its lines.
inline QString HelpWords(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}

// The folder the help names for a start from the menu on this system.
#ifdef Q_OS_WIN
inline const QString kMenuFolderInHelp = QStringLiteral("%APPDATA%\\tavrel");
#else
inline const QString kMenuFolderInHelp = QStringLiteral("~/.local/share/tavrel");
#endif

// What the help window showed, and how it went.
struct ShownHelp
{
    QString title;
    bool readOnly = false;
    bool scrolls = false; // the text is longer than the window holds
    bool closedByEsc = false;
};

// For Modals(): notes what the help window shows and closes it with Esc; any
// other window is closed and noted by its class as the title.
inline ModalWatchdog::Action ReadHelpWindow(ShownHelp *shown)
{
    return [shown](QWidget &modal) {
        auto *help = dynamic_cast<desktop::HelpWindow *>(&modal);
        if (!help) {
            shown->title = QLatin1String(modal.metaObject()->className());
            modal.close();
            return;
        }
        shown->title = help->windowTitle();
        shown->readOnly = help->Text->isReadOnly();
        shown->scrolls = help->Text->verticalScrollBar()->maximum() > 0;
        QTest::keyClick(help->focusWidget() ? help->focusWidget() : help, Qt::Key_Escape);
        shown->closedByEsc = !help->isVisible();
        if (help->isVisible())
            help->close();
    };
}

// Presses F1 where the focus is in window, made active first.
inline void PressF1(QWidget &window)
{
    if (!test_support::ActivateWindow(window))
        QFAIL("window not activated");
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == &window ? target : &window, Qt::Key_F1);
}

} // namespace test_support
