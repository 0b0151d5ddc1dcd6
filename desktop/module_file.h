// The check of a module file before the dynamic loader is given it. The loader
// maps each segment of a module straight from the file, and touching a mapped
// page past the file's end is a SIGBUS (an in-page error on Windows), so a
// truncated file must never reach it. module_file.cpp checks an ELF shared
// object, module_file_windows.cpp a PE DLL.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace desktop {

// Why the file at `path` cannot be a module of this program (in Russian), or
// nothing when the loader may map it: a shared library for this machine (an
// ELF shared object; on Windows a DLL) whose headers, segments and sections
// all lie within the file.
// `notFound` is set, and nothing returned, when there is no file at `path`.
std::optional<QString> ModuleFileFault(const std::string &path, bool &notFound);

// Throws std::runtime_error: the module `file` does not load, for `reason`.
[[noreturn]] void ThrowModuleFailure(const char *file, const QString &reason);

// The reasons both checks give.
inline QString TruncatedModuleText()
{
    return QStringLiteral("файл обрезан или повреждён");
}
inline QString ForeignModuleText()
{
    return QStringLiteral("это не модуль программы для этой системы");
}
// `format` names the kind of file a module is here («ELF», «DLL»).
inline QString NoModuleText(const QString &format)
{
    return QStringLiteral("это не модуль программы (не файл %1)").arg(format);
}

} // namespace desktop
