// The fonts the windows are drawn with, at their pixel sizes.
#pragma once

#include <QFont>
#include <QString>

namespace desktop {

// Registers the metric-compatible Tahoma and MS Sans Serif shipped outside
// fontconfig's search path; on Windows the system's own fonts are used and
// nothing is registered. Safe to call more than once.
void RegisterApplicationFonts();

// How the system's text rendering is asked to fit the fonts to pixels
// (fonts_posix.cpp, fonts_windows.cpp): the forms' places hold text at the
// fonts' own widths.
QFont::HintingPreference SystemHinting();

// A face at a size in pixels, hinted as SystemHinting says: every font of
// the windows is made so.
QFont PixelFont(const QString &family, int pixels, bool bold = false);

QFont TahomaFont();      // Tahoma 11 px
QFont MsSansSerifFont(); // MS Sans Serif 11 px
QFont TitleFont();       // Times New Roman bold 16 px

// The help's text, Arial 12 px: its bold words need a face drawn bold, which
// Tahoma lacks where it is Wine's (whose bold only widens the letters). Arial
// is on every Windows; fontconfig gives its metric twin Liberation Sans
// (fonts-liberation), as the Windows tests' prefix does.
QFont HelpFont();

} // namespace desktop
