#include "regular_file.h"

#include "regular_file_parts.h"

#include "file_texts.h"
#include "system_reason.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

int CloseDescriptor(int fd)
{
    return ::close(fd);
}

std::string ReservedNameReason(const std::string & /*name*/)
{
    // CON or lpt1.txt is an ordinary file's name here.
    return {};
}

OpenedFile OpenRegularFile(const char *name, FileUse use)
{
    // O_NONBLOCK: a FIFO under the name must not stop the program at the
    // open; for writing without a reader that open fails at once (ENXIO).
    const int flags
        = (use == FileUse::Write ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    OpenedFile opened;
    opened.file.Reset(::open(name, flags));
    if (opened.file.Get() < 0) {
        const int error = errno;
        struct stat info = {};
        if (error == ENXIO && ::stat(name, &info) == 0 && !S_ISREG(info.st_mode))
            return Refused(0, NotRegularFileText());
        return Refused(error);
    }
    struct stat info = {};
    if (::fstat(opened.file.Get(), &info) != 0)
        return Refused(errno);
    if (S_ISDIR(info.st_mode))
        return Refused(EISDIR);
    opened.device = use == FileUse::Write && S_ISCHR(info.st_mode);
    if (!S_ISREG(info.st_mode) && !opened.device)
        return Refused(0, NotRegularFileText());
    // A regular file back to blocking; a device stays without waiting, so a
    // write it would hold up (a terminal, a port) fails instead of hanging.
    const int status = ::fcntl(opened.file.Get(), F_GETFL);
    if (!opened.device
        && (status < 0 || ::fcntl(opened.file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0))
        return Refused(errno);
    opened.size = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : 0;
    return opened;
}

std::string FinalName(const std::string &name)
{
    std::string current = name;
    // The system's own limit on links in a path.
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length < 0)
            return current;
        if (length == sizeof target)
            return name;
        std::string next(target, static_cast<std::size_t>(length));
        // A relative link is relative to the folder that holds it.
        const std::size_t slash = current.rfind('/');
        if (!next.empty() && next.front() != '/' && slash != std::string::npos)
            next = current.substr(0, slash + 1) + next;
        current = std::move(next);
    }
    return name;
}

NewFile CreateFileBeside(const std::string &target, int modeOf)
{
    constexpr std::string_view kLetters
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    NewFile made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NameBeside(target, kLetters);
        // 0666 and O_EXCL: the rights the umask leaves, as for any created
        // file, and never a file someone else made under the name.
        made.file.Reset(::open(
            name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666));
        if (made.file.Get() >= 0) {
            made.name = std::move(name);
            break;
        }
        if (errno != EEXIST) {
            made.error = errno;
            return made;
        }
    }
    if (made.file.Get() < 0) {
        made.error = EEXIST;
        return made;
    }
    struct stat info = {};
    if (modeOf >= 0 && ::fstat(modeOf, &info) == 0 && S_ISREG(info.st_mode)
        && ::fchmod(made.file.Get(), info.st_mode & 07777) != 0) {
        made.error = errno;
        made.file.Reset();
        ::unlink(made.name.c_str());
        made.name.clear();
    }
    return made;
}

int ReplaceByRename(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int EmptyFile(const FileDescriptor &file)
{
    return ::ftruncate(file.Get(), 0) == 0 ? 0 : errno;
}

int RemoveFile(const std::string &name)
{
    return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

long long ReadFileAt(int fd, void *to, std::size_t size, long long offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

FileStamp StampOf(const FileDescriptor &file)
{
    struct stat info = {};
    if (::fstat(file.Get(), &info) != 0)
        return {};
    return {true, static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
            info.st_mtim.tv_nsec};
}

} // namespace calc
