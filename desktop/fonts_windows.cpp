// The fonts on Windows are the system's own (Tahoma, MS Sans Serif, Times New
// Roman, Courier New): none is registered.
#include "fonts.h"

namespace desktop {

void RegisterApplicationFonts() { }

QFont::HintingPreference SystemHinting()
{
    // GDI's full hinting widens small text by whole pixels a letter (a
    // 66-letter caption of Tahoma 11 px by 25 px), past the fields beside the
    // captions; fitted vertically only (DirectWrite), text keeps its
    // own widths, the same as on Linux.
    return QFont::PreferVerticalHinting;
}

} // namespace desktop
