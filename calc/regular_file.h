// The one place the programs open a user's file through the operating
// system: a descriptor guard, and an open that never waits on a FIFO or a
// device and tells a regular file from everything else. regular_file_posix.cpp
// implements it with POSIX calls, regular_file_windows.cpp with Windows' own;
// on Windows names are UTF-8 too and the errors errno values (system_reason.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// A file descriptor closed on every way out of the scope that owns it.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.Release())
    { }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        Reset(other.Release());
        return *this;
    }

    int Get() const { return m_fd; }
    // Closes the descriptor held and takes `fd` in its place.
    void Reset(int fd = -1);
    // Closes now and gives close's result: a written file's last error can
    // show only here.
    int Close();
    // Gives the descriptor up without closing it.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

enum class FileUse
{
    Read,  // a regular file only
    Write, // an existing regular file or character device, never created
    // A regular file to be read as it is now: on Windows no one may write,
    // rename or delete it while it is open (a module checked and then loaded
    // by its name); elsewhere as Read, the descriptor itself being loaded.
    ReadHeld,
};

struct OpenedFile
{
    FileDescriptor file; // -1 when refused
    long long size = 0;  // of a regular file, as it was when opened
    bool device = false; // a character device, opened for writing only
    int error = 0;       // the errno of a refusal, 0 for one errno cannot say
    std::string reason;  // the refusal in Russian; empty when opened
};

// Opens `name` (a system path). Reading refuses a folder ("это папка") and
// anything else that is not a regular file; writing refuses all but a
// regular file and a character device such as /dev/null, and a missing file
// is an ENOENT refusal. A FIFO never stops the caller at the open.
// On Windows a name the system reserves for a device, in a folder or with an
// extension (C:\Документы\CON, lpt1.txt), is refused with ReservedNameReason's
// words: it never names a file there. The device's name alone ("NUL") stays
// the device, as /dev/null does elsewhere.
OpenedFile OpenRegularFile(const char *name, FileUse use);

// Why `name` can name no file of the user's: on Windows the words of
// file_texts.h's ReservedNameText for a device's name (see OpenRegularFile);
// empty for any other name, and on other systems, where all are ordinary.
std::string ReservedNameReason(const std::string &name);

#if defined(_WIN32)
// `name` (UTF-8) as the wide name Windows' calls take. A full path longer than
// the system's old limit (MAX_PATH) gets the prefix \\?\ that lifts it, so
// that a file deep in folders opens as any other. Empty, with the last error
// set, for an empty name or one that is no UTF-8.
std::wstring WideFileName(const std::string &name);
#endif

// The name a write to `name` reaches: symbolic links followed to the file
// they name (which need not exist), so that a file replaced through a link
// keeps the link. `name` itself when it is no link or the chain is too long.
std::string FinalName(const std::string &name);

// A new empty file beside `target` (same folder, a name made from it), for
// writing, with the rights a newly created file gets; with `modeOf`'s rights
// when that is an open regular file. On failure the file is -1 and the
// error set.
struct NewFile
{
    FileDescriptor file;
    std::string name;
    int error = 0;
};
NewFile CreateFileBeside(const std::string &target, int modeOf = -1);

// Puts `from` in the place of `to` in one step: a reader sees the old file or
// the new one, never a part. Returns 0 or the errno.
int ReplaceByRename(const std::string &from, const std::string &to);
// Returns 0 or the errno.
int RemoveFile(const std::string &name);
// Writes all of `bytes` to the open file `fd` at its position, a short write
// continued; returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes);

// What tells an open file rewritten in place: its size and the time of its
// last change, to the nanosecond the system keeps.
struct FileStamp
{
    bool known = false; // false when the system could not say
    long long size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const FileDescriptor &file);
// Empties an open file; returns 0 or the errno.
int EmptyFile(const FileDescriptor &file);

// Reads at most `size` bytes at `offset` of the open file `fd`, moving no
// position the descriptor shares, so threads may read one file at once.
// Returns the count (0 at the end) or -1 with errno set; an interrupted read
// is tried again.
long long ReadFileAt(int fd, void *to, std::size_t size, long long offset);

} // namespace calc
