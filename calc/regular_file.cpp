/*
 * Carries out the closing side of the descriptor guard, builds the refusals an open returns and
 * draws candidate names for new files. Closing goes through CloseDescriptor, which each system
 * supplies.
 */
#include "regular_file_parts.h"

#include "regular_file.h"
#include "system_reason.h"

#include <cerrno>
#include <random>

namespace calc {

void FileDescriptor::Reset(int fd)
{
    if (m_fd >= 0)
        CloseDescriptor(m_fd);
    m_fd = fd;
}

int FileDescriptor::Close()
{
    const int result = m_fd >= 0 ? CloseDescriptor(m_fd) : 0;
    // Forgotten even if the close failed, so the destructor cannot close a number the system has
    // since reused.
    m_fd = -1;
    return result;
}

OpenedFile Refused(int error, std::string reason)
{
    OpenedFile refused;
    refused.error = error;
    refused.reason = std::move(reason);
    return refused;
}

OpenedFile Refused(int error)
{
    return Refused(error, SystemReason(error));
}

std::string NameBeside(const std::string &target, std::string_view letters)
{
    thread_local std::random_device random;
    std::string name = target + '.';
    for (int letter = 0; letter < 6; ++letter)
        name += letters[random() % letters.size()];
    return name;
}

} // namespace calc
