// What the replacing of a user's file asks of the system, answered by
// user_file_posix.cpp and user_file_windows.cpp.
#pragma once

#include <QString>

namespace desktop {

enum class ReplacedKind
{
    Missing,
    Regular,
    Folder,
    Other, // a FIFO, a device, a socket
};

// What stands at `path` now (links followed).
ReplacedKind KindToReplace(const QString &path);

// Whether the folder of `path` takes no new file while the existing file at
// `path` may be written: then it is overwritten in place.
bool OnlyWritableInPlace(const QString &path);

// The errno of a failed step of replacing the file at `path`, given the one
// the C library left (`error`, 0 for none): Windows' calls under Qt's leave
// none, and then what stands in the folder's place says it.
int SaveError(const QString &path, int error);

// When the folder that should hold the file is gone (deleted while the
// program runs in it), that reason in Russian; empty otherwise.
QString MissingFolderReason(const QString &path);

} // namespace desktop
