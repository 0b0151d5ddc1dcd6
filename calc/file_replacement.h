// Replacing a user's file whole: "protokol.txt", its saved copies, "shemes"
// and the programs' other files are all written through this one routine,
// under one policy of what it writes and what it refuses:
// - a regular file, or a name where none is yet, is written beside the file
//   it names (links followed, so a link stays a link) under a temporary name
//   with the old file's rights, and renamed into place: a reader sees the old
//   file or the new one whole, of two writers the later one wins whole, and a
//   failed write leaves the old file as it was;
// - in a folder that takes no new file, or one of all users with the sticky
//   bit, which lets only a file's owner rename over it, an existing file this
//   user may write is rewritten in place;
// - a character device (/dev/null, /dev/full, NUL) is written in place as the
//   user named it, never waited on: a write it would hold up fails;
// - anything else (a folder, a FIFO, a socket, a block device, a name Windows
//   keeps for a device) is refused before anything is written.
#pragma once

#include "regular_file.h"

#include <string>
#include <string_view>

namespace calc {

// A step that failed: its errno (0 for one errno cannot say) and the reason
// in Russian.
struct FileFailure
{
    int error = 0;
    std::string reason; // empty when the step succeeded
    explicit operator bool() const { return !reason.empty(); }
};

class FileReplacement
{
public:
    FileReplacement() = default;
    // What was not committed is abandoned: the old file stays.
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Starts replacing the file `name` (a system name), dropping any
    // replacement begun before.
    FileFailure Start(const std::string &name);
    bool Started() const { return m_file.Get() >= 0; }
    // Writes all of `bytes` after those written before.
    FileFailure Write(std::string_view bytes);
    // Puts the new file in the place of the old; afterwards nothing is held,
    // and after a failure nothing of the new file is left.
    FileFailure Commit();
    // Removes what was written under the temporary name.
    void Abandon();

private:
    FileDescriptor m_file;
    std::string m_final;     // the file replaced, links followed
    std::string m_temporary; // empty when written in place
};

} // namespace calc
