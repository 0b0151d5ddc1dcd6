#include "shemes_file.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "common/scheme_pictures.h"
#include "desktop/user_file.h"

#include <QFileInfo>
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
    const auto refuse = [&](const QString &why) {
        throw calc::EncodingError(
            QStringLiteral("Путь %1 нельзя сохранить в файле %2: %3. Файл не изменён.")
                .arg(desktop::QuotedPath(path), desktop::QuotedPath(fileName), why)
                .toStdString());
    };
    // A line break inside a path would split it into two lines of the file.
    const std::string utf8 = path.toStdString();
    const std::size_t lineBreak = utf8.find_first_of("\r\n");
    const std::optional<calc::Cp1251Gap> gap = calc::FirstCp1251Gap(utf8);
    if (lineBreak != std::string::npos && (!gap || lineBreak < gap->offset))
        refuse(QStringLiteral("в нём есть %1, а в этом файле он разделяет строки")
                   .arg(desktop::CharacterName(char32_t(utf8[lineBreak]))));
    if (gap)
        refuse(QString::fromStdString(calc::Cp1251GapText(gap->character)));
    return *calc::Utf8ToCp1251(utf8) + "\r\n";
}

} // namespace

QString ShemesFileName()
{
    return QStringLiteral("shemes");
}

PictureFiles DefaultPictureFiles()
{
    return {common::SpurSchemeFile(), common::HelicalSchemeFile()};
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
            desktop::ThrowReadFailure(
                fileName,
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
