/*
 * Reads and writes whole files as raw bytes, without newline translation, and splits bytes into
 * lines under a strict CR LF rule.
 */
#include "file_bytes.h"

#include <QFile>

namespace test_support {

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // The error comes back as content, so a failed comparison shows it.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + ": " + file.errorString().toUtf8() + ">";
    return file.readAll();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool CrLfLines(const QByteArray &bytes, QList<QByteArray> *lines, QString *why)
{
    lines->clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        // Testing end == start first keeps bytes[end - 1] from reading before the line, or before
        // the array.
        if (end < 0 || end == start || bytes[end - 1] != '\r') {
            *why = QStringLiteral("line %1 does not end with CR LF").arg(lines->size() + 1);
            return false;
        }
        // For "ab\r\n", end is 3 and the line is "ab".
        const QByteArray line = bytes.mid(start, end - 1 - start);
        if (line.contains('\r')) {
            *why = QStringLiteral("line %1 holds a lone CR").arg(lines->size() + 1);
            return false;
        }
        lines->append(line);
        start = end + 1;
    }
    return true;
}

} // namespace test_support
