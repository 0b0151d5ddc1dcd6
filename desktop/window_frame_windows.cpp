#include "desktop/window_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <windows.h>

namespace desktop {

QMargins WindowFrame(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!handle)
        return {};
    const QMargins qt = handle->frameMargins();
    // Only the system's own platform has a window of the system's behind it.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return qt;
    const auto hwnd = reinterpret_cast<HWND>(handle->winId());
    RECT outer = {}, client = {};
    POINT origin = {0, 0};
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client)
        || !ClientToScreen(hwnd, &origin))
        return qt;
    // The system's pixels to the window's, to the nearest: the placement's
    // pixel of slack at a fractional scale takes up the rounding.
    const qreal ratio = window.devicePixelRatioF();
    const auto side = [&](LONG pixels) { return int(std::lround(std::max(0L, pixels) / ratio)); };
    const QMargins system(side(origin.x - outer.left), side(origin.y - outer.top),
                          side(outer.right - (origin.x + client.right)),
                          side(outer.bottom - (origin.y + client.bottom)));
    return QMargins(std::max(qt.left(), system.left()), std::max(qt.top(), system.top()),
                    std::max(qt.right(), system.right()), std::max(qt.bottom(), system.bottom()));
}

} // namespace desktop
