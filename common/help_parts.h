// The parts of the help both programs say alike: where they work, the feed
// field, the keys of their main windows, the last calculation's inputs. HTML fragments for the help
// window.
#pragma once

#include <QString>

namespace common {

// A paragraph: the working folder, from a terminal and from the menu.
QString WorkingFolderHelp();

// A list item of the fields: the feed S and what its sign means.
QString FeedFieldHelp();

// List items: the keys every main window takes.
QString MainWindowKeysHelp();

// A list item of the files: the last calculation's inputs kept in fileName,
// and the form's menu that puts them back.
QString LastInputsHelp(const QString &fileName);

} // namespace common
