// The questions of user_file_system.h with Windows' own calls.
#include "desktop/user_file_system.h"

#include "desktop/user_file.h"

#include <QDir>

namespace desktop {

QByteArray SystemFileName(const QString &path)
{
    // The file routines of calc take UTF-8 and open by UTF-16 names.
    return QDir::toNativeSeparators(path).toUtf8();
}

QString FileNameOfSystem(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

QString MissingFolderReason(const QString &)
{
    // A folder a process works in cannot be deleted on Windows.
    return {};
}

} // namespace desktop
