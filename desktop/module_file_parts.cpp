// Opening a module file to check it, the same on every system.
#include "desktop/module_file_parts.h"
#include "desktop/module_file.h"

#include "calc/regular_file.h"

#include <cerrno>

namespace desktop {

std::optional<QString> ModuleFileFault(const std::string &path, bool &notFound)
{
    notFound = false;
    calc::OpenedFile opened = calc::OpenRegularFile(path.c_str(), calc::FileUse::Read);
    if (opened.file.Get() < 0) {
        notFound = opened.error == ENOENT;
        return notFound ? std::nullopt : std::optional(QString::fromStdString(opened.reason));
    }
    return ModuleFormatFault(opened.file.Get(), static_cast<std::uint64_t>(opened.size));
}

} // namespace desktop
