/*
 * Builds the fixed-pitch font for the protocol text.
 */
#include "protocol_font.h"

#include "desktop/fonts.h"

namespace plunge {

QFont ProtocolFont()
{
    // PrintFont later turns these 13 pixels into 9.75 points.
    QFont font = desktop::PixelFont(QStringLiteral("Courier New"), kProtocolFontPixels);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace plunge
