// The questions the start-up asks the displays of a session before Qt is
// given one, each answered within kDisplayProbeSeconds: a display that takes
// the connection and never replies would keep Qt waiting for ever.
#pragma once

namespace desktop {

inline constexpr int kDisplayProbeSeconds = 5;

enum class DisplayAnswer
{
    Answers,
    Unreachable, // no connection, or the display refused it
    Silent,      // connected, but no reply within the bound
};

// Asks the X server of the display name through libxcb, as Qt's X platform
// asks it (local and abstract sockets, TCP, authorisation). libxcb is the
// library that platform maps anyway; when it cannot be loaded the question is
// left to Qt (Answers). A connection that answered is kept until EndXProbe.
DisplayAnswer AskXDisplay(const char *display);
void EndXProbe();

// Asks the Wayland compositor on the socket the display name gives (an
// absolute path, or a name in XDG_RUNTIME_DIR, as libwayland-client finds it)
// for one round trip.
DisplayAnswer AskWaylandDisplay(const char *display);

} // namespace desktop
