// Reading the viewer's request from the pipe that is the metafile drawing
// program's standard input, shared by the program and the tests' stand-in
// for it. No Qt in here, as in metafile_request_windows.h.
#pragma once

#include <windows.h>

namespace viewer {

// Reads exactly `size` bytes from `from`; false when the pipe fails or is
// closed first.
inline bool ReadWhole(HANDLE from, void *to, DWORD size)
{
    auto *at = static_cast<unsigned char *>(to);
    while (size > 0) {
        DWORD got = 0;
        if (!ReadFile(from, at, size, &got, nullptr) || got == 0)
            return false;
        at += got;
        size -= got;
    }
    return true;
}

} // namespace viewer
