/*
 * Builds refusals and candidate file names, and rewrites an existing file through its own
 * descriptor instead of replacing it. RewriteInPlace opens, empties, writes and closes in that
 * order, passing the descriptor to a C stream.
 */
#include "regular_file_parts.h"

#include "regular_file.h"
#include "system_reason.h"

#include <cerrno>
#include <cstdio>
#include <random>

namespace calc {

OpenedFile Refused(int error, std::string reason)
{
    OpenedFile refused;
    refused.error = error;
    refused.reason = std::move(reason);
    return refused;
}

OpenedFile Refused(int error)
{
    return Refused(error, SystemReason(error));
}

std::string NameBeside(const std::string &target, std::string_view letters)
{
    thread_local std::random_device random;
    std::string name = target + '.';
    for (int letter = 0; letter < 6; ++letter)
        name += letters[random() % letters.size()];
    return name;
}

int RewriteInPlace(const std::string &name, std::string_view bytes)
{
    OpenedFile opened = OpenRegularFile(name.c_str(), FileUse::Write);
    if (opened.file.Get() < 0)
        return opened.error != 0 ? opened.error : EINVAL;
    // Emptied first, so shorter new bytes leave no tail of the old ones; after this a failure
    // cannot bring the old content back.
    if (const int error = EmptyFile(opened.file); error != 0)
        return error;
    std::FILE *file = ::fdopen(opened.file.Get(), "wb");
    if (file == nullptr)
        return errno;
    // The stream now owns the descriptor; without the release the guard would close it again after
    // fclose.
    opened.file.Release();
    errno = 0;
    int error = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : errno;
    if (std::ferror(file) != 0 && error == 0)
        error = EIO;
    // Buffered bytes may fail only at fclose; an earlier error takes precedence.
    errno = 0;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

} // namespace calc
