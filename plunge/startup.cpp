#include "startup.h"

#include "main.h"
#include "protokol.h"
#include "viewer/view.h"

namespace plunge {

ProgramWindows::ProgramWindows() = default;
ProgramWindows::~ProgramWindows() = default;

std::unique_ptr<ProgramWindows> StartUp()
{
    auto windows = std::make_unique<ProgramWindows>();
    windows->mainWindow = std::make_unique<TForm1>();
    windows->viewer = std::make_unique<viewer::TForm2>();
    windows->mainWindow->AttachWindows(windows->viewer.get(), &windows->protocolWindow);
    windows->mainWindow->show();
    return windows;
}

} // namespace plunge
