/*
 * Builds the Russian refusal texts; it checks no file and holds no limit itself, so the bound or
 * device name comes from the caller.
 */
#include "file_texts.h"

namespace calc {

std::string NotRegularFileText()
{
    return "это не обычный файл";
}

std::string FileTooLargeText(long long maxBytes)
{
    constexpr long long kKilobyte = 1024, kMegabyte = 1024 * kKilobyte;
    std::string bound;
    // 16777216 gives "16 МБ", while 1536 divides evenly by neither unit and stays "1536 байт".
    if (maxBytes >= kMegabyte && maxBytes % kMegabyte == 0)
        bound = std::to_string(maxBytes / kMegabyte) + " МБ";
    else if (maxBytes >= kKilobyte && maxBytes % kKilobyte == 0)
        bound = std::to_string(maxBytes / kKilobyte) + " КБ";
    else
        bound = std::to_string(maxBytes) + " байт";
    return "файл слишком велик, допускается не более " + bound;
}

std::string ReservedNameText(std::string_view device)
{
    return "имя «" + std::string(device) + "» зарезервировано системой Windows для устройства";
}

} // namespace calc
