// The protocol as the text area shows it. A line of the file longer than
// kDisplayLineChars is shown as several: the text area lays each line out
// whole, and a line of megabytes would hold the window for good. The breaks
// are for showing only: the text read back, to be saved or printed, is the
// file's own where the user changed nothing.
#pragma once

#include <QString>
#include <QtGlobal>

class QPlainTextEdit;

namespace plunge {

inline constexpr qsizetype kDisplayLineChars = 1000;

// Replaces the text area's content with `text`.
void ShowProtocolText(QPlainTextEdit &area, const QString &text);

// The text area's lines joined by '\n', the breaks made for showing left out.
QString ShownProtocolText(const QPlainTextEdit &area);

} // namespace plunge
