/*
 * Measures thread time, physical memory and usable processors through Win32 calls. The functions
 * share no state and need no order of calls. A failed call gives 0 for time or memory, and the
 * standard library's count, at least 1, for processors.
 */
#include "desktop/machine.h"

#include <algorithm>
#include <bit>
#include <thread>
#include <windows.h>

namespace desktop {

namespace {

long long Ticks(const FILETIME &time)
{
    // Widened before the shift, as a 32-bit value cannot be shifted by 32.
    return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32)
                                  | time.dwLowDateTime);
}

} // namespace

long long ThreadProcessorNanoseconds() noexcept
{
    FILETIME created, ended, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    // In steps of 100 nanoseconds.
    return (Ticks(kernel) + Ticks(user)) * 100;
}

void MapInForWriting(void *, std::size_t) noexcept
{
    // Windows has no such call for committed memory: its pages come as they
    // are written.
}

long long PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status = {};
    // The call fails unless the size is set first.
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return 0;
    return static_cast<long long>(status.ullTotalPhys);
}

unsigned UsableProcessors()
{
    DWORD_PTR process = 0, system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0)
        return std::max(1u, std::thread::hardware_concurrency());
    // One bit per processor: a mask of binary 1011 gives 3.
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

} // namespace desktop
