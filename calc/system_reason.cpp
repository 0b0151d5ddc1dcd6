#include "system_reason.h"

#include <cerrno>
#include <cstring>

namespace calc {

std::string SystemReason(int error)
{
    switch (error) {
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
    case EDQUOT:
        return "исчерпана дисковая квота";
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
    default:
        return std::strerror(error);
    }
}

} // namespace calc
