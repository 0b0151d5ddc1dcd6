// The questions of user_file_system.h with Windows' own calls.
#include "desktop/user_file_system.h"

#include "desktop/user_file.h"

#include "calc/regular_file.h"
#include "calc/system_reason.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <windows.h>

namespace desktop {

QByteArray SystemFileName(const QString &path)
{
    // The file routines of calc take UTF-8 and open by UTF-16 names.
    return QDir::toNativeSeparators(path).toUtf8();
}

QString FileNameOfSystem(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

ReplacedKind KindToReplace(const QString &path)
{
    // Named as calc's opens name it, a long path too.
    const std::wstring name = calc::WideFileName(SystemFileName(path).toStdString());
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ReplacedKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return ReplacedKind::Folder;
    // A device name (NUL, COM1) answers with attributes too, but no regular
    // file's: its type tells.
    const HANDLE file
        = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReplacedKind::Regular;
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    return type == FILE_TYPE_DISK ? ReplacedKind::Regular : ReplacedKind::Other;
}

bool OnlyWritableInPlace(const QString &)
{
    // The rights of a folder and of a file in it are no separate bits here.
    return false;
}

int SaveError(const QString &path, int error)
{
    if (error != 0)
        return error;
    // No folder there (or a file in its place): no such path, as Windows says.
    const std::wstring folder
        = calc::WideFileName(SystemFileName(QFileInfo(path).path()).toStdString());
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return calc::ErrnoOfWindowsError(::GetLastError());
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : ENOENT;
}

QString MissingFolderReason(const QString &)
{
    // A folder a process works in cannot be deleted on Windows.
    return {};
}

} // namespace desktop
