// The base of a window test class that starts one program's windows as the
// program does (its StartUp) before each test function and closes them after
// it, the main window first on the screen.
#pragma once

#include "support/window_test.h"

#include <QString>
#include <QtTest>
#include <memory>

namespace test_support {

template<class Windows> class ProgramWindowTest : public WindowTest
{
protected:
    using StartUp = std::unique_ptr<Windows> (*)();
    // What the main window must be before a test function goes on: shown, or
    // also active (the keyboard's), as the fitting of its frame waits for.
    enum class Wait
    {
        Exposed,
        Active,
    };

    explicit ProgramWindowTest(StartUp startUp, Wait wait = Wait::Exposed,
                               const QString &folderPrefix = QString())
        : WindowTest(folderPrefix)
        , m_startUp(startUp)
        , m_wait(wait)
    { }

    auto &Form() { return *m_windows->mainWindow; }

    void StartWindows() override
    {
        m_windows = m_startUp();
        QVERIFY(m_wait == Wait::Active ? QTest::qWaitForWindowActive(&Form())
                                       : QTest::qWaitForWindowExposed(&Form()));
    }

    void CloseWindows() override { m_windows.reset(); }

    std::unique_ptr<Windows> m_windows;

private:
    StartUp m_startUp;
    Wait m_wait;
};

} // namespace test_support
