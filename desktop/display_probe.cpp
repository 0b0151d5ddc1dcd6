#include "desktop/display_probe.h"

#include "calc/regular_file.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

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

// What the thread that connects hands back; shared with it, as it may end
// long after the start-up stopped waiting for it, or never.
struct XConnecting
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    void *connection = nullptr; // of an answer; null for a refusal
};

} // namespace

DisplayAnswer AskXDisplay(const char *display)
{
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    void *library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return DisplayAnswer::Answers;
    const auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
        return DisplayAnswer::Answers;
    // xcb_connect waits for the server's reply with no limit: it runs on a
    // thread of its own, left to end whenever it does.
    const auto state = std::make_shared<XConnecting>();
    try {
        std::thread([state, connect, hasError, disconnect, name = std::string(display)] {
            void *connection = connect(name.c_str(), nullptr);
            const std::lock_guard lock(state->mutex);
            if (hasError(connection) != 0 || state->abandoned) {
                disconnect(connection);
                connection = nullptr;
            }
            state->connection = connection;
            state->done = true;
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return DisplayAnswer::Answers; // no thread to ask on: left to Qt
    }
    std::unique_lock lock(state->mutex);
    if (!state->ended.wait_for(lock, std::chrono::seconds(kDisplayProbeSeconds),
                               [&state] { return state->done; })) {
        state->abandoned = true;
        return DisplayAnswer::Silent;
    }
    if (state->connection == nullptr)
        return DisplayAnswer::Unreachable;
    g_xProbe = {state->connection, disconnect};
    return DisplayAnswer::Answers;
}

void EndXProbe()
{
    if (g_xProbe.connection != nullptr)
        g_xProbe.disconnect(g_xProbe.connection);
    g_xProbe = {};
}

DisplayAnswer AskWaylandDisplay(const char *display)
{
    std::string path = display;
    if (path.front() != '/') {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0')
            return DisplayAnswer::Unreachable;
        path = std::string(runtime) + '/' + path;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return DisplayAnswer::Unreachable;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const calc::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = socket.Get();
    if (fd < 0)
        return DisplayAnswer::Answers;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return DisplayAnswer::Unreachable;
    // wl_display.sync (object 1, request 0, 12 bytes) making the callback
    // object 2: a compositor answers with the callback's done event.
    const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
    if (::send(fd, sync, sizeof sync, MSG_NOSIGNAL) != ssize_t(sizeof sync))
        return DisplayAnswer::Unreachable;
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::seconds(kDisplayProbeSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return DisplayAnswer::Silent;
        pollfd wait {fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return DisplayAnswer::Silent;
        char reply[8];
        return ready > 0 && ::recv(fd, reply, sizeof reply, 0) > 0 ? DisplayAnswer::Answers
                                                                   : DisplayAnswer::Unreachable;
    }
}

} // namespace desktop
