/*
 * Turns an errno value into a Russian phrase that callers set inside a longer message, which is
 * why the phrases begin in lower case and have no full stop.
 */
#include "system_reason.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace calc {

std::string SystemReason(int error)
{
    switch (error) {
    // 0 comes from a failed stream operation that left errno unset; the user still gets a reason.
    case 0:
    case EIO:
        return "ошибка ввода-вывода";
    case ENOENT:
        return "нет такого файла или папки";
    case EACCES:
    case EPERM:
        return "нет прав доступа";
    case EISDIR:
        return "это папка";
    case ENOTDIR:
        return "часть пути не является папкой";
    case ENOSPC:
        return "на диске нет места";
#ifdef EDQUOT // not in Windows' C library
    case EDQUOT:
        return "исчерпана дисковая квота";
#endif
    case EROFS:
        return "файловая система только для чтения";
    case EFBIG:
        return "файл слишком велик";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EBUSY:
    case ETXTBSY:
        return "файл занят";
    case ELOOP:
        return "слишком много символических ссылок";
    case ENXIO:
        return "нет такого устройства";
    case ENOMEM:
        return "недостаточно памяти";
    case EAGAIN:
        return "ресурс временно недоступен";
    default:
#if defined(_WIN32)
        // Values from kWindowsErrorBase up carry a Windows error code with the base added.
        // Subtracting it gives the code back, and strerror is not asked about a number it does not
        // know.
        if (error >= kWindowsErrorBase)
            return WindowsErrorReason(static_cast<unsigned long>(error - kWindowsErrorBase));
#endif
        // The C library's text is Russian only in a Russian locale; the
        // number makes it findable in any.
        return "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

} // namespace calc
