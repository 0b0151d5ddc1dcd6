// How the programs' windows sit on the desktop.
#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>
#include <optional>

class QWidget;

namespace desktop {

// A fixed-border main window: system menu, minimise box, no maximise box.
inline constexpr Qt::WindowFlags kFixedMainWindowFlags = Qt::Window | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Centres the window on the primary screen's work area, frame included as far
// as it is known yet.
void CentreOnScreen(QWidget &window);

// A window manager's frame is known only after the window is first mapped.
// Once it is, this gives the window the outer size it is designed with (none:
// the client size stays) and puts the frame at outerPosition, or centres it.
// Without a frame nothing changes. Done once, at the first framed showing.
void PlaceOnceFramed(QWidget &window, std::optional<QSize> outerSize = std::nullopt,
                     std::optional<QPoint> outerPosition = std::nullopt);

} // namespace desktop
