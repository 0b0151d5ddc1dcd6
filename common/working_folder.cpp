#include "common/working_folder.h"

#include "calc/regular_file.h"

#include "common/scheme_pictures.h"
#include "desktop/message_box.h"
#include "desktop/user_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TAVREL_DATA_FROM_BIN
#define TAVREL_DATA_FROM_BIN "../share/tavrel"
#endif

namespace common {

using desktop::QuotedPath;
using desktop::ShowMessage;
using desktop::SystemReason;

namespace {

// Whether this program was started from its menu entry.
bool g_startedFromMenu = false;

enum class CopyResult
{
    Copied,
    AlreadyThere,
    Failed
};

// Copies `from` to `to` unless `to` exists: O_EXCL makes "never over the
// user's file" hold even against a file made meanwhile. A partly written copy
// is removed, so a later start tries again. On failure `error` is the errno and
// `failedPath` the file it concerns.
CopyResult CopyNew(const QByteArray &from, const QByteArray &to, int &error, QByteArray &failedPath)
{
    calc::FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = errno;
        failedPath = from;
        return CopyResult::Failed;
    }
    calc::FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        if (errno == EEXIST)
            return CopyResult::AlreadyThere;
        error = errno;
        failedPath = to;
        return CopyResult::Failed;
    }
    auto fail = [&](int code, const QByteArray &path) {
        error = code;
        failedPath = path;
        ::unlink(to.constData());
        return CopyResult::Failed;
    };
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno, from);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.Get(), buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno, to);
            }
            done += put;
        }
    }
    if (out.Close() != 0)
        return fail(errno, to);
    return CopyResult::Copied;
}

// What stands where the folder `part` of the path to `folder` should be, in
// words for the user; empty when it is a folder after all.
QString WhatBlocks(const QByteArray &part, const QByteArray &folder)
{
    const bool self = part == folder;
    const QString shown = QuotedPath(QFile::decodeName(part));
    struct stat target = {};
    if (::stat(part.constData(), &target) == 0) {
        if (S_ISDIR(target.st_mode))
            return {};
        if (S_ISREG(target.st_mode)) {
            return self ? QStringLiteral("на её месте файл, а не папка")
                        : QStringLiteral("%1 — файл, а не папка").arg(shown);
        }
        return self ? QStringLiteral("это не папка") : QStringLiteral("%1 — не папка").arg(shown);
    }
    const int error = errno;
    struct stat link = {};
    if (error == ENOENT && ::lstat(part.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char to[PATH_MAX];
        const ssize_t length = ::readlink(part.constData(), to, sizeof to);
        const QString where = length > 0
            ? QStringLiteral(" «%1»").arg(QFile::decodeName(QByteArray(to, length)))
            : QString();
        return (self ? QStringLiteral("это ссылка") : shown + QStringLiteral(" — ссылка"))
            + QStringLiteral(" на несуществующую папку") + where;
    }
    return SystemReason(error);
}

// Makes `folder` and each missing parent. Returns empty on success, else what
// is wrong, naming the part of the path that stands in the way.
QString MakeFolders(const QByteArray &folder)
{
    for (qsizetype end = folder.indexOf('/', 1);; end = folder.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? folder : folder.left(end);
        struct stat info = {};
        const bool skip = part.isEmpty() || part.endsWith('/')
            || (::stat(part.constData(), &info) == 0 && S_ISDIR(info.st_mode));
        if (!skip && ::mkdir(part.constData(), 0777) != 0) {
            const int error = errno;
            // EEXIST: something stands there, or another start made it meanwhile.
            if (error == EEXIST) {
                const QString problem = WhatBlocks(part, folder);
                if (!problem.isEmpty())
                    return problem;
            } else if (error == EACCES || error == EPERM) {
                const qsizetype slash = part.lastIndexOf('/');
                const QByteArray parent = slash > 0 ? part.left(slash) : QByteArray("/");
                return QStringLiteral("нет прав доступа к папке %1")
                    .arg(QuotedPath(QFile::decodeName(parent)));
            } else {
                return SystemReason(error);
            }
        }
        if (end < 0)
            return {};
    }
}

} // namespace

QString MenuOption()
{
    return QStringLiteral("--menu");
}

QByteArray MenuWorkingFolder()
{
    // The variables' bytes as they are: a name that is not UTF-8 still names
    // its own folder. A relative data home is invalid and ignored.
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd *user = ::getpwuid(::getuid());
            home = user != nullptr && user->pw_dir != nullptr ? QByteArray(user->pw_dir) : "/";
        }
        dataHome = home + (home.endsWith('/') ? "" : "/") + ".local/share";
    }
    return dataHome + (dataHome.endsWith('/') ? "" : "/") + "tavrel";
}

QString InstalledDataFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QStringLiteral(TAVREL_DATA_FROM_BIN));
}

QString PrepareWorkingFolder(const QByteArray &folder, const QString &dataFolder)
{
    const QString shown = QFile::decodeName(folder);
    const QString problem = MakeFolders(folder);
    if (!problem.isEmpty())
        return QStringLiteral("Не удалось создать рабочую папку %1: %2.")
            .arg(QuotedPath(shown), problem);
    for (const QString &name : SchemePictureNames()) {
        int error = 0;
        QByteArray failedPath;
        const CopyResult result
            = CopyNew(QFile::encodeName(dataFolder + u'/' + name),
                      folder + '/' + QFile::encodeName(name), error, failedPath);
        if (result == CopyResult::Failed) {
            return QStringLiteral("Не удалось скопировать схему «%1» в рабочую папку %2: %3 (%4).")
                .arg(name, QuotedPath(shown), SystemReason(error), QFile::decodeName(failedPath));
        }
    }
    return {};
}

void EnterWorkingFolder(const QStringList &arguments)
{
    g_startedFromMenu = arguments.mid(1).contains(MenuOption());
    if (!g_startedFromMenu)
        return;
    const QByteArray folder = MenuWorkingFolder();
    const QString problem = PrepareWorkingFolder(folder, InstalledDataFolder());
    if (::chdir(folder.constData()) != 0) {
        const int error = errno;
        const QString stay = QStringLiteral("Файлы программы будут в текущей папке %1.")
                                 .arg(QuotedPath(QDir::currentPath()));
        // A folder that could not be made has its reason already.
        ShowMessage(problem.isEmpty()
                        ? QStringLiteral("Не удалось перейти в рабочую папку %1: %2. ")
                                .arg(QuotedPath(QFile::decodeName(folder)), SystemReason(error))
                            + stay
                        : problem + u'\r' + stay);
        return;
    }
    if (!problem.isEmpty())
        ShowMessage(problem);
}

QString UserFilesFolder()
{
    if (!g_startedFromMenu)
        return QDir::currentPath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace common
