// The menu of a main window's form, opened by a right click on its
// background (its labels included) or by the Menu key in one of its lists,
// and leaving the designed controls as they are: the last calculation's
// inputs, the help, and what the program is.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace desktop {

class LastInputs;

// What the menu says of the program in «О программе».
struct ProgramAbout
{
    // Its name as its menu entry shows it, with the command in brackets.
    QString name;
    // The files it keeps in its working folder.
    QStringList files;
};

// The menu of the main window's form: «Подставить данные прошлого расчёта»
// fills the form from lastInputs, «Справка (F1)» runs showHelp (the window's
// help, as F1 shows it), «О программе» tells what the program is. Each item runs under the
// general error report; they are the form's actions, named FillLastInputs,
// ShowHelp and ShowAbout.
void MakeFormMenu(QWidget &window, QWidget &form, const LastInputs &lastInputs,
                  std::function<void()> showHelp, ProgramAbout about);

} // namespace desktop
