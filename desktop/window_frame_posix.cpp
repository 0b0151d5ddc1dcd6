#include "desktop/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace desktop {

QMargins WindowFrame(const QWidget &window)
{
    // The widget's own frameGeometry() learns of a frame only when the window
    // next moves; the platform window knows it at once.
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace desktop
