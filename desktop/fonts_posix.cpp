// The fonts' files on Linux: Wine's own Tahoma and MS Sans Serif, of the
// older programs' metrics, registered with the application where installed.
#include "fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace desktop {

void RegisterApplicationFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char *files[] = {
        "/usr/share/wine/fonts/tahoma.ttf",
        "/usr/share/wine/fonts/tahomabd.ttf",
        "/usr/share/wine/fonts/ms_sans_serif.ttf",
    };
    for (const char *file : files) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

QFont::HintingPreference SystemHinting()
{
    // fontconfig's setting, which fits glyphs vertically only.
    return QFont::PreferDefaultHinting;
}

} // namespace desktop
