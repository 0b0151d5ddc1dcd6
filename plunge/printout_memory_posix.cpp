// A printout's file in memory on Linux: memfd, opened again through /proc.
#include "plunge/printout_memory.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace plunge {

PrintoutMemory::PrintoutMemory()
    : m_handle(::memfd_create("printout", MFD_CLOEXEC))
{
    if (m_handle < 0)
        m_problem = QStringLiteral("не хватает памяти");
    else
        m_path = QStringLiteral("/proc/self/fd/%1").arg(m_handle);
}

PrintoutMemory::~PrintoutMemory()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

// Memory takes every write the engine makes, so what is there is all of it.
std::optional<QByteArray> PrintoutMemory::Bytes(QString *) const
{
    QByteArray bytes;
    char block[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(static_cast<int>(m_handle), block, sizeof block, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(block, got);
        at += got;
    }
}

} // namespace plunge
