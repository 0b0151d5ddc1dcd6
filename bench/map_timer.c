// Times a desktop program as the X server sees it: from exec to the MapNotify
// of its main window, then optionally its idle PSS, or the time from a click
// on a button to the mapping (and first drawing) of another window. The
// program is killed at the end.
//
// map_timer [--title TEXT] [--pss-after MS] [--settle MS] [--timeout S]
//           [--click X,Y --window TEXT [--fit X,Y]] -- PROGRAM [ARG...]
//
// --title TEXT   the main window: the first top-level window whose title
//                contains TEXT (default: the first top-level window mapped)
// --pss-after MS once mapped, wait MS and report the program's PSS, RSS and
//                USS (kB)
// --click X,Y    once the main window is drawn and has settled, click at X,Y
//                of it and time until a window titled --window TEXT maps
// --fit X,Y      before the timed click: open that window once, click at X,Y
//                of it (a check box), close it, and only then time the click
//
// One line on stdout:
//   map=SECONDS [pss_kb=N rss_kb=N uss_kb=N] [open_map=SECONDS open_drawn=SECONDS]
#define _GNU_SOURCE
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum
{
    // Entries are never removed, so this limits all the windows tracked during a run, not those
    // open at once.
    kMaxWindows = 256
};

// One top-level window as known from the events handled so far; next_event keeps the two flags up
// to date.
struct tracked
{
    xcb_window_t window;
    xcb_damage_damage_t damage;
    bool mapped;
    bool drawn; // drawn since it was last mapped
};

static xcb_connection_t *conn;
static xcb_window_t root;
static struct tracked windows[kMaxWindows];
static int window_count;
// The server assigns extension event codes at run time, so damage events are recognised relative
// to this base.
static uint8_t damage_event_base;
static xcb_atom_t net_wm_name, utf8_string, wm_protocols, wm_delete_window;
// -1 while there is no process to stop, either before the fork or after it has been reaped.
static pid_t child = -1;
// Absolute time on the clock of now(), shared by all waits; passing it ends the run through die.
static double deadline;

// Monotonic seconds, so a change of the system time does not distort an interval or the deadline.
static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

// Asks the whole process group to end, polls for 200 times 10 ms, about 2 s, and then kills it.
// Resetting child makes a second call do nothing.
static void stop_child(void)
{
    if (child <= 0)
        return;
    killpg(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child) {
            child = -1;
            return;
        }
        usleep(10000);
    }
    killpg(child, SIGKILL);
    waitpid(child, NULL, 0);
    child = -1;
}

// Stops the program before exiting, so a failed measurement does not leave it running. Before the
// fork child is -1 and this just exits.
static void die(const char *what)
{
    fprintf(stderr, "map_timer: %s\n", what);
    stop_child();
    exit(1);
}

static xcb_atom_t atom(const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet. The reply costs a round
    // trip, so main looks up the atoms before the clock starts.
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
    if (!reply)
        die("cannot intern an atom");
    const xcb_atom_t result = reply->atom;
    free(reply);
    return result;
}

// The returned pointer stays valid for the whole run, since the table is static and its entries
// never move.
static struct tracked *find(xcb_window_t window)
{
    for (int i = 0; i < window_count; ++i) {
        if (windows[i].window == window)
            return &windows[i];
    }
    return NULL;
}

// Every top-level window gets a damage object, so its first drawing is seen.
static struct tracked *track(xcb_window_t window)
{
    // Creation and mapping both lead here, so a known window keeps its entry and its one damage
    // object.
    struct tracked *known = find(window);
    if (known)
        return known;
    if (window_count == kMaxWindows)
        die("too many windows");
    struct tracked *entry = &windows[window_count++];
    entry->window = window;
    entry->damage = xcb_generate_id(conn);
    entry->mapped = false;
    entry->drawn = false;
    // At this level the server reports when the damage turns from empty to non-empty, then stays
    // silent until the damage is subtracted.
    xcb_damage_create(conn, entry->damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // Sent at once, because a drawing that comes before the damage object exists would not be
    // reported.
    xcb_flush(conn);
    return entry;
}

static bool title_contains(xcb_window_t window, const char *text)
{
    // The UTF-8 title is tried first, then the older WM_NAME of whatever type.
    const xcb_atom_t names[][2] = {{net_wm_name, utf8_string}, {XCB_ATOM_WM_NAME, XCB_ATOM_ANY}};
    for (int i = 0; i < 2; ++i) {
        // The length limit counts 32-bit units, so up to 4096 bytes of the title are read.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, window, names[i][0], names[i][1], 0, 1024), NULL);
        if (!reply)
            continue;
        const int length = xcb_get_property_value_length(reply);
        // Property data carries no terminating zero, which strstr needs. An absent property has
        // length 0 and becomes an empty string.
        char *value = strndup(xcb_get_property_value(reply), (size_t)length);
        free(reply);
        const bool found = value && strstr(value, text) != NULL;
        free(value);
        if (found)
            return true;
    }
    return false;
}

// Handles one event; returns the window of a MapNotify, UnmapNotify or first
// drawing in *window and the kind in *kind (0 when nothing of note happened).
enum
{
    kNone,
    kMapped,
    kUnmapped,
    kDrawn
};

// Waits until an event arrives or `until` passes. It returns kNone for a passed `until` or an
// event of no interest, and dies once the deadline is reached. The outputs are written just for
// the kinds that concern them, so callers initialise them first.
static int next_event(double until, xcb_window_t *window, bool *override_redirect)
{
    xcb_generic_event_t *event = xcb_poll_for_event(conn);
    while (!event) {
        if (xcb_connection_has_error(conn))
            die("the X connection broke");
        if (child > 0 && waitpid(child, NULL, WNOHANG) == child) {
            // The process is already reaped; clearing child keeps stop_child from signalling an id
            // that may be reused.
            child = -1;
            die("the program exited early");
        }
        const double left = (until < deadline ? until : deadline) - now();
        if (left <= 0) {
            // With `until` equal to the deadline this is false, so waits without a limit of their
            // own end in die.
            if (until < deadline)
                return kNone;
            die("timed out");
        }
        struct pollfd fd = {xcb_get_file_descriptor(conn), POLLIN, 0};
        // At most 50 ms at a time, so an early exit of the program is noticed without any X event.
        // With 0.0004 s left the +1 gives 1 ms instead of a busy loop of zero waits.
        const int ms = left > 0.05 ? 50 : (int)(left * 1000) + 1;
        poll(&fd, 1, ms);
        event = xcb_poll_for_event(conn);
    }
    int kind = kNone;
    // The top bit marks events sent by another client through SendEvent and is not part of the
    // type.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const xcb_create_notify_event_t *created = (const xcb_create_notify_event_t *)event;
        // Tracking from creation puts the damage object in place before the window is mapped.
        if (created->parent == root && !created->override_redirect)
            track(created->window);
    } else if (type == XCB_MAP_NOTIFY) {
        const xcb_map_notify_event_t *mapped = (const xcb_map_notify_event_t *)event;
        // Reported through the root's selection, hence a direct child of the root.
        if (mapped->event == root) {
            struct tracked *entry = track(mapped->window);
            entry->mapped = true;
            // A window shown again counts as undrawn, which matters when --fit opens the same
            // window twice.
            entry->drawn = false;
            *window = mapped->window;
            *override_redirect = mapped->override_redirect;
            kind = kMapped;
        }
    } else if (type == XCB_UNMAP_NOTIFY) {
        const xcb_unmap_notify_event_t *unmapped = (const xcb_unmap_notify_event_t *)event;
        struct tracked *entry = find(unmapped->window);
        if (entry && unmapped->event == root) {
            entry->mapped = false;
            *window = unmapped->window;
            kind = kUnmapped;
        }
    } else if (type == damage_event_base + XCB_DAMAGE_NOTIFY) {
        const xcb_damage_notify_event_t *damaged = (const xcb_damage_notify_event_t *)event;
        struct tracked *entry = find(damaged->drawable);
        if (entry) {
            // Emptying the damage rearms the report. This is done even for an unmapped window, or
            // its first drawing after mapping would go unreported.
            xcb_damage_subtract(conn, entry->damage, XCB_NONE, XCB_NONE);
            xcb_flush(conn);
            // Just the first drawing after a mapping is passed on; later ones merely rearm.
            if (entry->mapped && !entry->drawn) {
                entry->drawn = true;
                *window = entry->window;
                kind = kDrawn;
            }
        }
    }
    // Errors (a window gone before its damage object was made) are ignored.
    free(event);
    return kind;
}

// Waits for a top-level window with the title (any, when NULL) to map.
static xcb_window_t wait_map(const char *title)
{
    // Other events met on the way still update the table. The title is read once, when the window
    // maps, so it has to be set by then. Override-redirect windows, such as menus and tooltips,
    // are passed over.
    for (;;) {
        xcb_window_t window = XCB_NONE;
        bool override_redirect = false;
        if (next_event(deadline, &window, &override_redirect) != kMapped || override_redirect)
            continue;
        if (!title || title_contains(window, title))
            return window;
    }
}

static void wait_drawn(xcb_window_t target)
{
    // Looks at the recorded state before waiting, since the drawing may already have been handled
    // by an earlier wait or by settle.
    const struct tracked *entry = find(target);
    while (!(entry && entry->drawn)) {
        xcb_window_t window = XCB_NONE;
        bool override_redirect = false;
        next_event(deadline, &window, &override_redirect);
        entry = find(target);
    }
}

static void wait_unmap(xcb_window_t target)
{
    // Waits for the event itself, not for the recorded state, so no other event handling may come
    // between close_window and this call.
    for (;;) {
        xcb_window_t window = XCB_NONE;
        bool override_redirect = false;
        if (next_event(deadline, &window, &override_redirect) == kUnmapped && window == target)
            return;
    }
}

// Goes on handling events for `seconds`.
static void settle(double seconds)
{
    // Used instead of sleeping so that drawings and mappings are recorded meanwhile. next_event
    // returns after each event, hence the loop.
    const double until = now() + seconds;
    while (now() < until) {
        xcb_window_t window = XCB_NONE;
        bool override_redirect = false;
        next_event(until, &window, &override_redirect);
    }
}

static void pointer_to(xcb_window_t window, int x, int y)
{
    // XTEST moves the pointer in root coordinates, so the point is translated first: 10,20 in a
    // window placed at 100,50 becomes 110,70.
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, window, root, (int16_t)x, (int16_t)y), NULL);
    if (!place)
        die("cannot place the pointer");
    xcb_test_fake_input(
        conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, place->dst_x, place->dst_y, 0);
    free(place);
    xcb_flush(conn);
}

// Presses and releases the left button wherever the pointer is, so pointer_to has to come first.
static void click(void)
{
    xcb_test_fake_input(conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn);
}

// Closes a window the way a window manager's close button does.
static void close_window(xcb_window_t window)
{
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_protocols;
    message.data.data32[0] = wm_delete_window;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window. That client decides what to do, so the caller waits for the unmapping.
    xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char *)&message);
    xcb_flush(conn);
}

// Proportional, resident and private (unique) memory of the process, in kB.
struct memory
{
    long pss, rss, uss;
};

static struct memory memory_of(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE *file = fopen(path, "r");
    if (!file)
        die("cannot read smaps_rollup");
    char line[256];
    // -1 marks a line not seen yet, while uss starts at 0 because it is a sum: 100 kB clean and
    // 900 kB dirty give 1000.
    struct memory result = {-1, -1, 0};
    long value = 0;
    while (fgets(line, sizeof line, file)) {
        // The colon in the pattern keeps longer names such as Pss_Anon from matching.
        if (sscanf(line, "Pss: %ld kB", &value) == 1)
            result.pss = value;
        else if (sscanf(line, "Rss: %ld kB", &value) == 1)
            result.rss = value;
        else if (sscanf(line, "Private_Clean: %ld kB", &value) == 1
            || sscanf(line, "Private_Dirty: %ld kB", &value) == 1)
            result.uss += value;
    }
    fclose(file);
    if (result.pss < 0 || result.rss < 0)
        die("no Pss or Rss line in smaps_rollup");
    return result;
}

// "12,30" gives x 12 and y 30; text without two numbers gives false.
static bool parse_point(const char *text, int *x, int *y)
{
    return sscanf(text, "%d,%d", x, y) == 2;
}

static void usage(void)
{
    fprintf(stderr,
        "usage: map_timer [--title TEXT] [--pss-after MS] [--settle MS] [--timeout S]\n"
        "                 [--click X,Y --window TEXT [--fit X,Y]] -- PROGRAM [ARG...]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    const char *title = NULL, *other_title = NULL;
    // A negative pss_after means no memory report. The options in milliseconds are converted to
    // seconds here.
    double pss_after = -1, settle_seconds = 0.3, timeout = 30;
    int click_x = 0, click_y = 0, fit_x = 0, fit_y = 0;
    bool do_click = false, do_fit = false;
    int i = 1;
    for (; i < argc; ++i) {
        const char *arg = argv[i];
        if (strcmp(arg, "--") == 0) {
            // Leaves i at the program's name. For "--title A -- prog" that is argv[4], and argv +
            // i is then its argument list.
            ++i;
            break;
        }
        if (i + 1 >= argc)
            usage();
        const char *value = argv[++i];
        if (strcmp(arg, "--title") == 0)
            title = value;
        else if (strcmp(arg, "--pss-after") == 0)
            pss_after = atof(value) / 1000;
        else if (strcmp(arg, "--settle") == 0)
            settle_seconds = atof(value) / 1000;
        else if (strcmp(arg, "--timeout") == 0)
            timeout = atof(value);
        else if (strcmp(arg, "--click") == 0)
            do_click = parse_point(value, &click_x, &click_y);
        else if (strcmp(arg, "--window") == 0)
            other_title = value;
        else if (strcmp(arg, "--fit") == 0)
            do_fit = parse_point(value, &fit_x, &fit_y);
        else
            usage();
    }
    if (i >= argc || (do_click && !other_title) || (do_fit && !do_click))
        usage();

    conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn))
        die("cannot open the display");
    // Keeps the started program from inheriting this connection across exec.
    fcntl(xcb_get_file_descriptor(conn), F_SETFD, FD_CLOEXEC);
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(conn, &xcb_damage_id);
    if (!damage || !damage->present)
        die("the X server has no DAMAGE extension");
    damage_event_base = damage->first_event;
    // DAMAGE expects the client to announce its version before other requests; the reply itself is
    // not needed.
    free(xcb_damage_query_version_reply(conn,
        xcb_damage_query_version(conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), NULL));
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(conn, &xcb_test_id);
    if (do_click && (!xtest || !xtest->present))
        die("the X server has no XTEST extension");
    net_wm_name = atom("_NET_WM_NAME");
    utf8_string = atom("UTF8_STRING");
    wm_protocols = atom("WM_PROTOCOLS");
    wm_delete_window = atom("WM_DELETE_WINDOW");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected
        = xcb_change_window_attributes_checked(conn, root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for the check means the root selection has been processed before the program starts,
    // so its first window cannot be missed.
    free(xcb_request_check(conn, selected));

    // Taken just before the fork, so the map time includes process creation and exec.
    const double start = now();
    deadline = start + timeout;
    child = fork();
    if (child < 0)
        die("cannot fork");
    if (child == 0) {
        // Done here and in the parent, so the group exists whichever runs first and killpg reaches
        // the program's helpers too.
        setpgid(0, 0);
        // Has the kernel kill the program if this process dies without reaching stop_child.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(STDERR_FILENO, STDOUT_FILENO); // stdout carries only the figures
        execvp(argv[i], argv + i);
        fprintf(stderr, "map_timer: cannot run %s: %s\n", argv[i], strerror(errno));
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which then reports an early exit.
        _exit(127);
    }
    setpgid(child, child);

    const xcb_window_t main_window = wait_map(title);
    printf("map=%.6f", now() - start);
    if (pss_after >= 0) {
        settle(pss_after);
        const struct memory used = memory_of(child);
        printf(" pss_kb=%ld rss_kb=%ld uss_kb=%ld", used.pss, used.rss, used.uss);
    }
    if (do_click) {
        wait_drawn(main_window);
        settle(settle_seconds);
        // An untimed first opening sets the check box, so the timed one below starts with it
        // already switched.
        if (do_fit) {
            pointer_to(main_window, click_x, click_y);
            click();
            const xcb_window_t shown = wait_map(other_title);
            wait_drawn(shown);
            settle(settle_seconds);
            pointer_to(shown, fit_x, fit_y);
            click();
            settle(settle_seconds);
            close_window(shown);
            // The window has to be gone first, since the timed wait looks for a fresh mapping.
            wait_unmap(shown);
            settle(settle_seconds);
        }
        pointer_to(main_window, click_x, click_y);
        // The pointer's arrival is handled before the clock starts, so the time begins at the
        // click.
        settle(0.05);
        const double clicked = now();
        click();
        const xcb_window_t shown = wait_map(other_title);
        const double mapped = now();
        wait_drawn(shown);
        // Both figures count from the click: mapped after 0.12 s and drawn 0.03 s later prints
        // 0.12 and 0.15.
        printf(" open_map=%.6f open_drawn=%.6f", mapped - clicked, now() - clicked);
    }
    printf("\n");
    // The figures go out before stop_child, which can take seconds.
    fflush(stdout);
    stop_child();
    xcb_disconnect(conn);
    return 0;
}
