// Clicks and typing as a user does them, each failing with the reason when the
// control is missing, hidden or disabled, or does not take the text.
#pragma once

#include "support/modal_watchdog.h"

#include <QString>
#include <QStringList>
#include <QtTest>

class QWidget;

namespace test_support {

// Clicks the named button under root with the mouse.
bool ClickButton(QWidget &root, const char *name, QString *why);

// Replaces the named field's text by selecting it all and typing the new one.
bool TypeInto(QWidget &root, const char *name, const QString &text, QString *why);

// Chooses the named item of the menu of the window's form (its right-click
// menu), as a user does from that menu.
bool ChooseFormMenuItem(QWidget &window, const char *name, QString *why);

// Types keys, each into the widget that has the focus as it comes: '\t' is
// Tab, '\n' Enter, '↓' the down arrow, any other character itself.
void TypeKeys(const QString &keys);

// Brings the window to the front as a click on it would, and waits until its
// widgets are active. False when it does not become active.
bool ActivateWindow(QWidget &window);

// For Modals(): a message box read into texts (its text, or the class of a
// window that is none) and closed with Enter on its button, as a user does.
ModalWatchdog::Action ReadMessageBox(QStringList *texts);

} // namespace test_support

#define TAVREL_CLICK(root, name)                                                                   \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(test_support::ClickButton((root), (name), &why_), qPrintable(why_));              \
    } while (false)

#define TAVREL_MENU(window, name)                                                                  \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(test_support::ChooseFormMenuItem((window), (name), &why_), qPrintable(why_));     \
    } while (false)

#define TAVREL_ACTIVATE(window)                                                                    \
    QVERIFY2(test_support::ActivateWindow(window), "window not activated")

#define TAVREL_TYPE(root, name, text)                                                              \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(test_support::TypeInto((root), (name), (text), &why_), qPrintable(why_));         \
    } while (false)
