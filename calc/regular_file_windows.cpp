// The one open of a user's file on Windows: UTF-8 names as UTF-16, the
// system's wide calls, and a C runtime descriptor over the handle, so that the
// callers' stdio works as on other systems. Errors are given as the errno
// values they stand for (system_reason.h).
#include "regular_file.h"

#include "regular_file_parts.h"

#include "file_texts.h"
#include "system_reason.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace calc {

int CloseDescriptor(int fd)
{
    return ::_close(fd);
}

namespace {

bool IsSeparator(wchar_t character)
{
    return character == L'\\' || character == L'/';
}

// \\.\ (devices) and \\?\ (names taken as they are): a name that already
// says how it is meant.
template<typename Text> bool InSystemNamespace(const Text &name)
{
    return name.size() >= 4 && IsSeparator(name[0]) && IsSeparator(name[1])
        && (name[2] == '?' || name[2] == '.') && IsSeparator(name[3]);
}

// The name of a device that `name`'s last part stands for whatever its folder
// and extension (the part before the first dot or colon, trailing spaces
// dropped, as Windows reads it), in capitals; empty for a file's name.
std::string DeviceOfName(const std::string &name)
{
    const std::size_t slash = name.find_last_of("\\/");
    const std::string last = name.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string stem = last.substr(0, last.find_first_of(".:"));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char &letter : stem)
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
    const bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"))
        && stem[3] >= '1' && stem[3] <= '9';
    const bool reserved
        = numbered || stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL";
    return reserved ? stem : std::string();
}

// The name as UTF-16; empty for an empty name or one that is no UTF-8, with
// the last error set.
std::wstring Utf16(const std::string &name)
{
    if (name.empty()) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    const int length = static_cast<int>(name.size());
    const int size
        = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, wide.data(), size);
    return wide;
}

} // namespace

std::wstring WideFileName(const std::string &name)
{
    std::wstring wide = Utf16(name);
    if (InSystemNamespace(wide))
        return wide;
    // The limit holds for the full path a relative name stands for too.
    const DWORD size = wide.empty() ? 0 : ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size <= MAX_PATH)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    // The prefix takes the name as it is: separators, dots and spaces were
    // already resolved by GetFullPathNameW as the plain call would.
    if (IsSeparator(full[0]) && IsSeparator(full[1]))
        return L"\\\\?\\UNC" + full.substr(1);
    return L"\\\\?\\" + full;
}

std::string ReservedNameReason(const std::string &name)
{
    const std::string device = InSystemNamespace(name) ? std::string() : DeviceOfName(name);
    // The device's own name, with no folder or extension, is the device.
    if (device.empty() || name.size() == device.size())
        return {};
    return ReservedNameText(device);
}

namespace {

int LastError()
{
    return ErrnoOfWindowsError(::GetLastError());
}

// A C runtime descriptor that owns `handle` (closed here when none can be had).
int DescriptorOf(HANDLE handle, int flags)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        return -1;
    }
    // Bytes as written: no CR before each LF.
    ::_setmode(fd, _O_BINARY);
    return fd;
}

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

} // namespace

OpenedFile OpenRegularFile(const char *name, FileUse use)
{
    // Asked before the system, which would open the device.
    if (std::string reason = ReservedNameReason(name); !reason.empty())
        return Refused(0, std::move(reason));
    const std::wstring wide = WideFileName(name);
    if (wide.empty())
        return Refused(LastError());
    // Others may read, write, rename and delete the file while it is open, as
    // on other systems, but for a file held as it is. A named pipe's open
    // never waits.
    const DWORD sharing = use == FileUse::ReadHeld
        ? FILE_SHARE_READ
        : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE handle
        = ::CreateFileW(wide.c_str(), use == FileUse::Write ? GENERIC_WRITE : GENERIC_READ, sharing,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder is refused as access denied; say what it is.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return Refused(EISDIR);
        return Refused(ErrnoOfWindowsError(code));
    }
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool disk = type == FILE_TYPE_DISK;
    if (disk && !::GetFileInformationByHandle(handle, &info)) {
        const int error = LastError();
        ::CloseHandle(handle);
        return Refused(error);
    }
    if (disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(handle);
        return Refused(EISDIR);
    }
    const bool device = use == FileUse::Write && type == FILE_TYPE_CHAR;
    if (!disk && !device) {
        ::CloseHandle(handle);
        return Refused(0, NotRegularFileText());
    }
    OpenedFile opened;
    opened.file.Reset(DescriptorOf(handle, use == FileUse::Write ? 0 : _O_RDONLY));
    if (opened.file.Get() < 0)
        return Refused(errno);
    opened.device = device;
    opened.size = disk
        ? static_cast<long long>((ULONGLONG {info.nFileSizeHigh} << 32) | info.nFileSizeLow)
        : 0;
    return opened;
}

std::string FinalName(const std::string &name)
{
    // The protocol's name is no link a user makes on Windows.
    return name;
}

NewFile CreateFileBeside(const std::string &target, int /*modeOf*/)
{
    // The new file gets the rights the folder gives any file created in it.
    // Names differ by more than letter case, which Windows does not tell apart.
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    NewFile made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NameBeside(target, kLetters);
        const std::wstring wide = WideFileName(name);
        if (wide.empty()) {
            made.error = LastError();
            return made;
        }
        // CREATE_NEW: never a file someone else made under the name.
        const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            made.file.Reset(DescriptorOf(handle, 0));
            if (made.file.Get() < 0) {
                made.error = errno;
                ::DeleteFileW(wide.c_str());
                return made;
            }
            made.name = std::move(name);
            return made;
        }
        const int error = LastError();
        if (error != EEXIST) {
            made.error = error;
            return made;
        }
    }
    made.error = EEXIST;
    return made;
}

int ReplaceByRename(const std::string &from, const std::string &to)
{
    const std::wstring wideFrom = WideFileName(from);
    const std::wstring wideTo = WideFileName(to);
    if (wideFrom.empty() || wideTo.empty())
        return LastError();
    // A rename within the folder: the old file or the new one, on the disk
    // before the call returns.
    if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        // Also what a file another program holds open without letting it be
        // deleted gives (a plain fopen does so); tell the user that instead.
        const HANDLE probe = ::CreateFileW(wideTo.c_str(), DELETE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe != INVALID_HANDLE_VALUE)
            ::CloseHandle(probe);
        else if (::GetLastError() == ERROR_SHARING_VIOLATION)
            code = ERROR_SHARING_VIOLATION;
    }
    return ErrnoOfWindowsError(code);
}

int EmptyFile(const FileDescriptor &file)
{
    const HANDLE handle = HandleOf(file.Get());
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    LARGE_INTEGER start = {};
    return ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle)
        ? 0
        : LastError();
}

int RemoveFile(const std::string &name)
{
    const std::wstring wide = WideFileName(name);
    if (wide.empty())
        return LastError();
    return ::DeleteFileW(wide.c_str()) ? 0 : LastError();
}

int WriteAll(int fd, std::string_view bytes)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    while (!bytes.empty()) {
        // At most 1 GB a call, as a read.
        const DWORD wanted
            = static_cast<DWORD>(bytes.size() < (1U << 30) ? bytes.size() : (1U << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), wanted, &written, nullptr))
            return LastError();
        if (written == 0)
            return EIO;
        bytes.remove_prefix(written);
    }
    return 0;
}

long long ReadFileAt(int fd, void *to, std::size_t size, long long offset)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || offset < 0) {
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : EINVAL;
        return -1;
    }
    // The offset goes with the read itself; a read asks for at most 1 GB.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFULL);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    const DWORD wanted = static_cast<DWORD>(size < (1U << 30) ? size : (1U << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, to, wanted, &got, &at)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_HANDLE_EOF)
            return 0;
        errno = ErrnoOfWindowsError(code);
        return -1;
    }
    return got;
}

FileStamp StampOf(const FileDescriptor &file)
{
    const HANDLE handle = HandleOf(file.Get());
    BY_HANDLE_FILE_INFORMATION info = {};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return {};
    // 100-nanosecond steps since 1601, as seconds and nanoseconds since 1970.
    const ULONGLONG ticks = (ULONGLONG {info.ftLastWriteTime.dwHighDateTime} << 32)
        | info.ftLastWriteTime.dwLowDateTime;
    constexpr ULONGLONG kTicksTo1970 = 116444736000000000ULL;
    const long long sinceEpoch
        = static_cast<long long>(ticks) - static_cast<long long>(kTicksTo1970);
    return {true,
            static_cast<long long>((ULONGLONG {info.nFileSizeHigh} << 32) | info.nFileSizeLow),
            sinceEpoch / 10000000, static_cast<long>(sinceEpoch % 10000000) * 100};
}

} // namespace calc
