// Start-up of the Los calculator: the windows a user gets, in their order.
#pragma once

#include "Unit1.h"

#include <memory>

namespace viewer {
class TForm2;
}

namespace los {

// The program's windows, each created once for the life of the process. The
// viewer is declared first so that it outlives the main window that uses it.
struct LosProgram
{
    std::unique_ptr<viewer::TForm2> Form2;
    std::unique_ptr<TForm1> Form1;

    LosProgram();
    ~LosProgram();
    LosProgram(LosProgram &&) noexcept;
    LosProgram &operator=(LosProgram &&) noexcept;
};

// Sets the application title "Расчет", creates the main window, then the
// viewer, and shows the main window. The event loop is the caller's.
LosProgram StartLosProgram();

} // namespace los
