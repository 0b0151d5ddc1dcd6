#include "desktop/module.h"

#include <QString>
#include <dlfcn.h>
#include <stdexcept>

namespace desktop {

void *ModuleEntry(const char *file, const char *symbol)
{
    // dlopen counts its loads, so asking again only finds the loaded module.
    void *module = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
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

} // namespace desktop
