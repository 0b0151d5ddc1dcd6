/*
 * Decides at start-up where the program works. EnterWorkingFolder looks for the menu option, has
 * the folder made and filled through the system-specific calls of working_folder_system.h, then
 * changes into it. It also sets the one shared flag, which UserFilesFolder reads later, so it has
 * to run first; until then the program counts as started from a terminal.
 */
#include "common/working_folder.h"

#include "common/scheme_pictures.h"
#include "common/working_folder_system.h"
#include "desktop/message_box.h"
#include "desktop/user_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TAVREL_DATA_FROM_BIN
// Relative to the program's own folder, and a build may define another. A program in /usr/bin gets
// /usr/bin/../share/tavrel, which cleanPath shortens to /usr/share/tavrel.
#define TAVREL_DATA_FROM_BIN "../share/tavrel"
#endif

namespace common {

using desktop::FileNameOfSystem;
using desktop::QuotedPath;
using desktop::ShowMessage;
using desktop::SystemFileName;
using desktop::SystemReason;

namespace {

// Whether this program was started from its menu entry.
bool g_startedFromMenu = false;

} // namespace

QString MenuOption()
{
    return QStringLiteral("--menu");
}

QString InstalledDataFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QStringLiteral(TAVREL_DATA_FROM_BIN));
}

QString PrepareWorkingFolder(const QByteArray &folder, const QString &dataFolder)
{
    const QString shown = FileNameOfSystem(folder);
    const QString problem = MakeFolders(folder);
    if (!problem.isEmpty())
        return QStringLiteral("Не удалось создать рабочую папку %1: %2.")
            .arg(QuotedPath(shown), problem);
    // The first failure ends the loop, so later pictures are not tried; those already copied stay.
    for (const QString &name : SchemePictureNames()) {
        int error = 0;
        QByteArray failedPath;
        const CopyResult result = CopyNew(SystemFileName(dataFolder + u'/' + name),
                                          folder + '/' + SystemFileName(name), error, failedPath);
        // AlreadyThere counts as success: the user's own picture is kept.
        if (result == CopyResult::Failed) {
            return QStringLiteral("Не удалось скопировать схему «%1» в рабочую папку %2: %3 (%4).")
                .arg(name, QuotedPath(shown), SystemReason(error),
                     QDir::toNativeSeparators(FileNameOfSystem(failedPath)));
        }
    }
    return {};
}

void EnterWorkingFolder(const QStringList &arguments)
{
    // Skips the first argument, which is the program's name.
    g_startedFromMenu = arguments.mid(1).contains(MenuOption());
    if (!g_startedFromMenu)
        return;
    const QByteArray folder = MenuWorkingFolder();
    const QString problem = PrepareWorkingFolder(folder, InstalledDataFolder());
    // Tried even after a problem: if only a picture could not be copied, the folder exists and the
    // program still works in it, and the problem is shown further down.
    if (const int error = EnterFolder(folder); error != 0) {
        const QString stay = QStringLiteral("Файлы программы будут в текущей папке %1.")
                                 .arg(QuotedPath(QDir::currentPath()));
        // A folder that could not be made has its reason already.
        ShowMessage(problem.isEmpty()
                        ? QStringLiteral("Не удалось перейти в рабочую папку %1: %2. ")
                                .arg(QuotedPath(FileNameOfSystem(folder)), SystemReason(error))
                            + stay
                        : problem + u'\r' + stay);
        return;
    }
    if (!problem.isEmpty())
        ShowMessage(problem);
}

QString UserFilesFolder()
{
    if (!g_startedFromMenu)
        return QDir::currentPath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that does not exist, hence the check on disk.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace common
