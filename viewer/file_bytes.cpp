/*
 * Opens a picture once and fixes its size and stamp, which bound and check the later reading. The
 * constructor refuses a bad file by throwing, so a constructed object holds an open, non-empty
 * file. ReadAll loops over ReadAt until that size is reached, and Unchanged compares a fresh stamp
 * with the first.
 */
#include "viewer/file_bytes.h"

#include "viewer/decode_failure.h"

#include "calc/file_texts.h"
#include "desktop/user_file.h"

#include <cerrno>

namespace viewer {

PictureFile::PictureFile(const QString &path)
{
    calc::OpenedFile opened
        = calc::OpenRegularFile(desktop::SystemFileName(path).constData(), calc::FileUse::Read);
    if (opened.file.Get() < 0)
        throw DecodeFailure(QString::fromStdString(opened.reason),
                            opened.error == ENOENT || opened.error == ENOTDIR);
    if (opened.size > kMaxPictureFileBytes)
        throw DecodeFailure(QString::fromStdString(calc::FileTooLargeText(kMaxPictureFileBytes)));
    if (opened.size == 0)
        throw DecodeFailure(QStringLiteral("файл пуст"));
    m_file = std::move(opened.file);
    m_size = opened.size;
    m_stamp = calc::StampOf(m_file);
}

bool PictureFile::Unchanged() const
{
    const calc::FileStamp now = calc::StampOf(m_file);
    // A stamp that cannot be had now counts as a change.
    return now.known && now == m_stamp;
}

long PictureFile::ReadAt(int descriptor, long long *offset, long long end, unsigned char *to,
                         size_t capacity) noexcept
{
    if (*offset >= end)
        return 0;
    // With the offset at 90, `end` at 100 and room for 64, only 10 bytes are asked for.
    if (static_cast<long long>(capacity) > end - *offset)
        capacity = static_cast<size_t>(end - *offset);
    const long long got = calc::ReadFileAt(descriptor, to, capacity, *offset);
    // An error or the end leaves the offset where it was.
    if (got > 0)
        *offset += got;
    return static_cast<long>(got);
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
            throw DecodeFailure(desktop::SystemReason(errno));
        if (got == 0)
            break; // the file shrank while we read it; decode what is there
    }
    // Drops the tail never filled, which is uninitialized memory.
    bytes.truncate(static_cast<qsizetype>(offset));
    if (bytes.isEmpty())
        throw DecodeFailure(QStringLiteral("файл пуст"));
    return bytes;
}

} // namespace viewer
