#include "file_replacement.h"

#include "system_reason.h"

#include <cerrno>

namespace calc {

namespace {

FileFailure Failure(int error)
{
    return {error, SystemReason(error)};
}

// Writes the whole of the file `from` over the existing file `to` in place;
// 0 or the errno.
int RewriteFromFile(const std::string &from, const std::string &to)
{
    const OpenedFile source = OpenRegularFile(from.c_str(), FileUse::Read);
    if (source.file.Get() < 0)
        return source.error != 0 ? source.error : EINVAL;
    std::string bytes(static_cast<std::size_t>(source.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long got = ReadFileAt(source.file.Get(), bytes.data() + done,
                                         bytes.size() - done, static_cast<long long>(done));
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    OpenedFile target = OpenRegularFile(to.c_str(), FileUse::Write);
    if (target.file.Get() < 0)
        return target.error != 0 ? target.error : EINVAL;
    if (const int error = EmptyFile(target.file); error != 0)
        return error;
    if (const int error = WriteAll(target.file.Get(), bytes); error != 0)
        return error;
    return target.file.Close() == 0 ? 0 : errno;
}

} // namespace

FileFailure FileReplacement::Start(const std::string &name)
{
    Abandon();
    m_final = FinalName(name);
    OpenedFile existing = OpenRegularFile(m_final.c_str(), FileUse::Write);
    if (existing.file.Get() < 0 && existing.error != ENOENT)
        return {existing.error, existing.reason};
    if (existing.device) {
        m_file = std::move(existing.file);
        return {};
    }
    NewFile made = CreateFileBeside(m_final, existing.file.Get());
    if (made.file.Get() >= 0) {
        m_temporary = std::move(made.name);
        m_file = std::move(made.file);
        return {};
    }
    if (existing.file.Get() >= 0 && (made.error == EACCES || made.error == EPERM)) {
        // A folder that takes no new file still lets an existing writable
        // file be rewritten in place.
        if (const int error = EmptyFile(existing.file); error != 0)
            return Failure(error);
        m_file = std::move(existing.file);
        return {};
    }
    return Failure(made.error);
}

FileFailure FileReplacement::Write(std::string_view bytes)
{
    if (!Started())
        return Failure(EBADF);
    if (const int error = WriteAll(m_file.Get(), bytes); error != 0) {
        Abandon();
        return Failure(error);
    }
    return {};
}

FileFailure FileReplacement::Commit()
{
    if (!Started())
        return Failure(EBADF);
    // A written file's last error can show only at its closing.
    errno = 0;
    if (m_file.Close() != 0) {
        const int error = errno != 0 ? errno : EIO;
        Abandon();
        return Failure(error);
    }
    if (m_temporary.empty())
        return {};
    int error = ReplaceByRename(m_temporary, m_final);
    if (error == 0) {
        m_temporary.clear();
        return {};
    }
    // A folder of all users with the sticky bit lets only a file's owner
    // rename over it: a file this user may write is rewritten in place.
    if (error == EPERM)
        error = RewriteFromFile(m_temporary, m_final);
    Abandon();
    return error == 0 ? FileFailure {} : Failure(error);
}

void FileReplacement::Abandon()
{
    m_file.Reset();
    if (!m_temporary.empty()) {
        RemoveFile(m_temporary);
        m_temporary.clear();
    }
}

} // namespace calc
