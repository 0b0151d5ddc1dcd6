// A test fixture: a small disk of its own (a tmpfs mounted on a new folder),
// so that a write meets a full disk the way a user's does. Mounting needs
// root; otherwise Mounted() is false and the test is to be skipped. The disk
// is unmounted and its folder removed on leaving the scope.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class SmallDisk
{
public:
    SmallDisk(const std::string &folder, unsigned bytes)
        : m_folder(folder)
    {
        if (::mkdir(folder.c_str(), 0755) != 0)
            return;
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        ::rmdir(m_folder.c_str());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Mounted() const { return m_mounted; }

    // Fills the disk with one file until nothing is left, then gives back
    // `left` bytes (a multiple of the page size).
    bool Fill(off_t left)
    {
        const std::string filler = m_folder + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        off_t size = 0;
        for (ssize_t written; (written = ::write(fd, block, sizeof block)) > 0;)
            size += written;
        const bool full = errno == ENOSPC && size >= left;
        const bool ok = full && ::ftruncate(fd, size - left) == 0;
        ::close(fd);
        return ok;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};
