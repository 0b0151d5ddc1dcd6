/*
 * Converts the protocol between Windows-1251 bytes with CR LF and lines joined by '\n', and wraps
 * both conversions in whole-file reading and writing. The bytes are complete before ReplaceFile is
 * called, so a character without a byte stops the save with the old file untouched.
 */
#include "protocol_text.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "desktop/user_file.h"

#include <string>

namespace plunge {

namespace {

[[noreturn]] void ThrowUnwritable(const QString &fileName, const std::string &utf8)
{
    // Name the first character without a byte, so the user knows what to change.
    const char32_t character
        = calc::FirstCp1251Gap(utf8).value_or(calc::Cp1251Gap {0, U'\uFFFD'}).character;
    throw calc::EncodingError(QStringLiteral("Файл %1 не записан: %2.")
                                  .arg(desktop::QuotedPath(fileName),
                                       QString::fromStdString(calc::Cp1251GapText(character)))
                                  .toStdString());
}

} // namespace

QString ProtocolTextFromBytes(const QByteArray &cp1251)
{
    QString text = QString::fromStdString(
        calc::Cp1251ToUtf8(std::string_view(cp1251.constData(), size_t(cp1251.size()))));
    // The pair goes first: with lone CRs replaced first, each CR LF would turn into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Only one break goes: "a\r\n\r\n" becomes "a\n", and writing restores both.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray ProtocolBytesFromText(const QString &text, const QString &fileName)
{
    // Without this an empty text would be written as one CR LF.
    if (text.isEmpty())
        return {};
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    lines += QStringLiteral("\r\n");
    const std::string utf8 = lines.toStdString();
    const std::optional<std::string> bytes = calc::Utf8ToCp1251(utf8);
    if (!bytes)
        ThrowUnwritable(fileName, utf8);
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

QString ReadProtocolFile(const QString &path)
{
    return ProtocolTextFromBytes(desktop::ReadWholeFile(path, kMaxProtocolBytes));
}

void WriteProtocolFile(const QString &path, const QString &text)
{
    desktop::ReplaceFile(path, ProtocolBytesFromText(text, path));
}

} // namespace plunge
