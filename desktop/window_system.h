// The window system a program is started on, settled before the application
// object exists: Qt would abort with an English text and a core dump when no
// display can be reached.
#pragma once

namespace desktop {

// When no platform is asked for (-platform, QT_QPA_PLATFORM), picks X when its
// display answers, XWayland included, so that the system places and decorates
// the windows, else the native Wayland platform. When no display of the asked
// platforms answers, prints one Russian line and exits with EXIT_FAILURE.
// Returns argc, for the application object's constructor.
int &ChooseWindowSystem(int &argc, char **argv);

// Closes the connection that asked the X server, once the application
// object has its own.
void EndDisplayProbe();

} // namespace desktop
