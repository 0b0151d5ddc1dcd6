// How the programs' windows sit on the desktop.
#pragma once

#include <Qt>

class QWidget;

namespace desktop {

// A fixed-border main window: system menu, minimise box, no maximise box.
inline constexpr Qt::WindowFlags kFixedMainWindowFlags = Qt::Window | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Centres the window on the primary screen's work area.
void CentreOnScreen(QWidget &window);

} // namespace desktop
