#include "shemes_file.h"

#include "calc/cp1251.h"
#include "calc/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

namespace los {

namespace {

std::string Shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName).toStdString();
}

[[noreturn]] void ThrowFileError(const char *what, const QString &fileName, const QString &reason)
{
    throw calc::FileError(
        std::string(what) + " \"" + Shown(fileName) + "\": " + reason.toStdString() + ".");
}

// One line up to its end: LF, with a CR right before it dropped, or the end of
// the text.
QString TakeLine(std::string_view &bytes)
{
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return QString::fromStdString(calc::Cp1251ToUtf8(line));
}

std::string EncodedLine(const QString &path)
{
    std::optional<std::string> bytes;
    if (!path.contains(u'\r') && !path.contains(u'\n'))
        bytes = calc::Utf8ToCp1251(path.toStdString());
    if (!bytes)
        throw calc::EncodingError("Путь \"" + path.toStdString()
            + "\" нельзя сохранить в файле \"shemes\": он содержит символы, "
              "которых нет в кодировке Windows-1251. Файл не изменён.");
    return *bytes + "\r\n";
}

} // namespace

QString ShemesFileName()
{
    return QStringLiteral("shemes");
}

SchemePictureList DefaultSchemePictures()
{
    return {QStringLiteral("Прямозубые.jpg"), QStringLiteral("Косозубые.jpg")};
}

std::optional<SchemePictureList> ReadShemesFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError("Не удалось открыть файл", fileName, file.errorString());
    const QByteArray data = file.read(kMaxShemesBytes);
    if (file.error() != QFileDevice::NoError)
        ThrowFileError("Не удалось прочитать файл", fileName, file.errorString());
    std::string_view rest(data.constData(), std::size_t(data.size()));
    SchemePictureList pictures;
    for (QString &entry : pictures)
        entry = TakeLine(rest);
    return pictures;
}

void WriteShemesFile(const QString &fileName, const SchemePictureList &pictures)
{
    std::string bytes;
    for (const QString &entry : pictures)
        bytes += EncodedLine(entry);
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk, a file size limit) is seen
    // here: a buffered QSaveFile may commit the part that was written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowFileError("Не удалось записать файл", fileName, file.errorString());
    for (qint64 done = 0; done < qint64(bytes.size());) {
        const qint64 written = file.write(bytes.data() + done, qint64(bytes.size()) - done);
        if (written <= 0)
            ThrowFileError("Не удалось записать файл", fileName, file.errorString());
        done += written;
    }
    if (!file.commit())
        ThrowFileError("Не удалось записать файл", fileName, file.errorString());
}

} // namespace los
