/*
 * Holds a printout in an anonymous memory file that exists while its descriptor is open; the
 * printing code reopens it through its /proc name and Bytes reads it back.
 */
#include "plunge/printout_memory.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace plunge {

struct PrintoutMemory::Place
{
    int fd = -1;
};

PrintoutMemory::PrintoutMemory()
    : m_place(std::make_unique<Place>())
{
    m_place->fd = ::memfd_create("printout", MFD_CLOEXEC);
}

PrintoutMemory::~PrintoutMemory()
{
    if (m_place->fd >= 0)
        ::close(m_place->fd);
}

bool PrintoutMemory::IsOpen() const
{
    return m_place->fd >= 0;
}

QString PrintoutMemory::Path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_place->fd);
}

QByteArray PrintoutMemory::Bytes() const
{
    QByteArray bytes;
    char block[65536];
    // Reading at an explicit offset ignores the descriptor's position: 70000 bytes come as 65536,
    // 4464, then 0 to stop.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_place->fd, block, sizeof block, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(block, got);
        at += got;
    }
}

} // namespace plunge
