#include "shemes_file.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "desktop/scheme_pictures.h"
#include "desktop/user_file.h"

#include <QFileInfo>
#include <QList>
#include <string>

namespace los {

namespace {

// One line up to its end: LF, with a CR right before it dropped, or the end of
// the text. False when the line runs on past what was read.
bool TakeLine(std::string_view &bytes, bool complete, QString &line)
{
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos && !complete)
        return false;
    std::string_view text = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    line = QString::fromStdString(calc::Cp1251ToUtf8(text));
    return true;
}

std::string EncodedLine(const QString &fileName, const QString &path)
{
    // A line break inside a path would split it into two lines of the file.
    const QList<uint> codePoints = path.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t single = codePoint;
        const bool breaksLine = single == U'\r' || single == U'\n';
        if (breaksLine || !calc::Utf8ToCp1251(QString::fromUcs4(&single, 1).toStdString())) {
            const QString why = breaksLine
                ? QStringLiteral("в нём есть %1, а в этом файле он разделяет строки")
                : QStringLiteral("символ %1 нельзя записать в кодировке Windows-1251");
            throw calc::EncodingError(
                QStringLiteral("Путь %1 нельзя сохранить в файле %2: %3. Файл не изменён.")
                    .arg(desktop::QuotedPath(path), desktop::QuotedPath(fileName),
                        why.arg(desktop::CharacterName(single)))
                    .toStdString());
        }
    }
    return *calc::Utf8ToCp1251(path.toStdString()) + "\r\n";
}

} // namespace

QString ShemesFileName()
{
    return QStringLiteral("shemes");
}

PictureFiles DefaultPictureFiles()
{
    return {desktop::SpurSchemeFile(), desktop::HelicalSchemeFile()};
}

std::optional<PictureFiles> ReadShemesFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return std::nullopt;
    const desktop::FileHead head = desktop::ReadFileHead(fileName, kMaxShemesBytes);
    std::string_view rest(head.bytes.constData(), std::size_t(head.bytes.size()));
    PictureFiles pictures;
    for (std::size_t entry = 0; entry < pictures.size(); ++entry) {
        // A path cut at the bound is not the one remembered: refuse it
        // rather than show or write back a part of it.
        if (!TakeLine(rest, head.complete, pictures[entry]))
            desktop::ThrowReadFailure(fileName,
                QStringLiteral("строка %1 длиннее %2 байт").arg(entry + 1).arg(kMaxShemesBytes));
    }
    return pictures;
}

void WriteShemesFile(const QString &fileName, const PictureFiles &pictures)
{
    std::string bytes;
    for (const QString &entry : pictures)
        bytes += EncodedLine(fileName, entry);
    desktop::ReplaceFile(fileName, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

} // namespace los
