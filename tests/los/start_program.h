// The Los calculator's windows started as a user gets them.
#pragma once

#include "los/startup.h"

#include <QtTest>

namespace los_test {

// Starts the windows exactly as the program does and waits until the main
// window is on the screen.
inline los::LosProgram StartProgram()
{
    los::LosProgram program = los::StartLosProgram();
    if (!QTest::qWaitForWindowExposed(program.Form1.get()))
        QTest::qFail("the main window was not shown", __FILE__, __LINE__);
    return program;
}

} // namespace los_test
