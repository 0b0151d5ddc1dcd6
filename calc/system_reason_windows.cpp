// Windows' error codes in the terms of the errno values the rest of the
// programs compare and word.
#include "system_reason.h"

#include <cerrno>
#include <string>
#include <windows.h>

namespace calc {

// Several Windows codes fold into one errno, so the original code can't be recovered from such a
// result. A code not listed comes back as the base plus the code: ERROR_SHARING_VIOLATION, 32,
// gives 65536 + 32 = 65568. Code 0 takes that path too and gives 65536, not 0.
int ErrnoOfWindowsError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return EIO;
    default:
        return kWindowsErrorBase + static_cast<int>(code);
    }
}

namespace {

// `length` counts UTF-16 units. Empty input or a failed conversion gives an empty string.
std::string Utf8(const wchar_t *text, int length)
{
    // Without a buffer the call only returns the number of bytes needed; the second call fills a
    // string of exactly that size.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

// Takes the bare Windows code, without kWindowsErrorBase. The cases worded here are ones that
// ErrnoOfWindowsError leaves to its default.
std::string WindowsErrorReason(unsigned long code)
{
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return "файл открыт другой программой";
    case ERROR_INVALID_NAME:
        return "недопустимое имя файла";
    case ERROR_NO_UNICODE_TRANSLATION:
        return "имя файла не в кодировке UTF-8";
    case ERROR_NOT_READY:
        return "устройство не готово";
    default:
        break;
    }
    // Windows' own text is in the language of the system; the number makes
    // it findable in any.
    std::string text = "системная ошибка Windows " + std::to_string(code);
    wchar_t *message = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `message`,
    // hence the cast of the pointer's own address and the LocalFree below. IGNORE_INSERTS leaves
    // placeholders such as %1 as they are, since no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    // Stays null when the system has no text for the code; the number alone is then returned.
    if (message != nullptr) {
        std::string own = Utf8(message, static_cast<int>(length));
        ::LocalFree(message);
        // Without its closing full stop and line end.
        while (
            !own.empty()
            && (own.back() == '\n' || own.back() == '\r' || own.back() == '.' || own.back() == ' '))
            own.pop_back();
        if (!own.empty())
            text += " (" + own + ")";
    }
    return text;
}

} // namespace calc
