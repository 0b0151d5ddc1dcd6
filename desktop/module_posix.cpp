// Modules on systems with the ELF dynamic loader.
#include "desktop/module.h"

#include "desktop/module_file.h"

#include <QString>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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

// The first file of that name in the search folders, checked before it is
// mapped. Only absolute folders count: the loader takes an empty or relative
// one (from LD_LIBRARY_PATH) as the current folder, and no module is ever
// taken from there.
void *LoadModule(const char *file)
{
    for (const std::string &folder : ProgramSearchFolders()) {
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string path = folder + '/' + file;
        bool notFound = false;
        if (const std::optional<QString> fault = ModuleFileFault(path, notFound))
            ThrowModuleFailure(file, *fault);
        if (!notFound)
            return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
