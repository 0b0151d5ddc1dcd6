/*
 * Builds each of the windows' fonts through PixelFont, so that pixel size and hinting are set in
 * one place.
 */
#include "fonts.h"

#include <QString>

namespace desktop {

QFont PixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    // Pixels, unlike points, do not vary with the screen's logical DPI.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(SystemHinting());
    return font;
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

QFont HelpFont()
{
    return PixelFont(QStringLiteral("Arial"), 12);
}

} // namespace desktop
