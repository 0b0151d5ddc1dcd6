// Reading a whole picture file into memory, bounded in size, with the
// operating system's reason in Russian when it fails.
#pragma once

#include <QByteArray>
#include <QString>

namespace viewer {

// Files larger than this are refused before they are read.
inline constexpr long long kMaxPictureFileBytes = 256LL * 1024 * 1024;

// Throws DecodeFailure naming the reason (missing file, no access, a folder,
// too large, empty, read error).
QByteArray ReadPictureFile(const QString &path);

} // namespace viewer
