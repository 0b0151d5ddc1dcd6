// The check of a module file before the dynamic loader is given it. The loader
// maps each segment of a module straight from the file, and touching a mapped
// page past the file's end is a SIGBUS (an in-page error on Windows), so a
// truncated file must never reach it. module_file_posix.cpp checks an ELF shared
// object, module_file_windows.cpp a PE DLL.
#pragma once

#include "calc/regular_file.h"

#include <QString>
#include <optional>
#include <string>

namespace desktop {

// A module file opened and checked. What the loader maps is this open file,
// never whatever the name holds by then: on Linux the descriptor itself is
// loaded, on Windows no one may write, rename or delete the file while it is
// open.
struct ModuleFile
{
    calc::FileDescriptor file; // open when there is a file at the path
    // Why it cannot be a module of this program (in Russian), or nothing when
    // the loader may map it: a shared library for this machine (an ELF shared
    // object; on Windows a DLL) whose headers, segments and sections all lie
    // within the file.
    std::optional<QString> fault;
    bool notFound = false; // no file at the path; no fault then
};
ModuleFile OpenModuleFile(const std::string &path);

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
