// What the user's files ask of the system beyond calc's file routines,
// answered by user_file_posix.cpp and user_file_windows.cpp.
#pragma once

#include <QString>

namespace desktop {

// When the folder that should hold the file is gone (deleted while the
// program runs in it), that reason in Russian; empty otherwise.
QString MissingFolderReason(const QString &path);

} // namespace desktop
