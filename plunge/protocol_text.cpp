#include "protocol_text.h"

#include "calc/cp1251.h"
#include "calc/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace plunge {

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void ThrowUnwritable(const QString &fileName, const QString &text)
{
    // Name the first character without a byte, so the user knows what to change.
    const QList<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t single = codePoint;
        const QString character = QString::fromUcs4(&single, 1);
        if (!calc::Utf8ToCp1251(character.toStdString())) {
            throw calc::EncodingError(
                QStringLiteral("Файл «%1» не записан: символ «%2» (U+%3) нельзя записать в "
                               "кодировке Windows-1251.")
                    .arg(Shown(fileName), character,
                        QStringLiteral("%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper())
                    .toStdString());
        }
    }
    throw calc::EncodingError(
        QStringLiteral("Файл «%1» не записан: текст нельзя записать в кодировке Windows-1251.")
            .arg(Shown(fileName))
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw calc::FileError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                  .arg(Shown(path), file.errorString())
                                  .toStdString());
    }
    if (file.size() > kMaxProtocolBytes) {
        throw calc::FileError(
            QStringLiteral("Файл «%1» слишком велик для показа: %2 байт (допускается не более %3).")
                .arg(Shown(path))
                .arg(file.size())
                .arg(kMaxProtocolBytes)
                .toStdString());
    }
    const QByteArray bytes = file.read(kMaxProtocolBytes + 1);
    if (bytes.size() > kMaxProtocolBytes) {
        throw calc::FileError(
            QStringLiteral("Файл «%1» слишком велик для показа (допускается не более %2 байт).")
                .arg(Shown(path))
                .arg(kMaxProtocolBytes)
                .toStdString());
    }
    if (file.error() != QFileDevice::NoError) {
        throw calc::FileError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                  .arg(Shown(path), file.errorString())
                                  .toStdString());
    }
    return ProtocolTextFromBytes(bytes);
}

void WriteProtocolFile(const QString &path, const QString &text)
{
    const QByteArray bytes = ProtocolBytesFromText(text, path);
    QSaveFile file(path);
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw calc::FileError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                  .arg(Shown(path), reason)
                                  .toStdString());
    }
}

} // namespace plunge
