// Modules on Windows: DLLs from the program's own folder, loaded by their
// full name, their own dependencies looked for there and in the system's folder.
#include "desktop/module.h"

#include "calc/system_reason.h"
#include "desktop/module_file.h"
#include "desktop/user_file.h"

#include <QDir>
#include <QString>
#include <string>
#include <windows.h>

namespace desktop {

namespace {

// The loader's reason, in Russian where the usual ones are concerned.
QString LoaderReason(DWORD code)
{
    switch (code) {
    case ERROR_MOD_NOT_FOUND:
        return QStringLiteral("не найдена библиотека, которая ему нужна");
    case ERROR_BAD_EXE_FORMAT:
        return ForeignModuleText();
    default:
        return SystemReason(calc::ErrnoOfWindowsError(code));
    }
}

// The folder of the program's own file.
QString ProgramFolder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const QString program = QString::fromStdWString(name);
    return program.left(program.lastIndexOf(u'\\'));
}

HMODULE LoadModule(const char *file)
{
    const QString folder = ProgramFolder();
    if (folder.isEmpty())
        ThrowModuleFailure(file, LoaderReason(::GetLastError()));
    const QString path = folder + u'\\' + QString::fromUtf8(file);
    // Held open while it is loaded, so that what is mapped is the file checked.
    const ModuleFile checked = OpenModuleFile(path.toStdString());
    if (checked.fault)
        ThrowModuleFailure(file, *checked.fault);
    if (checked.notFound)
        ThrowModuleFailure(file, QStringLiteral("файл не найден"));
    const HMODULE module
        = ::LoadLibraryExW(path.toStdWString().c_str(), nullptr,
                           LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR
                               | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        ThrowModuleFailure(file, LoaderReason(::GetLastError()));
    return module;
}

} // namespace

void LimitLibrarySearch()
{
    // The program's folder and the system's, never the current folder (nor
    // PATH) for a library loaded later.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

void *ModuleEntry(const char *file, const char *symbol)
{
    // LoadLibraryExW counts its loads, so asking again only finds the loaded module.
    const HMODULE module = LoadModule(file);
    const FARPROC entry = ::GetProcAddress(module, symbol);
    if (entry == nullptr)
        ThrowModuleFailure(file, QStringLiteral("в нём нет входа «%1»").arg(QLatin1String(symbol)));
    return reinterpret_cast<void *>(entry);
}

} // namespace desktop
