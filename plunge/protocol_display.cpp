#include "plunge/protocol_display.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace plunge {

namespace {

// The state of a shown line that goes on the line before it. A line the user
// splits keeps it on its first part, and the part after the new break starts
// a line of its own; joined to the line before, it is gone.
constexpr int kContinuesLine = 1;

} // namespace

void ShowProtocolText(QPlainTextEdit &area, const QString &text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / kDisplayLineChars);
    std::vector<int> continuations; // numbers of the shown lines
    int line = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        for (qsizetype at = start; at < end;) {
            qsizetype next = std::min(end, at + kDisplayLineChars);
            // Never between the two halves of a character outside the BMP.
            if (next < end && text.at(next - 1).isHighSurrogate())
                --next;
            if (at > start) {
                shown += u'\n';
                continuations.push_back(++line);
            }
            shown += QStringView(text).sliced(at, next - at);
            at = next;
        }
        if (end == text.size())
            break;
        shown += u'\n';
        ++line;
        start = end + 1;
    }
    area.setPlainText(shown);
    QTextDocument &document = *area.document();
    for (const int number : continuations)
        document.findBlockByNumber(number).setUserState(kContinuesLine);
}

QString ShownProtocolText(const QPlainTextEdit &area)
{
    const QTextDocument &document = *area.document();
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && block.userState() != kContinuesLine)
            text += u'\n';
        text += block.text();
    }
    return text;
}

} // namespace plunge
