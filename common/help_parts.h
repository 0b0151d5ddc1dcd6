// The parts of the help both programs say alike: where they work, the feed
// field, the keys of their main windows, the last calculation's inputs. HTML fragments for the help
// window.
#pragma once

#include <QString>
#include <string>

namespace common {

// A paragraph: the working folder, where this system's program works
// (WorkingFolderPlacesHelp).
QString WorkingFolderHelp();

// A message the program shows (UTF-8), in «» as the help quotes it: the help
// takes each message from the constant it is shown from.
QString QuotedMessage(const std::string &message);

// A list item of the fields: the feed S and what its sign means.
QString FeedFieldHelp();

// List items: the keys every main window takes.
QString MainWindowKeysHelp();

// A list item of the files: the last calculation's inputs kept in fileName,
// and the form's menu that puts them back.
QString LastInputsHelp(const QString &fileName);

} // namespace common
