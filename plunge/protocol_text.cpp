#include "protocol_text.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "desktop/user_file.h"

#include <QList>

namespace plunge {

namespace {

[[noreturn]] void ThrowUnwritable(const QString &fileName, const QString &text)
{
    // Name the first character without a byte, so the user knows what to change.
    const QList<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t single = codePoint;
        if (!calc::Utf8ToCp1251(QString::fromUcs4(&single, 1).toStdString())) {
            throw calc::EncodingError(
                QStringLiteral("Файл %1 не записан: символ %2 нельзя записать в "
                               "кодировке Windows-1251.")
                    .arg(desktop::QuotedPath(fileName), desktop::CharacterName(single))
                    .toStdString());
        }
    }
    throw calc::EncodingError(
        QStringLiteral("Файл %1 не записан: текст нельзя записать в кодировке Windows-1251.")
            .arg(desktop::QuotedPath(fileName))
            .toStdString());
}

} // namespace

QString ProtocolTextFromBytes(const QByteArray &cp1251)
{
    QString text = QString::fromStdString(
        calc::Cp1251ToUtf8(std::string_view(cp1251.constData(), size_t(cp1251.size()))));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray ProtocolBytesFromText(const QString &text, const QString &fileName)
{
    if (text.isEmpty())
        return {};
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    lines += QStringLiteral("\r\n");
    const std::optional<std::string> bytes = calc::Utf8ToCp1251(lines.toStdString());
    if (!bytes)
        ThrowUnwritable(fileName, text);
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
