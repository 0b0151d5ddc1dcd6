#include "viewer/file_bytes.h"

#include "viewer/decode_failure.h"

#include "calc/system_reason.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {

// The same words for a failure as everywhere else in both programs.
QString OsReason(int error)
{
    return QString::fromStdString(calc::SystemReason(error));
}

PictureFile::PictureFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO named like a picture from blocking the open.
    m_file.Reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (m_file.Get() < 0)
        throw DecodeFailure(OsReason(errno));
    struct stat info = {};
    if (::fstat(m_file.Get(), &info) != 0)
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
    m_size = info.st_size;
}

long PictureFile::ReadAt(
    int descriptor, long long *offset, long long end, unsigned char *to, size_t capacity) noexcept
{
    if (*offset >= end)
        return 0;
    if (static_cast<long long>(capacity) > end - *offset)
        capacity = static_cast<size_t>(end - *offset);
    for (;;) {
        const ssize_t got = ::pread(descriptor, to, capacity, static_cast<off_t>(*offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            *offset += got;
        return static_cast<long>(got);
    }
}

QByteArray PictureFile::ReadAll()
{
    QByteArray bytes(static_cast<qsizetype>(m_size), Qt::Uninitialized);
    long long offset = 0;
    while (offset < m_size) {
        unsigned char *to = reinterpret_cast<unsigned char *>(bytes.data()) + offset;
        const long got
            = ReadAt(m_file.Get(), &offset, m_size, to, static_cast<size_t>(m_size - offset));
        if (got < 0)
            throw DecodeFailure(OsReason(errno));
        if (got == 0)
            break; // the file shrank while we read it; decode what is there
    }
    bytes.truncate(static_cast<qsizetype>(offset));
    if (bytes.isEmpty())
        throw DecodeFailure(QStringLiteral("файл пуст"));
    return bytes;
}

} // namespace viewer
