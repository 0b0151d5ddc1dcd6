/*
 * Narrows the processor affinity in the constructor and restores the saved mask in the destructor,
 * with m_held telling whether the narrowing took effect.
 */
#include "support/held_processors.h"

#include <bit>

namespace test_support {

HeldProcessors::HeldProcessors(int count)
{
#if defined(_WIN32)
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &m_own, &system))
        return;
    DWORD_PTR held = 0;
    // Takes the lowest allowed bits: from mask 1101 with a count of 2 it holds 0101.
    for (int bit = 0, taken = 0; bit < 64 && taken < count; ++bit)
        if (m_own & (DWORD_PTR(1) << bit)) {
            held |= DWORD_PTR(1) << bit;
            ++taken;
        }
    // Too few allowed processors give a smaller popcount, and the mask is then left alone.
    m_held = std::popcount(static_cast<unsigned long long>(held)) == count
        && ::SetProcessAffinityMask(::GetCurrentProcess(), held);
#else
    if (sched_getaffinity(0, sizeof m_own, &m_own) != 0 || CPU_COUNT(&m_own) < count)
        return;
    cpu_set_t held;
    CPU_ZERO(&held);
    // Ends without a bound on processor because CPU_COUNT has shown there are enough.
    for (int processor = 0, taken = 0; taken < count; ++processor)
        if (CPU_ISSET(processor, &m_own)) {
            CPU_SET(processor, &held);
            ++taken;
        }
    m_held = sched_setaffinity(0, sizeof held, &held) == 0;
#endif
}

HeldProcessors::~HeldProcessors()
{
    if (!m_held)
        return;
#if defined(_WIN32)
    ::SetProcessAffinityMask(::GetCurrentProcess(), m_own);
#else
    sched_setaffinity(0, sizeof m_own, &m_own);
#endif
}

} // namespace test_support
