// The frame a window system puts around a window's client, as the window
// placement measures it (window_placement.cpp).
#pragma once

#include <QMargins>

class QWidget;

namespace desktop {

// The frame around the window's client as the window system has it now, in
// the window's own pixels; nothing before a window manager has framed the
// window. On Windows the system's own window rectangle where it is larger
// than Qt's account of the frame: at 125 and 150 % Qt counts it a few pixels
// short, and a window placed by Qt's account reaches past the work area.
QMargins WindowFrame(const QWidget &window);

} // namespace desktop
