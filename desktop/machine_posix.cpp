#include "desktop/machine.h"

#include <ctime>

namespace desktop {

long long ThreadProcessorNanoseconds() noexcept
{
    timespec used;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0)
        return 0;
    return static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
}

} // namespace desktop
