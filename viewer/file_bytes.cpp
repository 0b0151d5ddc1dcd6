#include "viewer/file_bytes.h"

#include "viewer/decode_failure.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {

namespace {

QString OsReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("файл не найден");
    case ENOTDIR:
        return QStringLiteral("путь к файлу не существует");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    default:
        return QStringLiteral("ошибка чтения файла (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Closes the descriptor on every way out.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QByteArray ReadPictureFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO named like a picture from blocking the open.
    FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        throw DecodeFailure(OsReason(errno));
    struct stat info
    { };
    if (::fstat(file.get(), &info) != 0)
        throw DecodeFailure(OsReason(errno));
    if (S_ISDIR(info.st_mode))
        throw DecodeFailure(OsReason(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw DecodeFailure(QStringLiteral("это не обычный файл"));
    if (info.st_size > kMaxPictureFileBytes)
        throw DecodeFailure(QStringLiteral("файл слишком велик (%1 МБ, допустимо не более %2 МБ)")
                                .arg(info.st_size / (1024 * 1024))
                                .arg(kMaxPictureFileBytes / (1024 * 1024)));
    if (info.st_size == 0)
        throw DecodeFailure(QStringLiteral("файл пуст"));

    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got
            = ::read(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw DecodeFailure(OsReason(errno));
        }
        if (got == 0)
            break; // the file shrank while we read it; decode what is there
        done += got;
    }
    bytes.truncate(done);
    if (bytes.isEmpty())
        throw DecodeFailure(QStringLiteral("файл пуст"));
    return bytes;
}

} // namespace viewer
