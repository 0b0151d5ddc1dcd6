// The system's reason for a failed file operation, in Russian.
#pragma once

#include <string>

namespace calc {

// A Russian phrase for the usual errno values; for the rest the number and the
// C library's own text; "ошибка ввода-вывода" for 0.
std::string SystemReason(int error);

#if defined(_WIN32)
// A Windows error code (GetLastError's) as the number the file routines give
// their callers: the errno it stands for, so that callers compare one kind of
// number, or kWindowsErrorBase + the code for one with no errno of its own
// (a file open in another program), which SystemReason words itself.
inline constexpr int kWindowsErrorBase = 0x10000;
int ErrnoOfWindowsError(unsigned long code);
// The Russian phrase for a Windows error code with no errno of its own.
std::string WindowsErrorReason(unsigned long code);
#endif

} // namespace calc
