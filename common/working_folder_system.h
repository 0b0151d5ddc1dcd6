// The working folder's steps each system takes its own way
// (working_folder_posix.cpp, working_folder_windows.cpp). Names are the
// system's (desktop::SystemFileName).
#pragma once

#include <QByteArray>
#include <QString>

namespace common {

enum class CopyResult
{
    Copied,
    AlreadyThere,
    Failed
};

// Copies `from` to `to` unless `to` exists, also against a file made
// meanwhile: never over the user's file. A partly written copy is removed, so
// a later start tries again. On failure `error` is the errno and `failedPath`
// the file it concerns.
CopyResult CopyNew(const QByteArray &from, const QByteArray &to, int &error,
                   QByteArray &failedPath);

// Makes `folder` and each missing parent. Returns empty on success, else what
// is wrong, naming the part of the path that stands in the way.
QString MakeFolders(const QByteArray &folder);

// Makes `folder` the current folder; returns 0 or the errno.
int EnterFolder(const QByteArray &folder);

// The help's words for where a program of this system works (from a terminal
// or its own folder, and from the menu), an HTML fragment that ends a sentence
// without its full stop.
QString WorkingFolderPlacesHelp();

} // namespace common
