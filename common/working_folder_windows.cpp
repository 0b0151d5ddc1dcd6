// The working folder's steps with Windows' own calls: %APPDATA%\tavrel, names
// in UTF-8 (desktop::SystemFileName) opened as UTF-16.
#include "common/working_folder_system.h"

#include "common/working_folder.h"

#include "calc/system_reason.h"
#include "desktop/user_file.h"

#include <QDir>
#include <QString>
#include <cerrno>
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

namespace common {

using desktop::FileNameOfSystem;
using desktop::QuotedPath;
using desktop::SystemReason;

namespace {

// The one way names reach the system calls here: UTF-8 to UTF-16, with '/' turned into '\', so
// MakeFolders can cut paths at '/' alone.
std::wstring Wide(const QByteArray &name)
{
    return QDir::toNativeSeparators(QString::fromUtf8(name)).toStdWString();
}

int LastErrno()
{
    // Has to run before another system call that could replace the thread's last error.
    return calc::ErrnoOfWindowsError(::GetLastError());
}

// What stands where the folder `part` of the path to `folder` should be, in
// words for the user; empty when it is a folder after all.
QString WhatBlocks(const QByteArray &part, const QByteArray &folder)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(part).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return SystemReason(LastErrno());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {};
    return part == folder
        ? QStringLiteral("на её месте файл, а не папка")
        : QStringLiteral("%1 — файл, а не папка").arg(QuotedPath(FileNameOfSystem(part)));
}

} // namespace

// Same contract as on POSIX: error and failedPath are set only for Failed, and from the creation
// of the target on, a failure deletes it.
CopyResult CopyNew(const QByteArray &from, const QByteArray &to, int &error, QByteArray &failedPath)
{
    // Others may read the source meanwhile, but opening it for writing is refused, so its content
    // holds still during the copy.
    const HANDLE in = ::CreateFileW(Wide(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        failedPath = from;
        return CopyResult::Failed;
    }
    // CREATE_NEW fails where any file is, also one made meanwhile.
    const HANDLE out = ::CreateFileW(Wide(to).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        // Taken before CloseHandle, which could replace it.
        const DWORD code = ::GetLastError();
        ::CloseHandle(in);
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return CopyResult::AlreadyThere;
        error = calc::ErrnoOfWindowsError(code);
        failedPath = to;
        return CopyResult::Failed;
    }
    // The order matters: the error is read before the calls that could change it, and the target
    // is closed before it is deleted, since it was opened with no sharing and could not be deleted
    // while open.
    auto fail = [&](const QByteArray &path) {
        error = LastErrno();
        failedPath = path;
        ::CloseHandle(in);
        ::CloseHandle(out);
        ::DeleteFileW(Wide(to).c_str());
        return CopyResult::Failed;
    };
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in, buffer, sizeof buffer, &got, nullptr))
            return fail(from);
        // A successful read of zero bytes is the end of the file.
        if (got == 0)
            break;
        // Goes on from where the last write stopped, should it have taken fewer bytes than asked.
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (!::WriteFile(out, buffer + done, got - done, &put, nullptr))
                return fail(to);
            done += put;
        }
    }
    // Forces the data out while both handles are still open, so a late write error can still go
    // through fail.
    if (!::FlushFileBuffers(out))
        return fail(to);
    ::CloseHandle(in);
    // fail cannot be used here: it would close both handles a second time.
    if (!::CloseHandle(out)) {
        error = LastErrno();
        failedPath = to;
        ::DeleteFileW(Wide(to).c_str());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

QString MakeFolders(const QByteArray &folder)
{
    // Brought to '/' once, so that one search finds every boundary between parts.
    const QByteArray path = QDir::fromNativeSeparators(QString::fromUtf8(folder)).toUtf8();
    // From after the drive or the server's share on.
    qsizetype from = path.startsWith("//") ? path.indexOf('/', path.indexOf('/', 2) + 1) : 2;
    // C:/Users/u has from at 2, so the first part is C:/Users; for //srv/share/a/b it is 11, the
    // slash after the share, and the first part is //srv/share/a. Neither a drive nor a share is
    // something to create.
    for (qsizetype end = path.indexOf('/', from + 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        // Parts ending in '/' come from doubled or trailing slashes. Existing folders are not
        // tested for beforehand: creation fails on them and the code below sorts that out.
        if (!part.isEmpty() && !part.endsWith('/') && !part.endsWith(':')
            && !::CreateDirectoryW(Wide(part).c_str(), nullptr)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_ALREADY_EXISTS) {
                // Given path and not folder, because WhatBlocks compares the two byte for byte and
                // part was cut from the form with '/'.
                const QString problem = WhatBlocks(part, path);
                if (!problem.isEmpty())
                    return problem;
            } else if (code == ERROR_ACCESS_DENIED) {
                // A folder already there may answer so too (a drive's root).
                if (!WhatBlocks(part, path).isEmpty()) {
                    // The right that is lacking is the parent's, so C:/Users/u is reported as
                    // C:/Users.
                    const qsizetype slash = part.lastIndexOf('/');
                    return QStringLiteral("нет прав доступа к папке %1")
                        .arg(QuotedPath(QString::fromUtf8(part.left(slash > 0 ? slash : 1))));
                }
            } else {
                return SystemReason(calc::ErrnoOfWindowsError(code));
            }
        }
        if (end < 0)
            return {};
    }
}

int EnterFolder(const QByteArray &folder)
{
    // Applies to the whole process, as relative names opened later depend on it.
    return ::SetCurrentDirectoryW(Wide(folder).c_str()) ? 0 : LastErrno();
}

QByteArray MenuWorkingFolder()
{
    // The user's roaming application data, %APPDATA%, as the system keeps it.
    wchar_t *appData = nullptr;
    QString folder;
    // The system allocates the string; it is copied into folder before being freed. The free runs
    // after a failure too, where a null pointer does no harm.
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &appData) == S_OK)
        folder = QString::fromWCharArray(appData);
    ::CoTaskMemFree(appData);
    // With no application data folder to be had, the program's folder goes straight into the
    // user's home.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // QDir::homePath gives '/' separators, hence the conversion. The result is UTF-8, which Wide
    // expects.
    return (QDir::toNativeSeparators(folder) + QStringLiteral("\\tavrel")).toUtf8();
}

QString WorkingFolderPlacesHelp()
{
    // Continues the sentence begun in WorkingFolderHelp, so it starts in lower case and has no
    // full stop.
    return QStringLiteral(
        R"(в папке <nobr><b>%APPDATA%\tavrel</b></nobr>, если она запущена из меню «Пуск» (или с ключом --menu),
и в текущей папке, если запущена из командной строки или двойным щелчком в своей папке (тогда
это папка программы, где лежат и схемы))");
}

} // namespace common
