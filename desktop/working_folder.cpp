/*
 * Moves the process into a per-user folder when the menu option is among its arguments, so that
 * relative paths resolve there from then on. The folder is created if needed and given the scheme
 * pictures it lacks, copied from the installed data. A failed preparation is reported but does not
 * prevent the move; a failed move leaves the current folder as it was.
 */
#include "working_folder.h"

#include "file_descriptor.h"

#include "message_box.h"
#include "scheme_pictures.h"
#include "user_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#ifndef TAVREL_DATA_FROM_BIN
#define TAVREL_DATA_FROM_BIN "../share/tavrel"
#endif

namespace desktop {

namespace {

enum class CopyResult { Copied, AlreadyThere, Failed };

// Copies `from` to `to` unless `to` exists: O_EXCL makes "never over the
// user's file" hold even against a file made meanwhile. A partly written copy
// is removed, so a later start tries again. On failure `error` is the errno and
// `failedPath` the file it concerns.
CopyResult CopyNew(const QByteArray &from, const QByteArray &to, int &error, QByteArray &failedPath)
{
    // Opened before the target is created, so a missing source leaves no empty copy behind.
    FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = errno;
        failedPath = from;
        return CopyResult::Failed;
    }
    FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        if (errno == EEXIST)
            return CopyResult::AlreadyThere;
        error = errno;
        failedPath = to;
        return CopyResult::Failed;
    }
    // The code arrives by value, so the unlink below cannot change the errno being reported.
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
        // A write may take less than asked: of 65536 bytes read, a first write of 40000 leaves
        // 25536 to go from offset 40000.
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
    // Closed by hand because some file systems report a failed write only at close; such a copy is
    // removed too.
    if (out.Close() != 0)
        return fail(errno, to);
    return CopyResult::Copied;
}

} // namespace

QString MenuOption()
{
    return QStringLiteral("--menu");
}

QString MenuWorkingFolder()
{
    // The generic location adds no application name, hence the fixed folder name; on Linux this is
    // usually ~/.local/share/tavrel.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tavrel");
}

QString InstalledDataFolder()
{
    // With the default path, a program in /usr/bin gets /usr/share/tavrel, the ".." folded away.
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(TAVREL_DATA_FROM_BIN));
}

QString PrepareWorkingFolder(const QString &folder, const QString &dataFolder)
{
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made) {
        return QStringLiteral("Не удалось создать рабочую папку %1: %2.")
            .arg(QuotedPath(folder), SystemReason(made.value()));
    }
    // stat follows symbolic links, so a link to a folder is accepted as the folder.
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return QStringLiteral("Не удалось создать рабочую папку %1: %2.")
            .arg(QuotedPath(folder), SystemReason(errno == 0 ? ENOTDIR : errno));
    }
    // The first failure ends the loop; pictures copied before it stay and count as AlreadyThere at
    // the next start.
    for (const QString &name : SchemePictureNames()) {
        int error = 0;
        QByteArray failedPath;
        const CopyResult result = CopyNew(QFile::encodeName(dataFolder + u'/' + name),
            QFile::encodeName(folder + u'/' + name), error, failedPath);
        if (result == CopyResult::Failed) {
            return QStringLiteral("Не удалось скопировать схему «%1» в рабочую папку %2: %3 (%4).")
                .arg(name, QuotedPath(folder), SystemReason(error), QFile::decodeName(failedPath));
        }
    }
    return {};
}

void EnterWorkingFolder(const QStringList &arguments)
{
    // The first argument is the program's own name and is skipped.
    if (!arguments.mid(1).contains(MenuOption()))
        return;
    const QString folder = MenuWorkingFolder();
    const QString problem = PrepareWorkingFolder(folder, InstalledDataFolder());
    // Tried even after a problem, since the folder can be usable though a picture was not copied.
    if (::chdir(QFile::encodeName(folder).constData()) != 0) {
        // Taken at once, before building the message can change errno.
        const QString reason = SystemReason(errno);
        ShowMessage((problem.isEmpty() ? QString() : problem + u'\r')
            + QStringLiteral("Не удалось перейти в рабочую папку %1: %2. Файлы программы будут "
                             "в текущей папке %3.")
                  .arg(QuotedPath(folder), reason, QuotedPath(QDir::currentPath())));
        return;
    }
    if (!problem.isEmpty())
        ShowMessage(problem);
}

} // namespace desktop
