// Start-up of the plunge calculator: the windows a user gets, each created once.
#pragma once

#include "desktop/first_use.h"

#include <memory>

namespace viewer {
class TForm2;
}

namespace plunge {

class TForm1;
class TForm3;

// The program's three windows, for the life of the process. The protocol
// window, which many runs never open, is made when it is first reached.
struct PlungeWindows
{
    PlungeWindows();
    ~PlungeWindows();
    PlungeWindows(const PlungeWindows &) = delete;
    PlungeWindows &operator=(const PlungeWindows &) = delete;

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<viewer::TForm2> viewer;
    desktop::FirstUse<TForm3> protocolWindow;
};

// Creates the main window, then the viewer (hidden; the protocol window follows
// on first use), and shows the main window. The application object (title
// "Расчет") must exist already.
std::unique_ptr<PlungeWindows> StartUp();

} // namespace plunge
