// What the two systems' opens of a user's file (regular_file_posix.cpp,
// regular_file_windows.cpp) share, in regular_file.cpp: the descriptor guard
// over each system's close, the form of a refusal and the name of a new file
// beside another.
#pragma once

#include "regular_file.h"

#include <string>
#include <string_view>

namespace calc {

// Closes a descriptor with the system's call; 0 or -1 with errno set.
int CloseDescriptor(int fd);

// A refusal with its errno (0 for one errno cannot say) and Russian reason.
OpenedFile Refused(int error, std::string reason);
// A refusal in the system's words for `error`.
OpenedFile Refused(int error);

// `target` with a dot and six letters drawn from `letters`: a name to try
// for a new file in the same folder.
std::string NameBeside(const std::string &target, std::string_view letters);

} // namespace calc
