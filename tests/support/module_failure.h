// What the module tests on each system expect of a module that does not load:
// the message ModuleEntry throws, naming the file and the reason.
#pragma once

#include "desktop/module.h"
#include "support/file_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <stdexcept>

namespace test_support {

inline const QString kTruncatedModule = QStringLiteral("файл обрезан или повреждён");

// The message ModuleEntry gives for `file`, or "loaded".
inline QString FailureOf(const QString &file, const char *entry)
{
    try {
        desktop::ModuleEntry(file.toUtf8().constData(), entry);
        return QStringLiteral("loaded");
    } catch (const std::runtime_error &error) {
        return QString::fromStdString(error.what());
    }
}

inline QString Failure(const QString &file, const QString &reason)
{
    return QStringLiteral("модуль программы «%1» не загружается: %2").arg(file, reason);
}

// Puts a damaged module at `path`: nothing for a null array, a folder for "/",
// else a file of these bytes; false when that fails.
inline bool PutModuleFile(const QString &path, const QByteArray &bytes)
{
    if (bytes == "/")
        return QDir().mkdir(path);
    return bytes.isNull() || WriteFileBytes(path, bytes);
}

} // namespace test_support
