#include "desktop/machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

// The processors of the calling thread's affinity mask (a process's threads
// start with its own); 0 when the system does not say.
unsigned AffinityProcessors()
{
    // The mask grows with the machine: more than 1024 processors need a
    // larger set than cpu_set_t.
    for (int processors = 1024; processors <= 1 << 16; processors *= 2) {
        cpu_set_t *set = CPU_ALLOC(processors);
        if (set == nullptr)
            return 0;
        const size_t size = CPU_ALLOC_SIZE(processors);
        const int got = sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got == 0 || error != EINVAL)
            return static_cast<unsigned>(count);
    }
    return 0;
}

// The least CPU quota of the process's cgroup (v2) and those above it, in
// processors; 0 where none is set.
unsigned QuotaProcessors()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0)
            group = line.substr(3);
    if (group.empty() || group[0] != '/')
        return 0;
    const std::string root = "/sys/fs/cgroup";
    unsigned least = 0;
    for (std::string folder = root + group;;) {
        std::ifstream file(folder + "/cpu.max");
        std::string text;
        if (std::getline(file, text)) {
            const unsigned quota = ProcessorsOfQuota(text.c_str());
            if (quota > 0 && (least == 0 || quota < least))
                least = quota;
        }
        const size_t slash = folder.find_last_of('/');
        if (folder.size() <= root.size() || slash < root.size())
            return least;
        folder.resize(slash);
    }
}

} // namespace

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

void MapInForWriting(void *block, std::size_t bytes) noexcept
{
#if defined(__linux__)
    // Linux 5.14 and later; an older kernel refuses the advice (EINVAL).
    constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE, older headers lack it
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (page > 0 && end > first)
        madvise(reinterpret_cast<void *>(first), end - first, kPopulateWrite);
#else
    (void)block;
    (void)bytes;
#endif
}

unsigned UsableProcessors()
{
    unsigned processors = AffinityProcessors();
    if (processors == 0)
        processors = std::thread::hardware_concurrency();
    const unsigned quota = QuotaProcessors();
    if (quota > 0)
        processors = std::min(processors, quota);
    return std::max(1u, processors);
}

} // namespace desktop
