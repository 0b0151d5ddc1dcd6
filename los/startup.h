// Start-up of the Los calculator: the windows a user gets, each created once.
#pragma once

#include "desktop/first_use.h"
#include "desktop/help_window.h"

#include <memory>

namespace viewer {
class TForm2;
}

namespace los {

class TForm1;

// The program's windows, for the life of the process. The help, which many
// runs never open, is made when it is first reached; F1 in any of the others
// shows it. The main window is declared last, so it goes first and the
// windows it uses outlive it.
struct ProgramWindows
{
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    desktop::FirstUse<desktop::HelpWindow> helpWindow;
    std::unique_ptr<viewer::TForm2> viewer;
    std::unique_ptr<TForm1> mainWindow;
};

// Creates the main window, then the viewer (hidden), attaches it to the main
// window and shows that. The application object (title "Расчет") must exist
// already; the event loop is the caller's.
std::unique_ptr<ProgramWindows> StartUp();

} // namespace los
