// What the module tests on each system expect of a module that does not load:
// the message ModuleEntry throws, naming the file and the reason.
#pragma once

#include "desktop/module.h"
#include "support/file_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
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

// Puts the damaged module `bytes` at `folder`/`file` and asks twice for its
// entry: empty when both times it fails for `reason`, else what it gave.
inline QString DamagedModuleFault(const QString &folder, const QString &file,
                                  const QByteArray &bytes, const char *entry, const QString &reason)
{
    if (!PutModuleFile(folder + u'/' + file, bytes))
        return QStringLiteral("the module could not be put in %1").arg(folder);
    for (int ask = 0; ask < 2; ++ask) {
        if (const QString failure = FailureOf(file, entry); failure != Failure(file, reason))
            return QStringLiteral("asked %1 times: %2").arg(ask + 1).arg(failure);
    }
    return {};
}

// Copies the module `module` under the name `file` into the current folder
// and asks for its entry `entry`: empty when it is not taken from there,
// else what it gave.
inline QString ModuleHereFault(const QString &module, const QString &file, const char *entry)
{
    if (!QFile::copy(module, file))
        return QStringLiteral("%1 could not be copied into the current folder").arg(module);
    const QString failure = FailureOf(file, entry);
    return failure == Failure(file, QStringLiteral("файл не найден")) ? QString() : failure;
}

} // namespace test_support
