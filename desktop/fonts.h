// The fonts the windows are drawn with, at their pixel sizes.
#pragma once

#include <QFont>

namespace desktop {

// Registers the metric-compatible Tahoma and MS Sans Serif shipped outside
// fontconfig's search path. Safe to call more than once.
void RegisterApplicationFonts();

QFont TahomaFont();      // Tahoma 11 px
QFont MsSansSerifFont(); // MS Sans Serif 11 px
QFont TitleFont();       // Times New Roman bold 16 px
QFont ProtocolFont();    // Courier New 13 px

} // namespace desktop
