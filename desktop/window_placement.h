// How the programs' windows sit on the desktop: within the screen's work area
// (the screen less its panels) at whatever scale the desktop runs.
#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>
#include <initializer_list>
#include <optional>

class QWidget;

namespace desktop {

// A fixed-border main window: system menu, minimise box, no maximise box.
inline constexpr Qt::WindowFlags kFixedMainWindowFlags = Qt::Window | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Centres the window on its screen's work area, frame included as far as it
// is known yet.
void CentreOnScreen(QWidget &window);

// Keeps the window within its screen's work area: at every showing its frame
// is put inside that area, and a window larger than the area is made as large
// as it allows; where it is otherwise, it stays. Once for a window, whatever
// the number of calls.
void KeepInWorkArea(QWidget &window);

// Keeps the window within the work area as KeepInWorkArea does, and places it
// as designed: a window manager's frame is known only after the window is
// first mapped; once it is, the window takes the outer size it is designed
// with (none: the client size stays) and puts its frame at outerPosition, or
// centres it, as far as the work area allows. Without a window manager only
// the client is kept within the screen.
void PlaceInWorkArea(QWidget &window, std::optional<QSize> outerSize = std::nullopt,
                     std::optional<QPoint> outerPosition = std::nullopt);

// A form of fixed size: the page returned, which the window's controls go on,
// lies in a scroll area that fills the window, and the window is placed as
// PlaceInWorkArea places it. Where the work area holds the form, the window
// has the form's size and no other; where it does not (a small screen, a
// large scale), the window is as large as the area allows, can be made
// smaller or larger up to the whole form, and the form scrolls, to whichever
// control takes the focus.
QWidget *MakeFormPage(QWidget &window, QSize size);

// Scrolls the form the controls lie on (MakeFormPage) so that they are in
// view together, and then the control with the focus, if it is on the form,
// so that it stays in view: what a click shows where the form scrolls.
void BringIntoView(std::initializer_list<const QWidget *> controls);

} // namespace desktop
