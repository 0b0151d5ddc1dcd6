/*
 * Reads WM_CLASS over Qt's own X connection, cuts out the instance and writes both parts back, as
 * they share one property.
 */
#include "window_class.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

namespace desktop {

void SetX11WindowClass(QWindow &window, const QByteArray &className)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface is null when Qt runs on a platform other than X11, such as Wayland.
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // WM_CLASS is "instance\0class\0"; the instance stays Qt's (the program's
    // file name, or -name).
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024), nullptr);
    QByteArray instance;
    if (reply) {
        const char *value = static_cast<const char *>(xcb_get_property_value(reply));
        instance = QByteArray(value, xcb_get_property_value_length(reply));
        // "app\0Old\0" has its first NUL at 3, leaving "app"; a value without a NUL stays whole.
        instance.truncate(instance.indexOf('\0') < 0 ? instance.size() : instance.indexOf('\0'));
        std::free(reply);
    }
    // With no reply or an empty instance, the class name serves as both parts.
    if (instance.isEmpty())
        instance = className;
    // Both NULs count in the size: "app" and "Calc" make 3 + 1 + 4 + 1 = 9 bytes.
    const QByteArray wmClass = instance + '\0' + className + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, static_cast<uint32_t>(wmClass.size()), wmClass.constData());
    // xcb buffers requests; this sends the change now.
    xcb_flush(connection);
}

} // namespace desktop
