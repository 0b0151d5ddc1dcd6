// The keypad's decimal key types the locale's decimal separator in a window's
// number fields, whatever the keyboard layout makes of it (a point under the
// us layout, a comma under the Russian one), as spreadsheets do.
#pragma once

class QWidget;

namespace desktop {

// Installs the key handling on every text field the window holds now.
void KeypadDecimalKeyTypesSeparator(QWidget &window);

} // namespace desktop
