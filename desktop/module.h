// Parts of the programs that a session may never use (printing, converting
// metafiles) live in modules of their own, loaded on first use, so that the
// libraries they pull in cost nothing when a program starts.
#pragma once

#include <cstdint>

// The end of a module file's name: kFile is "name" TAVREL_MODULE_SUFFIX.
#if defined(_WIN32)
#define TAVREL_MODULE_SUFFIX ".dll"
#else
#define TAVREL_MODULE_SUFFIX ".so"
#endif

namespace desktop {

// The entry `symbol` of the module file `file`, which is looked for where the
// program's run path says (beside the build's programs, or the installed
// program's library folder; never a relative folder; on Windows the program's
// own folder), checked before it is
// mapped (desktop/module_file.h) and loaded once for the process's whole life.
// Throws std::runtime_error in Russian naming the file and why it failed, as
// the tail of a sentence that says what could not be done.
void *ModuleEntry(const char *file, const char *symbol);
// The failure of a module whose entry hands out no contract.
[[noreturn]] void ThrowEmptyModule(const char *file);

// The first member of every contract: the mark of this program's contracts
// and the version of the one handed out. A module built against another
// version of its contract, or a library that only shares the entry's name,
// is refused before anything else it hands out is touched.
struct ContractStamp
{
    std::uint64_t mark;
    std::uint32_t version;
};
inline constexpr std::uint64_t kContractMark = 0x6c65727661745f6dULL; // "m_tavrel"
// The stamp a module puts first in the contract it hands out.
template<class Contract> constexpr ContractStamp StampOf()
{
    return {kContractMark, Contract::kVersion};
}
// Throws as for a damaged module unless `stamp` is that of version `version`.
void CheckContractStamp(const char *file, const ContractStamp &stamp, std::uint32_t version);

// Keeps the libraries loaded from now on to the program's own folders and
// the system's; on Windows the current folder and PATH are searched no more
// (the modules, the Qt plugins' libraries). Called at start-up.
void LimitLibrarySearch();

// A module's contract is a struct of function pointers that names its module
// file, entry and version (static constexpr char kFile[], kEntry[];
// std::uint32_t kVersion, raised whenever the struct changes) and begins with
// its ContractStamp; the entry is extern "C" const Contract *entry(). The
// struct is the only thing a module hands out: a module links nothing of
// desktop, so no state of desktop exists twice.
//
// The contract of that module, loaded by the first thread to ask and the same
// for the process's life. Throws std::runtime_error as ModuleEntry does; a
// module that failed to load is tried again on the next use.
template<class Contract> const Contract &Module()
{
    static const Contract *const contract = [] {
        using Entry = const Contract *(*)();
        const Contract *found
            = reinterpret_cast<Entry>(ModuleEntry(Contract::kFile, Contract::kEntry))();
        if (found == nullptr)
            ThrowEmptyModule(Contract::kFile);
        CheckContractStamp(Contract::kFile, found->stamp, Contract::kVersion);
        return found;
    }();
    return *contract;
}

} // namespace desktop
