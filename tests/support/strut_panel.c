// A desktop panel for the end-to-end tests: a plain grey dock window along
// the top or the bottom of the screen that reserves its strip with
// _NET_WM_STRUT_PARTIAL, as a real panel does, so the window manager takes it
// out of the work area (_NET_WORKAREA). It stays until the X server goes or
// it is killed.
//
// strut_panel top|bottom HEIGHT
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static xcb_atom_t Atom(xcb_connection_t *conn, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

int main(int argc, char **argv)
{
    const int top = argc == 3 && strcmp(argv[1], "top") == 0;
    const int height = argc == 3 ? atoi(argv[2]) : 0;
    if (argc != 3 || (!top && strcmp(argv[1], "bottom") != 0) || height <= 0) {
        fprintf(stderr, "usage: strut_panel top|bottom HEIGHT\n");
        return 2;
    }
    xcb_connection_t *conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "strut_panel: no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const int width = screen->width_in_pixels;
    const int y = top ? 0 : screen->height_in_pixels - height;

    const xcb_window_t window = xcb_generate_id(conn);
    const uint32_t values[] = {0xa0a0a0};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, (int16_t)y,
        (uint16_t)width, (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL, values);

    const xcb_atom_t type = Atom(conn, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = Atom(conn, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each strip.
    uint32_t strut[12] = {0};
    strut[top ? 2 : 3] = (uint32_t)height;
    strut[top ? 8 : 10] = 0;
    strut[top ? 9 : 11] = (uint32_t)width - 1;
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, Atom(conn, "_NET_WM_STRUT_PARTIAL"),
        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, Atom(conn, "_NET_WM_STRUT"),
        XCB_ATOM_CARDINAL, 32, 4, strut);
    // Placed where it asks to be, at a size of its own.
    enum
    {
        kUserPosition = 1,
        kUserSize = 2,
        kLeastSize = 16,
        kMostSize = 32
    };
    uint32_t hints[18]
        = {kUserPosition | kUserSize | kLeastSize | kMostSize, 0, (uint32_t)y, (uint32_t)width,
            (uint32_t)height, (uint32_t)width, (uint32_t)height, (uint32_t)width, (uint32_t)height};
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    const char *name = "strut_panel";
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        (uint32_t)strlen(name), name);
    xcb_map_window(conn, window);
    xcb_flush(conn);

    xcb_generic_event_t *event;
    while ((event = xcb_wait_for_event(conn)))
        free(event);
    xcb_disconnect(conn);
    return 0;
}
