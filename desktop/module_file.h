// The check of a module file before the dynamic loader is given it. The loader
// maps each segment of a module straight from the file, and touching a mapped
// page past the file's end is a SIGBUS, so a truncated file must never reach it.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace desktop {

// Why the file at `path` cannot be a module of this program (in Russian), or
// nothing when the loader may map it: an ELF shared object for this machine
// whose headers, segments and sections all lie within the file.
// `notFound` is set, and nothing returned, when there is no file at `path`.
std::optional<QString> ModuleFileFault(const std::string &path, bool &notFound);

} // namespace desktop
