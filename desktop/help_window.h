// The help window of a program: its text, read-only and scrolled, over the
// window F1 was pressed in; Esc closes it. Each program gives its own text.
#pragma once

#include "desktop/first_use.h"

#include <QDialog>

class QTextBrowser;

namespace desktop {

class HelpWindow : public QDialog
{
public:
    // html: headings (<h2>) and paragraphs or lists under them.
    HelpWindow(const QString &title, const QString &html, QWidget *parent = nullptr);

    // Modal showing, from the start of the text; returns when it is closed.
    void ShowModal();

    QTextBrowser *Text = nullptr;
};

// Shows the help over the window, made when it is first asked for; a failure
// goes to the general error report.
void ShowHelp(QWidget &window, FirstUse<HelpWindow> &help);

// F1 in the window (its controls included) shows the help.
void OpenHelpOnF1(QWidget &window, FirstUse<HelpWindow> &help);

} // namespace desktop
