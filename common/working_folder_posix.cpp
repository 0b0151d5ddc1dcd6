// The working folder's steps with POSIX calls.
#include "common/working_folder_system.h"

#include "common/working_folder.h"

#include "calc/regular_file.h"
#include "desktop/user_file.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

using desktop::QuotedPath;
using desktop::SystemReason;

namespace {

// What stands where the folder `part` of the path to `folder` should be, in
// words for the user; empty when it is a folder after all.
QString WhatBlocks(const QByteArray &part, const QByteArray &folder)
{
    // Chooses the wording: for the folder /a/b/c, an obstacle at /a/b is named by its path, while
    // one at /a/b/c itself is spoken of as standing "in its place".
    const bool self = part == folder;
    const QString shown = QuotedPath(QFile::decodeName(part));
    struct stat target = {};
    // stat follows links, so a link that leads to a real folder counts as a folder and gives the
    // empty answer.
    if (::stat(part.constData(), &target) == 0) {
        if (S_ISDIR(target.st_mode))
            return {};
        if (S_ISREG(target.st_mode)) {
            return self ? QStringLiteral("на её месте файл, а не папка")
                        : QStringLiteral("%1 — файл, а не папка").arg(shown);
        }
        return self ? QStringLiteral("это не папка") : QStringLiteral("%1 — не папка").arg(shown);
    }
    // Kept now because the lstat below may overwrite errno, and the last return still needs the
    // reason stat gave.
    const int error = errno;
    struct stat link = {};
    // stat finds nothing but lstat finds a link: the link's target does not exist.
    if (error == ENOENT && ::lstat(part.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char to[PATH_MAX];
        // readlink writes no terminating zero, so the text is built from the returned length.
        const ssize_t length = ::readlink(part.constData(), to, sizeof to);
        const QString where = length > 0
            ? QStringLiteral(" «%1»").arg(QFile::decodeName(QByteArray(to, length)))
            : QString();
        return (self ? QStringLiteral("это ссылка") : shown + QStringLiteral(" — ссылка"))
            + QStringLiteral(" на несуществующую папку") + where;
    }
    return SystemReason(error);
}

} // namespace

// The source is opened first, so an unreadable source never leaves an empty target behind. error
// and failedPath are set only when the result is Failed.
CopyResult CopyNew(const QByteArray &from, const QByteArray &to, int &error, QByteArray &failedPath)
{
    calc::FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = errno;
        failedPath = from;
        return CopyResult::Failed;
    }
    // O_EXCL makes the check for an existing file and its creation one step; it also refuses a
    // link standing there, even one that leads nowhere.
    calc::FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        if (errno == EEXIST)
            return CopyResult::AlreadyThere;
        error = errno;
        failedPath = to;
        return CopyResult::Failed;
    }
    // Used only once this call has created the target, so the unlink never removes a file that was
    // there before. The errno arrives by value, out of reach of whatever unlink does to it.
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
        // A write may take only part of the bytes: of 65536 read, 40000 may go first, and the next
        // turn writes the remaining 25536 from there.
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
    // Some file systems report a failed write only at close, so the copy counts as made only after
    // this succeeds.
    if (out.Close() != 0)
        return fail(errno, to);
    return CopyResult::Copied;
}

QString MakeFolders(const QByteArray &folder)
{
    // Starting at 1 passes over the root's slash. /home/u/x is handled as /home, /home/u, then the
    // whole path, for which end is -1.
    for (qsizetype end = folder.indexOf('/', 1);; end = folder.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? folder : folder.left(end);
        struct stat info = {};
        // A doubled or trailing slash yields a part ending in '/', such as "/a/" from "/a//b"; it
        // repeats the part before it and is skipped.
        const bool skip = part.isEmpty() || part.endsWith('/')
            || (::stat(part.constData(), &info) == 0 && S_ISDIR(info.st_mode));
        if (!skip && ::mkdir(part.constData(), 0777) != 0) {
            const int error = errno;
            // EEXIST: something stands there, or another start made it meanwhile.
            if (error == EEXIST) {
                // An empty answer means a folder is there after all, and the walk goes on to the
                // next part.
                const QString problem = WhatBlocks(part, folder);
                if (!problem.isEmpty())
                    return problem;
            } else if (error == EACCES || error == EPERM) {
                // Creating a folder needs rights in its parent, so the parent is named: /home/u
                // for /home/u/x, and "/" for /x, where the slash is at 0.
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

int EnterFolder(const QByteArray &folder)
{
    // Changes the folder of the whole process, so relative names opened afterwards resolve there.
    return ::chdir(folder.constData()) == 0 ? 0 : errno;
}

QByteArray MenuWorkingFolder()
{
    // The variables' bytes as they are: a name that is not UTF-8 still names
    // its own folder. A relative data home is invalid and ignored.
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // An unset variable reads as empty and fails this test just as a relative value does.
    if (!dataHome.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            // Without a usable HOME the user database is asked; if it has no entry, the root
            // folder stands in.
            const passwd *user = ::getpwuid(::getuid());
            home = user != nullptr && user->pw_dir != nullptr ? QByteArray(user->pw_dir) : "/";
        }
        dataHome = home + (home.endsWith('/') ? "" : "/") + ".local/share";
    }
    // The slash is added only where missing: both /data and /data/ give /data/tavrel.
    return dataHome + (dataHome.endsWith('/') ? "" : "/") + "tavrel";
}

QString WorkingFolderPlacesHelp()
{
    // Fixed text that does not look at the environment. It ends without a full stop because
    // WorkingFolderHelp goes on with one.
    return QStringLiteral(
        R"(в текущей папке, если она запущена из терминала, и в папке <nobr><b>~/.local/share/tavrel</b></nobr>
(при заданной переменной XDG_DATA_HOME — в <nobr>$XDG_DATA_HOME/tavrel</nobr>), если запущена из меню)");
}

} // namespace common
