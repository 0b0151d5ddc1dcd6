// The file "shemes": the two scheme picture paths the Los calculator remembers
// from one run to the next. Windows-1251, one path a line, each ended by CR LF.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace los {

// Entry 0 the spur wheel's scheme picture, entry 1 the helical wheel's.
using PictureFiles = std::array<QString, 2>;

// The file's name, relative to the current directory.
QString ShemesFileName();

// The pictures used while no "shemes" exists.
PictureFiles DefaultPictureFiles();

// Only the first two lines matter, so no more than this is ever read.
inline constexpr qint64 kMaxShemesBytes = 64 * 1024;

// nullopt when the file does not exist. A missing line reads as an empty path.
// Throws calc::FileError naming the file and the system's reason.
std::optional<PictureFiles> ReadShemesFile(const QString &fileName);

// Replaces the file as a whole, so a failure leaves the old one intact.
// Throws calc::EncodingError for a path the file cannot hold (a character
// without a Windows-1251 byte, or a line break), calc::FileError otherwise.
void WriteShemesFile(const QString &fileName, const PictureFiles &pictures);

} // namespace los
