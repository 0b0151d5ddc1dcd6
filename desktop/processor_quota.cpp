/*
 * Turns a text of quota and period into a processor count, or 0 when it gives no usable quota.
 */
#include "desktop/machine.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

unsigned ProcessorsOfQuota(const char *cpuMax)
{
    long long quota = 0, period = 0;
    char end = 0;
    if (std::sscanf(cpuMax, "%lld %lld%c", &quota, &period, &end) < 2 || quota <= 0 || period <= 0
        || (end != 0 && end != '\n'))
        return 0;
    // Rounds up: "150000 100000" gives 249999 / 100000 = 2.
    return static_cast<unsigned>(std::min((quota + period - 1) / period, 1LL << 20));
}

} // namespace desktop
