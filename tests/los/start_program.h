// The Los calculator's windows started as a user gets them.
#pragma once

#include "los/Unit1.h"
#include "los/startup.h"
#include "viewer/view.h"

#include <QtTest>

namespace los_test {

// Starts the windows exactly as the program does and waits until the main
// window is on the screen.
inline std::unique_ptr<los::ProgramWindows> StartProgram()
{
    auto windows = los::StartUp();
    if (!QTest::qWaitForWindowExposed(windows->mainWindow.get()))
        QTest::qFail("the main window was not shown", __FILE__, __LINE__);
    return windows;
}

} // namespace los_test
