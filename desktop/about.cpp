/*
 * Fills one Russian template with the program's name, version, file list and working folder.
 */
#include "about.h"

#include <QDir>

namespace desktop {

QString AboutText(const QString &program, const QStringList &files)
{
    // One arg call fills every place in a single pass, so a %1 inside a name stays text.
    return QStringLiteral("%1, версия %2.\r"
                          "Распространяется на условиях GNU General Public License версии 2 "
                          "или (по вашему выбору) любой более поздней версии, без каких-либо "
                          "гарантий.\r"
                          "Файлы программы (%3) хранятся в папке %4.")
        .arg(program, QStringLiteral(TAVREL_VERSION), files.join(QStringLiteral(", ")),
             QDir::toNativeSeparators(QDir::currentPath()));
}

} // namespace desktop
