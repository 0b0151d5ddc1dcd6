#include "user_file.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "calc/file_texts.h"
#include "calc/regular_file.h"
#include "calc/system_reason.h"
#include "desktop/user_file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace desktop {

namespace {

// A path longer than this is shown as its first and last kKeptEnd characters.
constexpr qsizetype kLongestShownPath = 160;
constexpr qsizetype kKeptEnd = 60;

// The reason a QSaveFile step failed: errno as the step left it, and where it
// left none, what the file's state says.
[[noreturn]] void ThrowSaveFailure(QSaveFile &file, int error)
{
    const QString path = file.fileName();
    const QFileDevice::FileError kind = file.error();
    file.cancelWriting();
    QString reason = MissingFolderReason(path);
    error = SaveError(path, error);
    if (reason.isEmpty() && error != 0)
        reason = SystemReason(error);
    if (reason.isEmpty() && QFileInfo(path).isDir())
        reason = SystemReason(EISDIR);
    if (reason.isEmpty()) {
        switch (kind) {
        case QFileDevice::RenameError:
            reason = QStringLiteral("не удалось заменить прежний файл новым");
            break;
        case QFileDevice::OpenError:
            reason = QStringLiteral("не удалось создать временный файл рядом с ним");
            break;
        default:
            reason = SystemReason(EIO);
            break;
        }
    }
    ThrowWriteFailure(path, reason);
}

} // namespace

QString QuotedPath(const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongestShownPath) {
        qsizetype head = kKeptEnd;
        qsizetype tail = shown.size() - kKeptEnd;
        // Never split a character outside the basic plane.
        if (shown.at(head - 1).isHighSurrogate())
            --head;
        if (shown.at(tail).isLowSurrogate())
            ++tail;
        shown = shown.left(head) + u'…' + shown.mid(tail);
    }
    return u'«' + shown + u'»';
}

QString SystemReason(int error)
{
    return QString::fromStdString(calc::SystemReason(error));
}

void ThrowReadFailure(const QString &path, const QString &reason)
{
    throw calc::FileError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                              .arg(QuotedPath(path), reason)
                              .toStdString());
}

void ThrowWriteFailure(const QString &path, const QString &reason)
{
    throw calc::FileError(QStringLiteral("Не удалось записать файл %1: %2.")
                              .arg(QuotedPath(path), reason)
                              .toStdString());
}

QString CharacterName(char32_t character)
{
    return QString::fromStdString(calc::CharacterName(character));
}

FileHead ReadFileHead(const QString &path, qint64 maxBytes)
{
    const calc::OpenedFile file
        = calc::OpenRegularFile(SystemFileName(path).constData(), calc::FileUse::Read);
    if (file.file.Get() < 0)
        ThrowReadFailure(path, QString::fromStdString(file.reason));

    // One byte past the bound tells whether the file goes on.
    const qint64 wanted = maxBytes + 1;
    FileHead head;
    head.bytes.resize(qsizetype(qMin<qint64>(wanted, qint64(file.size) + 1)));
    qsizetype done = 0;
    for (;;) {
        if (done == head.bytes.size()) {
            if (done >= wanted)
                break;
            head.bytes.resize(qsizetype(qMin<qint64>(wanted, qint64(done) * 2 + 4096)));
        }
        const long long got = calc::ReadFileAt(file.file.Get(), head.bytes.data() + done,
                                               std::size_t(head.bytes.size() - done), done);
        if (got < 0)
            ThrowReadFailure(path, SystemReason(errno));
        if (got == 0)
            break;
        done += got;
    }
    head.complete = done <= maxBytes;
    head.bytes.truncate(qMin<qsizetype>(done, qsizetype(maxBytes)));
    return head;
}

QByteArray ReadWholeFile(const QString &path, qint64 maxBytes)
{
    FileHead head = ReadFileHead(path, maxBytes);
    if (!head.complete)
        ThrowReadFailure(path, QString::fromStdString(calc::FileTooLargeText(maxBytes)));
    return std::move(head.bytes);
}

void ReplaceFile(const QString &path, const QByteArray &bytes)
{
    // Windows' device names (CON, lpt1.txt) are no files; QSaveFile would
    // fail on its temporary file and say so instead.
    if (const std::string reserved = calc::ReservedNameReason(SystemFileName(path).toStdString());
        !reserved.empty())
        ThrowWriteFailure(path, QString::fromStdString(reserved));
    const ReplacedKind kind = KindToReplace(path);
    if (kind == ReplacedKind::Folder)
        ThrowWriteFailure(path, SystemReason(EISDIR));
    // Renaming over a FIFO or a device would replace it, writing into one
    // may never end: only a regular file is ever replaced.
    if (kind == ReplacedKind::Other)
        ThrowWriteFailure(path, QString::fromStdString(calc::NotRegularFileText()));

    QSaveFile file(path);
    // A folder that takes no temporary file still lets an existing writable
    // file be overwritten; then that is done in place.
    if (kind == ReplacedKind::Regular && OnlyWritableInPlace(path))
        file.setDirectWriteFallback(true);

    // Unbuffered, so that every short write is seen here; a buffered
    // QSaveFile may commit the part of the text that was written.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowSaveFailure(file, errno);
    for (qint64 done = 0; done < bytes.size();) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            ThrowSaveFailure(file, errno);
        done += written;
    }
    errno = 0;
    if (file.commit())
        return;
    // A folder of all users with the sticky bit lets only a file's owner
    // rename over it: a file this user may write is rewritten in place.
    if (const int error = errno; error != EPERM || kind != ReplacedKind::Regular)
        ThrowSaveFailure(file, error);
    const std::string name = SystemFileName(path).toStdString();
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    if (const int error = calc::RewriteInPlace(name, text); error != 0)
        ThrowWriteFailure(path, SystemReason(error));
}

} // namespace desktop
