// tavrel-metafile-faults.exe: a stand-in for the metafile drawing program
// that fails as a damaged metafile can make GDI fail, chosen by
// TAVREL_METAFILE_FAULT. Built for the tests only, never installed.
#include "viewer/metafile_pipe_windows.h"
#include "viewer/metafile_request_windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using viewer::ReadWhole;

void Write(HANDLE to, unsigned long long size)
{
    const std::vector<char> chunk(1 << 16, '\x7f');
    while (size > 0) {
        const DWORD part = size < chunk.size() ? DWORD(size) : DWORD(chunk.size());
        DWORD written = 0;
        if (!WriteFile(to, chunk.data(), part, &written, nullptr))
            return;
        size -= written;
    }
}

// Commits and touches memory 64 MiB at a time, up to 1.5 GiB (past the job's limit); the MiB it got
// go into the file TAVREL_METAFILE_FAULT_REPORT names. Refused, it ends as a
// program out of memory would; given it all, it waits to be ended.
int Allocate()
{
    constexpr SIZE_T kChunk = 64 << 20;
    int got = 0;
    bool refused = false;
    for (; got < 1536; got += 64) {
        void *memory = VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (memory == nullptr) {
            refused = true;
            break;
        }
        std::memset(memory, 1, kChunk);
    }
    if (const char *report = std::getenv("TAVREL_METAFILE_FAULT_REPORT")) {
        if (FILE *file = std::fopen(report, "w")) {
            std::fprintf(file, "%d %s\n", got, refused ? "refused" : "granted");
            std::fclose(file);
        }
    }
    if (refused)
        return 3;
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const char *chosen = std::getenv("TAVREL_METAFILE_FAULT");
    const std::string fault = chosen != nullptr ? chosen : "";
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (fault == "sleep before reading")
        Sleep(INFINITE);
    viewer::MetafileRequest request;
    if (!ReadWhole(in, &request, sizeof request))
        return 1;
    std::vector<char> metafile(request.bytes);
    if (!ReadWhole(in, metafile.data(), request.bytes))
        return 1;
    const unsigned long long picture = 4ULL * request.width * request.height;
    if (fault == "loop") {
        volatile unsigned long long spin = 0;
        for (;;)
            spin = spin + 1;
    }
    if (fault == "crash") {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    if (fault == "allocate")
        return Allocate();
    if (fault == "exit code")
        Write(out, picture), std::exit(5);
    if (fault == "short picture")
        Write(out, picture / 2), std::exit(0);
    if (fault == "too much") {
        Write(out, picture + (1 << 20));
        return 0;
    }
    if (fault == "sleep after drawing") {
        Write(out, picture);
        Sleep(INFINITE);
    }
    Write(out, picture); // a picture of one colour, as asked
    return 0;
}
