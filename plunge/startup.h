// Start-up of the plunge calculator: the windows a user gets, each created once.
#pragma once

#include <memory>

namespace viewer {
class TForm2;
}

namespace plunge {

class TForm1;
class TForm3;

// The program's three windows, for the life of the process.
struct PlungeWindows
{
    PlungeWindows();
    ~PlungeWindows();
    PlungeWindows(const PlungeWindows &) = delete;
    PlungeWindows &operator=(const PlungeWindows &) = delete;

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<viewer::TForm2> viewer;
    std::unique_ptr<TForm3> protocolWindow;
};

// Creates the main window, then the viewer, then the protocol window (the last
// two hidden), and shows the main window. The application object (title
// "Расчет") must exist already.
std::unique_ptr<PlungeWindows> StartUp();

} // namespace plunge
