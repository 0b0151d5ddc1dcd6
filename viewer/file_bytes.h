// Opening a picture file safely (never blocking, regular files only, bounded
// in size) and reading it, with the operating system's reason in Russian
// when that fails.
#pragma once

#include "calc/regular_file.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <ctime>

namespace viewer {

// Files larger than this are refused before they are read.
inline constexpr long long kMaxPictureFileBytes = 256LL * 1024 * 1024;

// An open picture file. Reading never goes past the size it had when opened,
// so a file that grows meanwhile is read as it was.
class PictureFile
{
public:
    // Throws DecodeFailure naming the reason (missing file, no access, a
    // folder, not a regular file, too large, empty), Missing() when no file
    // is there.
    explicit PictureFile(const QString &path);

    long long Size() const { return m_size; }
    int Descriptor() const { return m_file.Get(); }

    // Up to `capacity` bytes from `*offset` on into `to`, never past `end`,
    // advancing `*offset`; 0 at the end. Returns -1 with errno set on a read
    // error. It leaves the descriptor's own position alone, so several
    // readers can share one open file; plain C underneath, so the JPEG
    // decoder's source can call it.
    static long ReadAt(int descriptor, long long *offset, long long end, unsigned char *to,
                       size_t capacity) noexcept;

    // The whole file; throws DecodeFailure on a read error or when it has
    // become empty.
    QByteArray ReadAll();

    // False once the file is no longer as it was opened: another size, or
    // written to since (a picture saved over it in place while it is read).
    bool Unchanged() const;

private:
    calc::FileDescriptor m_file;
    long long m_size = 0;
    calc::FileStamp m_stamp;
};

// The reason for failing when the file changed while it was read.
inline QString ChangedWhileRead()
{
    return QStringLiteral("файл изменился, пока его читали");
}

} // namespace viewer
