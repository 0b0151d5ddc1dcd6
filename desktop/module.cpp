#include "desktop/module.h"

#include <QString>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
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

void *LoadModule(const char *file)
{
    for (const std::string &folder : ProgramSearchFolders()) {
        const std::string path = folder + '/' + file;
        if (::access(path.c_str(), F_OK) == 0)
            return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Nowhere: the loader's own search says so in its words.
    return ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void *ModuleEntry(const char *file, const char *symbol)
{
    // dlopen counts its loads, so asking again only finds the loaded module.
    void *module = LoadModule(file);
    void *entry = module != nullptr ? ::dlsym(module, symbol) : nullptr;
    if (entry == nullptr) {
        const char *reason = ::dlerror();
        throw std::runtime_error(QStringLiteral("модуль программы «%1» не загружается: %2")
                                     .arg(QString::fromUtf8(file),
                                         reason != nullptr ? QString::fromLocal8Bit(reason)
                                                           : QStringLiteral("нет входа"))
                                     .toStdString());
    }
    return entry;
}

void ThrowEmptyModule(const char *file)
{
    throw std::runtime_error(QStringLiteral("модуль программы «%1» не загружается: нет входа")
                                 .arg(QString::fromUtf8(file))
                                 .toStdString());
}

} // namespace desktop
