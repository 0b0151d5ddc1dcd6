// Modules on systems with the ELF dynamic loader.
#include "desktop/module.h"

#include "desktop/module_file.h"
#include "desktop/user_file.h"

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace desktop {

namespace {

// The folders the dynamic loader searches for the program's own libraries,
// in its order ($ORIGIN expanded). A module is looked up in them by the
// program itself: dlopen of a bare name would search the run path of
// whichever library calls it, and a sanitizer that wraps dlopen is another
// library than the program.
std::vector<std::string> ProgramSearchFolders()
{
    std::vector<std::string> folders;
    void *program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size {};
    if (program == nullptr || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
        static_cast<Dl_serinfo *>(std::malloc(size.dls_size)), &std::free);
    if (!info)
        return folders;
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info.get()) != 0
        || ::dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// Maps the checked file itself through its descriptor's name: the name the
// module was found by may hold another file by now (a copy cut short, which
// would fault when touched). The loader keeps every name it is given for a
// file it mapped and takes a later file under the same name for that one, so
// the descriptor of a file mapped stays open while the module is loaded,
// which is for ever, and a file mapped already, known here by its identity,
// is not given to the loader again.
void *LoadChecked(const char *file, ModuleFile &module)
{
    struct stat info = {};
    if (::fstat(module.file.Get(), &info) != 0)
        ThrowModuleFailure(file, SystemReason(errno));
    struct Mapped
    {
        dev_t device;
        ino_t inode;
        void *module;
    };
    static std::mutex mutex;
    static std::vector<Mapped> mapped;
    const std::lock_guard lock(mutex);
    for (const Mapped &known : mapped)
        if (known.device == info.st_dev && known.inode == info.st_ino)
            return known.module;
    const std::string name = "/proc/self/fd/" + std::to_string(module.file.Get());
    void *loaded = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded != nullptr) {
        mapped.push_back({info.st_dev, info.st_ino, loaded});
        module.file.Release();
    }
    return loaded;
}

// The first file of that name in the search folders, checked before it is
// mapped. Only absolute folders count: the loader takes an empty or relative
// one (from LD_LIBRARY_PATH) as the current folder, and no module is ever
// taken from there.
void *LoadModule(const char *file)
{
    for (const std::string &folder : ProgramSearchFolders()) {
        if (folder.empty() || folder.front() != '/')
            continue;
        ModuleFile module = OpenModuleFile(folder + '/' + file);
        if (module.fault)
            ThrowModuleFailure(file, *module.fault);
        if (!module.notFound)
            return LoadChecked(file, module);
    }
    ThrowModuleFailure(file, QStringLiteral("файл не найден"));
}

} // namespace

void *ModuleEntry(const char *file, const char *symbol)
{
    // dlopen counts its loads, so asking again only finds the loaded module.
    void *module = LoadModule(file);
    void *entry = module != nullptr ? ::dlsym(module, symbol) : nullptr;
    if (entry == nullptr) {
        const char *reason = module != nullptr ? nullptr : ::dlerror();
        ThrowModuleFailure(file,
                           reason != nullptr
                               ? QString::fromLocal8Bit(reason)
                               : QStringLiteral("в нём нет входа «%1»").arg(QLatin1String(symbol)));
    }
    return entry;
}

void LimitLibrarySearch()
{
    // The run path names absolute folders only; LoadModule skips the rest.
}

} // namespace desktop
