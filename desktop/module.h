// Parts of the programs that a session may never use (printing, converting
// metafiles) live in modules of their own, loaded on first use, so that the
// libraries they pull in cost nothing when a program starts.
#pragma once

namespace desktop {

// The entry `symbol` of the module file `file`, which is looked for where the
// program's run path says (beside the build's programs, or the installed
// program's library folder; never a relative folder), checked before it is
// mapped (desktop/module_file.h) and loaded once for the process's whole life.
// Throws std::runtime_error in Russian naming the file and why it failed, as
// the tail of a sentence that says what could not be done.
void *ModuleEntry(const char *file, const char *symbol);

} // namespace desktop
