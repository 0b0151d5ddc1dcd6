#include "startup.h"

#include "Unit1.h"
#include "viewer/view.h"

namespace los {

ProgramWindows::ProgramWindows() = default;
ProgramWindows::~ProgramWindows() = default;

std::unique_ptr<ProgramWindows> StartUp()
{
    auto windows = std::make_unique<ProgramWindows>();
    windows->mainWindow = std::make_unique<TForm1>();
    windows->viewer = std::make_unique<viewer::TForm2>();
    windows->mainWindow->AttachWindows(windows->viewer.get());
    windows->mainWindow->show();
    return windows;
}

} // namespace los
