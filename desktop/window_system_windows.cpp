// A Windows program always has its desktop: Qt's windows platform, or the
// one asked for (-platform, QT_QPA_PLATFORM), with no display to look for.
#include "desktop/window_system.h"

namespace desktop {

int &ChooseWindowSystem(int &argc, char **)
{
    return argc;
}

void EndDisplayProbe() { }

} // namespace desktop
