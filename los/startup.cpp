/*
 * Wires the windows together through borrowed pointers: both forms must exist before AttachWindows
 * and F1 reach them, while the help travels as a holder around its factory.
 */
#include "startup.h"

#include "Unit1.h"
#include "help_text.h"
#include "viewer/view.h"

namespace los {

ProgramWindows::ProgramWindows()
    : helpWindow([] { return std::make_unique<desktop::HelpWindow>(HelpTitle(), HelpText()); })
{ }

// Defaulted here, where TForm1 and TForm2 are complete types, as unique_ptr needs to delete them.
ProgramWindows::~ProgramWindows() = default;

std::unique_ptr<ProgramWindows> StartUp()
{
    auto windows = std::make_unique<ProgramWindows>();
    windows->mainWindow = std::make_unique<TForm1>();
    windows->viewer = std::make_unique<viewer::TForm2>();
    windows->mainWindow->AttachWindows(windows->viewer.get(), &windows->helpWindow);
    desktop::OpenHelpOnF1(*windows->mainWindow, windows->helpWindow);
    desktop::OpenHelpOnF1(*windows->viewer, windows->helpWindow);
    windows->mainWindow->show();
    return windows;
}

} // namespace los
