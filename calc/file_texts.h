// The reasons a user's file is refused that the system gives no errno for,
// worded once for every file both programs read or write.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// "это не обычный файл": a FIFO, a socket, a device where a file belongs.
std::string NotRegularFileText();

// "файл слишком велик, допускается не более 16 МБ": the bound in whole
// megabytes or kilobytes when it is one, in bytes otherwise.
std::string FileTooLargeText(long long maxBytes);

// "имя «CON» зарезервировано системой Windows для устройства": a file name
// Windows takes for a device whatever folder or extension it has.
std::string ReservedNameText(std::string_view device);

} // namespace calc
