/*
 * Wires the windows together: the main window gets the viewer itself, but only the holders of the
 * protocol and help windows, whose factories wait for first use.
 */
#include "startup.h"

#include "help_text.h"
#include "main.h"
#include "protokol.h"
#include "viewer/view.h"

namespace plunge {

ProgramWindows::ProgramWindows()
    : helpWindow([] { return std::make_unique<desktop::HelpWindow>(HelpTitle(), HelpText()); })
    , protocolWindow([this] {
        auto window = std::make_unique<TForm3>();
        desktop::OpenHelpOnF1(*window, helpWindow);
        return window;
    })
{ }

// Defaulted here because unique_ptr needs the complete window types, which the header only
// forward-declares.
ProgramWindows::~ProgramWindows() = default;

std::unique_ptr<ProgramWindows> StartUp()
{
    auto windows = std::make_unique<ProgramWindows>();
    windows->mainWindow = std::make_unique<TForm1>();
    windows->viewer = std::make_unique<viewer::TForm2>();
    // These member addresses outlive the return: the struct stays on the heap and only its pointer
    // moves.
    windows->mainWindow->AttachWindows(windows->viewer.get(), &windows->protocolWindow,
                                       &windows->helpWindow);
    desktop::OpenHelpOnF1(*windows->mainWindow, windows->helpWindow);
    desktop::OpenHelpOnF1(*windows->viewer, windows->helpWindow);
    windows->mainWindow->show();
    return windows;
}

} // namespace plunge
