// Parts of the programs that a session may never use (printing, converting
// metafiles) live in modules of their own, loaded on first use, so that the
// libraries they pull in cost nothing when a program starts.
#pragma once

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

// Keeps the libraries loaded from now on to the program's own folders and
// the system's; on Windows the current folder and PATH are searched no more
// (the modules, the Qt plugins' libraries). Called at start-up.
void LimitLibrarySearch();

// A module's contract is a struct of function pointers that names its module
// file and entry (static constexpr char kFile[], kEntry[]); the entry is
// extern "C" const Contract *entry(). The struct is the only thing a module
// hands out: a module links nothing of desktop, so no state of desktop exists
// twice.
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
        return found;
    }();
    return *contract;
}

} // namespace desktop
