/*
 * Decides whether an opened file is a whole ELF shared object for the machine this program was
 * built for, reading only its header tables with pread. The ELF header comes first, then the
 * program headers, the place of the dynamic section and the section headers. Each table is bounded
 * by the file size before it is read, and its entries are checked after. The first failed test
 * ends the check with its reason.
 */
#include "desktop/module_file.h"
#include "desktop/module_file_parts.h"

#include "desktop/user_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace desktop {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);
using Section = ElfW(Shdr);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char kClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#else
#define TAVREL_ANY_MACHINE
#endif

// Reads `count` entries of `T` at `offset`, all within the file.
template<class T>
bool ReadTable(int fd, std::uint64_t offset, std::uint64_t count, std::uint64_t fileSize,
               std::vector<T> &table)
{
    // Dividing first caps count at what the file can hold, so count * sizeof(T) cannot overflow
    // and the resize below stays within the file's size. In a file of 1000 bytes, 18 entries of 56
    // bytes are refused, since 1000 / 56 is 17.
    if (count > fileSize / sizeof(T) || !Within(offset, count * sizeof(T), fileSize))
        return false;
    table.resize(count);
    const auto bytes = static_cast<ssize_t>(count * sizeof(T));
    return ::pread(fd, table.data(), count * sizeof(T), static_cast<off_t>(offset)) == bytes;
}

QString Truncated()
{
    return TruncatedModuleText();
}

} // namespace

std::optional<QString> ModuleFormatFault(int fd, std::uint64_t fileSize)
{
    Header header {};
    const ssize_t got = ::pread(fd, &header, sizeof header, 0);
    if (got < 0)
        return SystemReason(errno);
    // An empty file ends here too: it has too few bytes to tell its format.
    if (got < SELFMAG)
        return Truncated();
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return NoModuleText(QStringLiteral("ELF"));
    // Tested after the magic, so that a short file of another format is not called a truncated
    // module.
    if (got != ssize_t(sizeof header))
        return Truncated();
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder
        || header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN
#ifndef TAVREL_ANY_MACHINE
        || header.e_machine != kMachine
#endif
    )
        return ForeignModuleText();

    // Every segment the loader maps or reads, and every section, from the file.
    std::vector<Segment> segments;
    if (header.e_phentsize != sizeof(Segment)
        || !ReadTable(fd, header.e_phoff, header.e_phnum, fileSize, segments))
        return Truncated();
    for (const Segment &segment : segments)
        if (!Within(segment.p_offset, segment.p_filesz, fileSize))
            return Truncated();
    // The dynamic section is read where it is mapped: within a loaded
    // segment's part that comes from the file.
    for (const Segment &dynamic : segments) {
        if (dynamic.p_type != PT_DYNAMIC)
            continue;
        bool mapped = false;
        // The >= test keeps the unsigned subtraction from wrapping. A segment at 0x1000 with 0x500
        // bytes from the file holds a dynamic section at 0x1400 of 0x100 bytes, but not one of
        // 0x200.
        for (const Segment &load : segments)
            mapped = mapped
                || (load.p_type == PT_LOAD && dynamic.p_vaddr >= load.p_vaddr
                    && Within(dynamic.p_vaddr - load.p_vaddr, dynamic.p_memsz, load.p_filesz));
        if (!mapped)
            return Truncated();
    }
    std::vector<Section> sections;
    // A file without section headers passes, as the loader maps by segments.
    if (header.e_shnum != 0
        && (header.e_shentsize != sizeof(Section)
            || !ReadTable(fd, header.e_shoff, header.e_shnum, fileSize, sections)))
        return Truncated();
    // A SHT_NOBITS section, such as .bss, takes no bytes in the file, so its size proves nothing.
    for (const Section &section : sections)
        if (section.sh_type != SHT_NOBITS && !Within(section.sh_offset, section.sh_size, fileSize))
            return Truncated();
    return std::nullopt;
}

} // namespace desktop
