// The X11 class of the programs' windows. Qt's xcb platform takes the class
// part of WM_CLASS from the application name, which here is the application
// title "Расчет", the same for both programs; a task bar ties a window to its
// menu entry by that class, so each window gets its program's own.
#pragma once

#include <QByteArray>

class QWindow;

namespace desktop {

// Sets the class part of the window's WM_CLASS, keeping the instance part Qt
// chose. Call after the native window is made and before it is mapped (window
// managers read the class when a window maps). Nothing on other platforms.
void SetX11WindowClass(QWindow &window, const QByteArray &className);

} // namespace desktop
