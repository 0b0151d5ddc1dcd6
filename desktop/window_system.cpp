#include "desktop/window_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace desktop {

namespace {

// The window system the process will ask Qt for: -platform, else the
// environment, else Qt's default for this desktop (empty).
std::string_view RequestedPlatforms(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    }
    const char *fromEnvironment = std::getenv("QT_QPA_PLATFORM");
    return fromEnvironment ? fromEnvironment : "";
}

const char *Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

struct Asked
{
    bool x = false;
    bool wayland = false;
    bool other = false;
};

// Which kinds of display the platforms asked for (a ";"-separated list,
// arguments after ":" ignored) draw on; nothing asked is both.
Asked AskedPlatforms(std::string_view platforms)
{
    Asked asked;
    if (platforms.empty())
        return {true, true, false};
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        std::string_view name = platforms.substr(0, end);
        name = name.substr(0, name.find(':'));
        if (name == "xcb")
            asked.x = true;
        else if (name.substr(0, 7) == "wayland")
            asked.wayland = true;
        else
            asked.other = true;
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return asked;
}

using Disconnect = void (*)(void *);

// The connection that asked, kept until Qt's own is made: an X server that
// resets when its last client leaves (Xvfb, a bare Xorg) would refuse Qt
// while it resets.
struct XProbe
{
    void *connection = nullptr;
    Disconnect disconnect = nullptr;
};
XProbe g_xProbe;

// Whether the X server of the display name answers, asked through libxcb as
// Qt's X platform asks it (local and abstract sockets, TCP, authorisation).
// libxcb is the library that platform maps anyway; when it cannot be loaded
// the question is left to Qt.
bool XDisplayAnswers(const char *display)
{
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    void *library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return true;
    const auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
        return true;
    void *connection = connect(display, nullptr);
    if (hasError(connection) != 0) {
        disconnect(connection);
        return false;
    }
    g_xProbe = {connection, disconnect};
    return true;
}

// Whether a Wayland compositor listens on the socket the display name gives:
// an absolute path, or a name in XDG_RUNTIME_DIR, as libwayland-client finds it.
bool WaylandDisplayAnswers(const char *display)
{
    std::string path = display;
    if (path.front() != '/') {
        const char *runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime == nullptr)
            return false;
        path = std::string(runtime) + '/' + path;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool answers
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

[[noreturn]] void ExitWithoutDisplay(const std::string &why)
{
    std::fputs(("Не найден графический дисплей: " + why
                + "; программу нужно запускать в графическом сеансе.\n")
                   .c_str(),
               stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

int &ChooseWindowSystem(int &argc, char **argv)
{
    const std::string_view platforms = RequestedPlatforms(argc, argv);
    const Asked asked = AskedPlatforms(platforms);
    if (asked.other)
        return argc;
    const char *xDisplay = Variable("DISPLAY");
    const char *waylandDisplay = Variable("WAYLAND_DISPLAY");
    // A Wayland connection handed over as a descriptor is taken as it is.
    const bool waylandHandedOver = Variable("WAYLAND_SOCKET") != nullptr;
    if (xDisplay == nullptr && waylandDisplay == nullptr && !waylandHandedOver)
        ExitWithoutDisplay("не заданы переменные окружения DISPLAY и WAYLAND_DISPLAY");

    const bool x = asked.x && xDisplay != nullptr && XDisplayAnswers(xDisplay);
    const bool wayland = asked.wayland
        && (waylandHandedOver
            || (waylandDisplay != nullptr && WaylandDisplayAnswers(waylandDisplay)));
    if (!x && !wayland) {
        std::string why;
        const auto add
            = [&why](const std::string &part) { why += (why.empty() ? "" : ", ") + part; };
        // An unset variable is named only when its platform was asked for.
        if (asked.x && xDisplay)
            add("нет связи с дисплеем X «" + std::string(xDisplay) + "» (DISPLAY)");
        else if (asked.x && !platforms.empty())
            add("не задана переменная окружения DISPLAY");
        if (asked.wayland && waylandDisplay)
            add("нет связи с дисплеем Wayland «" + std::string(waylandDisplay)
                + "» (WAYLAND_DISPLAY)");
        else if (asked.wayland && !platforms.empty())
            add("не задана переменная окружения WAYLAND_DISPLAY");
        ExitWithoutDisplay(why);
    }
    if (platforms.empty())
        ::setenv("QT_QPA_PLATFORM", x ? "xcb" : "wayland", 1);
    return argc;
}

void EndDisplayProbe()
{
    if (g_xProbe.connection != nullptr)
        g_xProbe.disconnect(g_xProbe.connection);
    g_xProbe = {};
}

} // namespace desktop
