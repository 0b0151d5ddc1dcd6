#include "fonts.h"

#include <QString>

namespace desktop {

namespace {

QFont PixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(SystemHinting());
    return font;
}

} // namespace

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

QFont ProtocolFont()
{
    QFont font = PixelFont(QStringLiteral("Courier New"), 13);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace desktop
