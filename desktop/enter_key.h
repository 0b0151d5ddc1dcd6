// Return and keypad Enter press the focused button of a window (a push
// button or a tool button), as Space does; in the windows' text fields Enter
// keeps its own meaning.
#pragma once

class QWidget;

namespace desktop {

// Installs the key handling on the window, for every button it holds now or later.
void EnterPressesFocusedButton(QWidget &window);

} // namespace desktop
