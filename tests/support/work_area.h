// What the window-fit tests of both programs check: a window's frame within
// its screen's work area, a control shown whole in its window (not cut by the
// window's edge or by a scroll area's), its caption whole, and a form whose every control comes
// into view as the focus reaches it.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QWidget;

namespace test_support {

class WindowTestFixture;

// The window's frame lies within its screen's available geometry; on Windows
// the system's window rectangle within its monitor's work area too.
bool WithinWorkArea(const QWidget &window, QString *why);

// The height of the window's frame, in its own pixels: on Windows that of
// the system's window rectangle, which Qt's frameGeometry() may count short.
int FrameHeight(const QWidget &window);

// Whether the window's screen's work area holds `design` with the window's
// frame around it.
bool WorkAreaHolds(const QWidget &window, QSize design);

// A main window of a fixed form `design` large: within the work area, and
// where the area holds the form exactly that size and no other, else smaller
// than the form and resizable.
bool MainWindowFits(const QWidget &window, QSize design, QString *why);

// The control lies wholly inside each of its parents up to its window, so
// it is on the screen wherever the window is.
bool ShownWhole(const QWidget &control, QString *why);
// Each of the controls shown whole.
bool AllShownWhole(const QList<const QWidget *> &controls, QString *why);

// Every caption of the window's visible buttons, check boxes and one-line
// labels is whole in the font the control has: a tool button draws its text
// as one of its kind wide enough for any text does (its style elides a text
// it is too narrow for); the text of a push button, check box or label fits
// its contents.
bool CaptionsWhole(const QWidget &window, QString *why);

// Tab walks every control of the window's form page that takes the focus,
// each shown whole when it has it; then the focus is given to each, the last
// made first, by the program's own hand (setFocus), each again shown whole.
// The form's scroll ranges reach the whole page.
bool EveryControlComesIntoView(QWidget &window, QString *why);

// Saves a picture larger than the viewer's design under `pictureFile`, clicks
// the form's button `button`, which shows it in the viewer, and checks the
// viewer within the work area with its check box shown whole.
bool ViewerFits(WindowTestFixture &fixture, QWidget &form, const char *button,
                const QString &pictureFile, QString *why);

} // namespace test_support
