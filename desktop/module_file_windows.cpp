// The check of a module file on Windows: a whole PE DLL for x86-64.
#include "desktop/module_file.h"
#include "desktop/module_file_parts.h"

#include "calc/regular_file.h"
#include "desktop/user_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>
#include <windows.h>

namespace desktop {

namespace {

// Reads `size` bytes at `offset`, which lie within the file; false when the
// file ended first, else the reason of a failed read in `fault`.
bool ReadWhole(int fd, std::uint64_t offset, void *to, std::size_t size, std::uint64_t fileSize,
               std::optional<QString> &fault)
{
    if (!Within(offset, size, fileSize))
        return false;
    auto *bytes = static_cast<char *>(to);
    for (std::size_t done = 0; done < size;) {
        const long long got = calc::ReadFileAt(fd, bytes + done, size - done,
                                               static_cast<long long>(offset + done));
        if (got < 0) {
            fault = SystemReason(errno);
            return false;
        }
        if (got == 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::optional<QString> ModuleFormatFault(int fd, std::uint64_t fileSize)
{
    std::optional<QString> fault;
    const auto truncated
        = [&fault] { return fault ? fault : std::optional(TruncatedModuleText()); };

    IMAGE_DOS_HEADER dos {};
    if (fileSize < 2)
        return TruncatedModuleText();
    if (!ReadWhole(fd, 0, &dos, 2, fileSize, fault))
        return truncated();
    if (dos.e_magic != IMAGE_DOS_SIGNATURE)
        return NoModuleText(QStringLiteral("DLL"));
    if (!ReadWhole(fd, 0, &dos, sizeof dos, fileSize, fault))
        return truncated();

    // The PE signature, the file header and the 64-bit optional header.
    const auto ntAt = static_cast<std::uint64_t>(static_cast<std::uint32_t>(dos.e_lfanew));
    DWORD signature = 0;
    IMAGE_FILE_HEADER file {};
    if (!ReadWhole(fd, ntAt, &signature, sizeof signature, fileSize, fault)
        || !ReadWhole(fd, ntAt + sizeof signature, &file, sizeof file, fileSize, fault))
        return truncated();
    if (signature != IMAGE_NT_SIGNATURE)
        return NoModuleText(QStringLiteral("DLL"));
    if (file.Machine != IMAGE_FILE_MACHINE_AMD64 || !(file.Characteristics & IMAGE_FILE_DLL)
        || !(file.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE))
        return ForeignModuleText();
    const std::uint64_t optionalAt = ntAt + sizeof signature + sizeof file;
    IMAGE_OPTIONAL_HEADER64 optional {};
    if (file.SizeOfOptionalHeader < sizeof optional)
        return ForeignModuleText();
    if (!ReadWhole(fd, optionalAt, &optional, sizeof optional, fileSize, fault))
        return truncated();
    if (optional.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return ForeignModuleText();
    if (!Within(0, optional.SizeOfHeaders, fileSize))
        return TruncatedModuleText();

    // Every section's bytes, which the loader maps, from the file.
    std::vector<IMAGE_SECTION_HEADER> sections(file.NumberOfSections);
    if (!sections.empty()
        && !ReadWhole(fd, optionalAt + file.SizeOfOptionalHeader, sections.data(),
                      sections.size() * sizeof(IMAGE_SECTION_HEADER), fileSize, fault))
        return truncated();
    for (const IMAGE_SECTION_HEADER &section : sections)
        if (section.SizeOfRawData != 0
            && !Within(section.PointerToRawData, section.SizeOfRawData, fileSize))
            return TruncatedModuleText();
    // The symbols and their names at the file's end, which the loader maps
    // not, tell a file cut short there.
    if (file.PointerToSymbolTable != 0) {
        constexpr std::uint64_t kSymbolSize = 18;
        const std::uint64_t names
            = std::uint64_t {file.PointerToSymbolTable} + kSymbolSize * file.NumberOfSymbols;
        std::uint32_t namesSize = 0;
        if (!ReadWhole(fd, names, &namesSize, sizeof namesSize, fileSize, fault)
            || !Within(names, namesSize, fileSize))
            return truncated();
    }
    return std::nullopt;
}

} // namespace desktop
