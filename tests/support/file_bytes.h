// A file's bytes read and written whole in a test, and the lines of a CR LF
// file checked line by line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace test_support {

// The file's bytes; for a file that cannot be read, a text saying so, which
// equals no contents a test expects.
QByteArray FileBytes(const QString &path);

// Writes the bytes as the whole file; false when that fails.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

// The lines of a CR LF file, each checked to end with CR LF; false (with the
// reason) when a line ends otherwise.
bool CrLfLines(const QByteArray &bytes, QList<QByteArray> *lines, QString *why);

} // namespace test_support
