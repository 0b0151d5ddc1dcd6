/*
 * Reads and replaces files by path, turning each failure into a calc::FileError that quotes the
 * path and the reason. Reading goes through ReadFileHead, which ReadWholeFile wraps to refuse a
 * file over its bound. Writing runs a calc::FileReplacement through start, write and commit, in
 * that order. Both hand the file routines the name SystemFileName makes, while messages keep the
 * caller's path.
 */
#include "user_file.h"

#include "calc/cp1251.h"
#include "calc/errors.h"
#include "calc/file_replacement.h"
#include "calc/file_texts.h"
#include "calc/regular_file.h"
#include "calc/system_reason.h"
#include "desktop/user_file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace desktop {

namespace {

// A path longer than this is shown as its first and last kKeptEnd characters.
constexpr qsizetype kLongestShownPath = 160;
constexpr qsizetype kKeptEnd = 60;

// "Не удалось записать файл «path»: …" for a failed step of its
// replacement; a folder deleted under the program is named as such.
[[noreturn]] void ThrowReplaceFailure(const QString &path, const calc::FileFailure &failure)
{
    const QString missing = MissingFolderReason(path);
    ThrowWriteFailure(path, missing.isEmpty() ? QString::fromStdString(failure.reason) : missing);
}

} // namespace

QString QuotedPath(const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongestShownPath) {
        // Lengths are in UTF-16 units: a path of 200 keeps units 0 to 59 and 140 to 199, 121 in
        // all with the ellipsis.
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
    // One byte more than the reported size leaves room for the read that finds the end. With
    // maxBytes 1000 and a file of 300, the buffer is 301: one read may bring 300 bytes, and the
    // next returns 0.
    head.bytes.resize(qsizetype(qMin<qint64>(wanted, qint64(file.size) + 1)));
    qsizetype done = 0;
    for (;;) {
        if (done == head.bytes.size()) {
            // A full buffer means either that the byte past the bound was read, or that the file
            // holds more than its reported size. Growing it also keeps the next read from asking
            // for 0 bytes, which would look like the end of the file.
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
    // A file of exactly maxBytes is complete; one byte more makes it incomplete, and the
    // truncation below drops that byte.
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
    calc::FileReplacement file;
    // A FileFailure tests true when its step failed, and the throw then keeps the later steps from
    // running, so Commit is reached only once all the bytes were accepted.
    if (const calc::FileFailure failure = file.Start(SystemFileName(path).toStdString()))
        ThrowReplaceFailure(path, failure);
    if (const calc::FileFailure failure
        = file.Write(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        ThrowReplaceFailure(path, failure);
    if (const calc::FileFailure failure = file.Commit())
        ThrowReplaceFailure(path, failure);
}

} // namespace desktop
