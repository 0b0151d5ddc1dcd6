// The working folder's steps (common/working_folder.h) as the tests of both
// systems call them: a folder's name handed over in the system's own bytes
// (UTF-8 on Windows, the locale's encoding elsewhere), its separators as
// given.
#pragma once

#include "common/working_folder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace test_support {

inline QByteArray SystemBytes(const QString &name)
{
#if defined(_WIN32)
    return name.toUtf8();
#else
    return QFile::encodeName(name);
#endif
}

inline QString NameOfSystemBytes(const QByteArray &name)
{
#if defined(_WIN32)
    return QString::fromUtf8(name);
#else
    return QFile::decodeName(name);
#endif
}

// PrepareWorkingFolder of `folder`: empty, or the message.
inline QString Prepare(const QString &folder, const QString &dataFolder)
{
    return common::PrepareWorkingFolder(SystemBytes(folder), dataFolder);
}

// The working folder of a start from the menu.
inline QString MenuFolder()
{
    return NameOfSystemBytes(common::MenuWorkingFolder());
}

} // namespace test_support
