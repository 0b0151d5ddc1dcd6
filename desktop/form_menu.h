// The menu of a main window's form, opened by a right click on its
// background (its labels included) and leaving the designed controls as they
// are: the last calculation's inputs, the help, and what the program is.
#pragma once

#include <functional>

class QWidget;

namespace desktop {

// What the menu's items do, each run under the general error report.
struct FormMenuItems
{
    // «Подставить данные прошлого расчёта»
    std::function<void()> fillLastInputs;
    // «Справка (F1)», as F1 shows it
    std::function<void()> showHelp;
    // «О программе»
    std::function<void()> showAbout;
};

// The items are the form's actions, named FillLastInputs, ShowHelp and ShowAbout.
void MakeFormMenu(QWidget &form, FormMenuItems items);

} // namespace desktop
