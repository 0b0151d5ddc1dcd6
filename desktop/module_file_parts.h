// What the checks of a module file on each system share: module_file.cpp
// opens the file, and each system's check (module_file_posix.cpp for an ELF shared
// object, module_file_windows.cpp for a PE DLL) reads the opened file's
// headers.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace desktop {

// Why the opened module file `fd` of `fileSize` bytes cannot be mapped by the
// loader (in Russian), or nothing when it may be; as ModuleFile::fault.
std::optional<QString> ModuleFormatFault(int fd, std::uint64_t fileSize);

// [offset, offset + size) lies within a file of `fileSize` bytes.
inline bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

} // namespace desktop
