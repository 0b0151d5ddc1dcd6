// Start-up of the plunge calculator: the windows a user gets, each created once.
#pragma once

#include "desktop/first_use.h"
#include "desktop/help_window.h"

#include <memory>

namespace viewer {
class TForm2;
}

namespace plunge {

class TForm1;
class TForm3;

// The program's windows, for the life of the process. The protocol window and
// the help, which many runs never open, are made when they are first reached;
// F1 in any of the others shows the help. The main window is declared last,
// so it goes first and the windows it uses outlive it.
struct ProgramWindows
{
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    desktop::FirstUse<desktop::HelpWindow> helpWindow;
    std::unique_ptr<viewer::TForm2> viewer;
    desktop::FirstUse<TForm3> protocolWindow;
    std::unique_ptr<TForm1> mainWindow;
};

// Creates the main window, then the viewer (hidden; the protocol window follows
// on first use), attaches them to the main window and shows it. The
// application object (title "Расчет") must exist already; the event loop is
// the caller's.
std::unique_ptr<ProgramWindows> StartUp();

} // namespace plunge
