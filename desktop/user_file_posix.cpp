// The questions of user_file_system.h with POSIX calls.
#include "desktop/user_file_system.h"

#include "desktop/user_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

// The folder a relative name is looked up in when the current folder has
// been deleted: the system still knows its last name.
QString DeletedCurrentFolder()
{
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/cwd", target, sizeof target - 1);
    if (length <= 0)
        return QStringLiteral(".");
    QString name = QFile::decodeName(QByteArray(target, length));
    const QString deleted = QStringLiteral(" (deleted)");
    if (name.endsWith(deleted))
        name.chop(deleted.size());
    return name;
}

} // namespace

QByteArray SystemFileName(const QString &path)
{
    return QFile::encodeName(path);
}

QString FileNameOfSystem(const QByteArray &name)
{
    return QFile::decodeName(name);
}

QString MissingFolderReason(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_nlink != 0)
        return {};
    QString shown = QFileInfo(path).absolutePath();
    if (QDir::currentPath().isEmpty() && QFileInfo(path).isRelative())
        shown = QDir::cleanPath(DeletedCurrentFolder() + u'/' + folder);
    return QStringLiteral("папка %1 удалена").arg(QuotedPath(shown));
}

} // namespace desktop
