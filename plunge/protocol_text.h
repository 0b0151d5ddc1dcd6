// The protocol as the protocol window holds it: "protokol.txt" read into the
// text area, and the text area's lines written back as Windows-1251 with CR LF.
#pragma once

#include <QByteArray>
#include <QString>

namespace plunge {

// A protocol larger than this is not loaded into the text area.
inline constexpr qint64 kMaxProtocolBytes = 16 * 1024 * 1024;

// Windows-1251 lines, each ended by CR LF (a lone CR or LF also ends a line),
// as the text of a text area: lines joined by '\n', no line break at the end.
QString ProtocolTextFromBytes(const QByteArray &cp1251);

// The text area's lines, each ended by CR LF, in Windows-1251. Throws
// calc::EncodingError naming fileName and the first character the code page
// cannot hold.
QByteArray ProtocolBytesFromText(const QString &text, const QString &fileName);

// Throws calc::FileError naming the file and the system's reason.
QString ReadProtocolFile(const QString &path);

// Replaces the file atomically: a failed write leaves an existing file whole.
// Throws calc::EncodingError before anything is written, calc::FileError on a
// write failure.
void WriteProtocolFile(const QString &path, const QString &text);

} // namespace plunge
