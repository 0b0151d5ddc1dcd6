// The files a user keeps and the programs read or write ("protokol.txt", its
// copies, "shemes"): read within a bound, replaced whole or not at all, and
// every failure worded one way: «path»: the system's reason, in Russian.
#pragma once

#include <QByteArray>
#include <QString>

namespace desktop {

// The name the system's file routines (calc/regular_file.h) take for `path`.
QByteArray SystemFileName(const QString &path);
// The path a system's name stands for, the other way.
QString FileNameOfSystem(const QByteArray &name);

// «path», a long path shortened in the middle so that a message stays readable.
QString QuotedPath(const QString &path);

// The system's reason for an errno value, in Russian; the same words as the
// calculations use for "protokol.txt".
QString SystemReason(int error);

// "Не удалось прочитать файл «path»: reason." as a calc::FileError.
[[noreturn]] void ThrowReadFailure(const QString &path, const QString &reason);
// "Не удалось записать файл «path»: reason." as a calc::FileError.
[[noreturn]] void ThrowWriteFailure(const QString &path, const QString &reason);

// The name of one character for a message: «∑» (U+2211), or for a control
// character its name, e.g. "возврат каретки CR (U+000D)".
QString CharacterName(char32_t character);

// The start of a regular file: at most maxBytes of it.
struct FileHead
{
    QByteArray bytes;
    bool complete = true; // the file holds no more than these bytes
};

// Reads at most maxBytes of a regular file. A FIFO, a device or a folder is
// refused without waiting on it. Throws calc::FileError.
FileHead ReadFileHead(const QString &path, qint64 maxBytes);

// The whole of a regular file no larger than maxBytes. Throws calc::FileError,
// also for a larger file.
QByteArray ReadWholeFile(const QString &path, qint64 maxBytes);

// Replaces the file whole by these bytes, as calc/file_replacement.h does
// and refuses. Throws calc::FileError.
void ReplaceFile(const QString &path, const QByteArray &bytes);

} // namespace desktop
