// The text of «О программе»: the program, its version and licence, and where
// it keeps its files.
#pragma once

#include <QString>
#include <QStringList>

namespace desktop {

// program: its name as its menu entry shows it, with the command in brackets;
// files: the names of the files it keeps in its working folder.
QString AboutText(const QString &program, const QStringList &files);

} // namespace desktop
