// What the machine gives this process, each system its own way
// (machine_posix.cpp, machine_windows.cpp).
#pragma once

#include <cstddef>

namespace desktop {

// The processor time the calling thread has used so far, in nanoseconds.
// Unlike the clock it does not run while other work has the processor, so a
// bound of work set in it holds on a busy machine too. Plain C underneath,
// so that a decoder's callback can call it.
long long ThreadProcessorNanoseconds() noexcept;

// The machine's physical memory in bytes; 0 when the system does not say.
long long PhysicalMemoryBytes();

// Maps in the pages of a fresh block that is about to be written whole, in
// one call where the system has one (Linux's MADV_POPULATE_WRITE): on a
// virtual machine a page fault for each of a large picture's pages costs a
// fifth more. Nothing where there is no such call or it fails: the pages
// then come as they are written.
void MapInForWriting(void *block, std::size_t bytes) noexcept;

// The processors this process may really use, at least 1: those of its
// affinity mask (std::thread::hardware_concurrency counts the machine's),
// on Linux no more than its cgroup's CPU quota allows.
unsigned UsableProcessors();

// The processors a cgroup's `cpu.max` text ("QUOTA PERIOD" in microseconds)
// allows, a part of one counted whole; 0 for no quota ("max ...") or a text
// that is none.
unsigned ProcessorsOfQuota(const char *cpuMax);

} // namespace desktop
