// What the window tests read of a program's help: its sections, the help
// window shown on F1 as a user meets it, and the form's menu that offers it.
// Each program's tests give their own headings, words and titles.
#pragma once

#include "desktop/help_window.h"
#include "support/modal_watchdog.h"
#include "support/user_actions.h"
#include "support/window_test_fixture.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QList>
#include <QPair>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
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

// A heading the help must have, in its place, and words its text must hold.
struct HelpSection
{
    QString heading;
    QStringList words;
};

// Empty when the help has exactly these headings in this order and each
// section holds its words; else what is missing.
inline QString HelpSectionsFault(const QString &html, const QList<HelpSection> &expected)
{
    const QList<QPair<QString, QString>> sections = HelpSections(html);
    QStringList headings, wanted;
    for (const auto &section : sections)
        headings << section.first;
    for (const HelpSection &section : expected)
        wanted << section.heading;
    if (headings != wanted)
        return QStringLiteral("headings «%1», not «%2»")
            .arg(headings.join(QStringLiteral("», «")), wanted.join(QStringLiteral("», «")));
    QStringList missing;
    for (qsizetype index = 0; index < expected.size(); ++index) {
        for (const QString &word : expected[index].words) {
            if (!sections[index].second.contains(word))
                missing << expected[index].heading + QStringLiteral(": ") + word;
        }
    }
    return missing.join(QStringLiteral("; "));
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

// Empty when the help was shown under `title`, read-only, scrolling its text,
// and closed by Esc; else what was not so.
inline QString ShownHelpFault(const ShownHelp &help, const QString &title)
{
    QStringList faults;
    if (help.title != title)
        faults << QStringLiteral("shown as «%1», not «%2»").arg(help.title, title);
    if (!help.readOnly)
        faults << QStringLiteral("its text may be edited");
    if (!help.scrolls)
        faults << QStringLiteral("its text does not scroll");
    if (!help.closedByEsc)
        faults << QStringLiteral("Esc did not close it");
    return faults.join(QStringLiteral("; "));
}

// Presses F1 where the focus is in window, made active first.
inline void PressF1(QWidget &window)
{
    if (!test_support::ActivateWindow(window))
        QFAIL("window not activated");
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == &window ? target : &window, Qt::Key_F1);
}

// For Modals(): notes the window handed over in `pressedIn` (its object
// name) and presses F1 in it once the watchdog has let it go, so that the
// watchdog sees the help shown in turn; then closes it.
inline ModalWatchdog::Action PressF1InModal(QString *pressedIn)
{
    return [pressedIn](QWidget &modal) {
        *pressedIn = modal.objectName();
        QTimer::singleShot(0, &modal, [&modal] {
            PressF1(modal);
            modal.close();
        });
    };
}

// Empty when the form's menu of `window` offers the last inputs, the help
// and «О программе» in that order, its help item shows the help under
// `helpTitle`, and its «О программе» holds each of `aboutParts` and names the
// working folder; else what was not so.
inline QString FormMenuFault(WindowTestFixture &fixture, QWidget &window, const QString &helpTitle,
                             const QStringList &aboutParts)
{
    const auto *page = window.findChild<QWidget *>(QStringLiteral("FormPage"));
    if (!page)
        return QStringLiteral("the window has no form page");
    QStringList items;
    for (const QAction *item : page->actions())
        items << item->text();
    const QStringList designed = {QStringLiteral("Подставить данные прошлого расчёта"),
                                  QStringLiteral("Справка (F1)"), QStringLiteral("О программе")};
    if (items != designed)
        return QStringLiteral("the menu offers «%1»").arg(items.join(QStringLiteral("», «")));
    ShownHelp help;
    fixture.Modals().Expect(ReadHelpWindow(&help));
    QString why;
    if (!ChooseFormMenuItem(window, "ShowHelp", &why))
        return why;
    if (help.title != helpTitle)
        return QStringLiteral("the help item showed «%1»").arg(help.title);
    if (!ChooseFormMenuItem(window, "ShowAbout", &why))
        return why;
    if (fixture.Messages().size() != 1)
        return QStringLiteral("«О программе» gave %1 messages").arg(fixture.Messages().size());
    const QString about = fixture.Messages().front();
    const QStringList parts = QStringList(aboutParts)
        << QDir::toNativeSeparators(QDir::currentPath());
    for (const QString &part : parts) {
        if (!about.contains(part))
            return QStringLiteral("«О программе» says «%1», without «%2»").arg(about, part);
    }
    return {};
}

} // namespace test_support
