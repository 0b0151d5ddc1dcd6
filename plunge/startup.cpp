#include "startup.h"

#include "main.h"
#include "protokol.h"
#include "viewer/view.h"

namespace plunge {

PlungeWindows::PlungeWindows() = default;

// The modal windows go first; the main window, the one the user closes, last.
PlungeWindows::~PlungeWindows()
{
    protocolWindow.Reset();
    viewer.reset();
    mainWindow.reset();
}

std::unique_ptr<PlungeWindows> StartUp()
{
    auto windows = std::make_unique<PlungeWindows>();
    windows->mainWindow = std::make_unique<TForm1>();
    windows->viewer = std::make_unique<viewer::TForm2>();
    windows->mainWindow->AttachWindows(windows->viewer.get(), &windows->protocolWindow);
    windows->mainWindow->show();
    return windows;
}

} // namespace plunge
