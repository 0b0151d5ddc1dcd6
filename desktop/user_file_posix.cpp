// The questions of user_file_system.h with POSIX calls.
#include "desktop/user_file_system.h"

#include "calc/regular_file.h"
#include "desktop/user_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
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

bool Accessible(const QByteArray &name, int mode)
{
    // The effective rights, as an open would meet them (also for root).
    return ::faccessat(AT_FDCWD, name.constData(), mode, AT_EACCESS) == 0;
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

ReplacedKind KindToReplace(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return ReplacedKind::Missing;
    if (S_ISDIR(info.st_mode))
        return ReplacedKind::Folder;
    return S_ISREG(info.st_mode) ? ReplacedKind::Regular : ReplacedKind::Other;
}

bool OnlyWritableInPlace(const QString &path)
{
    // A file replaced through a link is written beside the file the link
    // names, so that folder is the one that must take a new file (the
    // protocol's rule too).
    const QByteArray target
        = QByteArray::fromStdString(calc::FinalName(QFile::encodeName(path).toStdString()));
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).path());
    return !Accessible(folder, W_OK | X_OK) && Accessible(target, W_OK);
}

int SaveError(const QString &, int error)
{
    return error;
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
