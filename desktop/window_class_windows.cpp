// Windows ties a window to its program by the program's file, not by a class
// of the window's: nothing to set.
#include "window_class.h"

namespace desktop {

void SetX11WindowClass(QWindow &, const QByteArray &) { }

} // namespace desktop
