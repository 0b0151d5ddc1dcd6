// Opening a module file to check it, the same on every system.
#include "desktop/module_file.h"
#include "desktop/module_file_parts.h"

#include "calc/regular_file.h"

#include <cerrno>
#include <utility>

namespace desktop {

ModuleFile OpenModuleFile(const std::string &path)
{
    calc::OpenedFile opened = calc::OpenRegularFile(path.c_str(), calc::FileUse::ReadHeld);
    ModuleFile module;
    if (opened.file.Get() < 0) {
        module.notFound = opened.error == ENOENT;
        if (!module.notFound)
            module.fault = QString::fromStdString(opened.reason);
        return module;
    }
    module.fault = ModuleFormatFault(opened.file.Get(), static_cast<std::uint64_t>(opened.size));
    module.file = std::move(opened.file);
    return module;
}

} // namespace desktop
