#include "desktop/machine.h"

#include <ctime>
#include <unistd.h>

namespace desktop {

long long ThreadProcessorNanoseconds() noexcept
{
    timespec used;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0)
        return 0;
    return static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
}

long long PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<long long>(pages) * size : 0;
}

} // namespace desktop
