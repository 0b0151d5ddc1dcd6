// The working folder of a program started from its menu entry. Started from a
// terminal, a program works in the current folder; its menu entry passes
// MenuOption(), and the program then works in a folder of the user's own under
// the XDG data home, which gets copies of the scheme pictures.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace common {

// "--menu", the option of both programs' menu entries.
QString MenuOption();

// $XDG_DATA_HOME/tavrel, or ~/.local/share/tavrel when the variable is unset,
// empty or relative (relative values are invalid by the XDG rules). The bytes
// of the environment as they are, so a name that is not UTF-8 is kept exact.
QByteArray MenuWorkingFolder();

// The installed data folder: share/tavrel beside the program's bin folder.
QString InstalledDataFolder();

// Makes `folder` (with its parents; a part of the path in the way, such as a
// file or a link to nothing, is named in the message) and copies into it each scheme picture
// of `dataFolder` that the folder does not hold yet; a file already there is
// the user's and is never replaced. Returns an empty string on success, else
// the Russian message naming the folder or file and the system's reason.
QString PrepareWorkingFolder(const QByteArray &folder, const QString &dataFolder);

// With MenuOption() among the arguments: prepares MenuWorkingFolder() and
// changes into it. A failure is shown as a message and the program goes on
// (in the current folder when the folder could not be entered). Either way
// the start is remembered for UserFilesFolder().
void EnterWorkingFolder(const QStringList &arguments);

// Where a dialog for a file of the user's own (a copy of the protocol) first
// opens. Started from the menu, the working folder is hidden, so the user's
// documents folder: the XDG documents folder of ~/.config/user-dirs.dirs
// («Документы»), or the home folder when that folder is not there. Started
// from a terminal, the current folder.
QString UserFilesFolder();

} // namespace common
