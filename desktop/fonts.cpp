#include "fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace desktop {

namespace {

QFont PixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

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

QFont TahomaFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 11);
}

QFont MsSansSerifFont()
{
    return PixelFont(QStringLiteral("MS Sans Serif"), 11);
}

QFont TitleFont()
{
    return PixelFont(QStringLiteral("Times New Roman"), 16, true);
}

QFont ProtocolFont()
{
    QFont font = PixelFont(QStringLiteral("Courier New"), 13);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace desktop
