// A test fixture: the calling thread (on Windows the whole process) held to
// the first `count` processors it may run on while the object lives, and
// given back its own on leaving the scope. Threads started meanwhile keep
// the mask they started with.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

namespace test_support {

class HeldProcessors
{
public:
    explicit HeldProcessors(int count);
    ~HeldProcessors();
    HeldProcessors(const HeldProcessors &) = delete;
    HeldProcessors &operator=(const HeldProcessors &) = delete;

    // False when it may run on fewer or the system refused.
    bool Held() const { return m_held; }

private:
    bool m_held = false;
#if defined(_WIN32)
    DWORD_PTR m_own = 0;
#else
    cpu_set_t m_own;
#endif
};

} // namespace test_support
