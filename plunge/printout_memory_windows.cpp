// A printout's file on Windows, which has no file in memory: a temporary file
// of the user's, which the system keeps in its cache where it can, open for
// reading all the time the PDF engine writes it by name.
#include "plunge/printout_memory.h"

#include "calc/system_reason.h"

#include <atomic>
#include <string>
#include <windows.h>

namespace plunge {

namespace {

// Less room than this on the temporary file's disk counts as none: a
// printout takes tens or hundreds of kilobytes.
constexpr ULONGLONG kNoRoomBytes = 1024 * 1024;

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

QString Reason(DWORD code)
{
    return QString::fromStdString(calc::WindowsErrorReason(code));
}

// Whether the bytes end as the PDF engine ends a whole document: its
// cross-reference table where the last lines say, then "%%EOF". A write the
// file system lost (a full disk) shortens the file or moves the table, and
// the engine does not say so itself.
bool IsWholePdf(const QByteArray &bytes)
{
    static const QByteArray end = "%%EOF\n";
    static const QByteArray start = "startxref\n";
    if (!bytes.endsWith(end))
        return false;
    const qsizetype at = bytes.lastIndexOf(start);
    if (at < 0)
        return false;
    bool ok = false;
    const qlonglong table
        = bytes.mid(at + start.size(), bytes.size() - end.size() - at - start.size())
              .trimmed()
              .toLongLong(&ok);
    return ok && table >= 0 && table < at && bytes.mid(table, 5) == "xref\n";
}

} // namespace

PrintoutMemory::PrintoutMemory()
    : m_handle(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))
{
    static std::atomic<unsigned> count {0};
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        m_problem = QStringLiteral("не найдена папка временных файлов: %1")
                        .arg(Reason(length == 0 ? ::GetLastError() : ERROR_BUFFER_OVERFLOW));
        return;
    }
    // Reading only, and sharing writing: the engine opens it again to write
    // (without sharing deletion, so it is removed after). A name left by an
    // earlier process of the same number is passed over.
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    for (int tries = 0; file == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS && tries < 100;
         ++tries) {
        const std::wstring name = std::wstring(folder, length) + L"tavrel-printout-"
            + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++count) + L".pdf";
        m_path = QString::fromStdWString(name);
        file = ::CreateFileW(
            name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
        error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    }
    if (file == INVALID_HANDLE_VALUE) {
        m_problem = QStringLiteral("не удалось создать временный файл «%1»: %2")
                        .arg(m_path, Reason(error));
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
}

PrintoutMemory::~PrintoutMemory()
{
    if (Handle(m_handle) == INVALID_HANDLE_VALUE)
        return;
    ::CloseHandle(Handle(m_handle));
    ::DeleteFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()));
}

std::optional<QByteArray> PrintoutMemory::Bytes(QString *why) const
{
    QByteArray bytes;
    char block[65536];
    for (ULONGLONG at = 0;;) {
        OVERLAPPED from {};
        from.Offset = static_cast<DWORD>(at);
        from.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!::ReadFile(Handle(m_handle), block, sizeof block, &got, &from)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            *why = QStringLiteral("не удалось прочитать временный файл «%1»: %2")
                       .arg(m_path, Reason(error));
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(block, got);
        at += got;
    }
    if (!IsWholePdf(bytes)) {
        *why = QStringLiteral("временный файл «%1» записан не полностью").arg(m_path);
        // The engine keeps the write's reason to itself; the usual one is
        // the disk's, which can still be seen.
        ULARGE_INTEGER free {};
        const std::wstring folder
            = m_path.left(m_path.lastIndexOf(QLatin1Char('\\')) + 1).toStdWString();
        if (::GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr)
            && free.QuadPart < kNoRoomBytes)
            *why += QStringLiteral(": на диске нет места");
        return std::nullopt;
    }
    return bytes;
}

} // namespace plunge
