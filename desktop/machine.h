// What the machine gives this process, each system its own way
// (machine_posix.cpp, machine_windows.cpp).
#pragma once

namespace desktop {

// The processor time the calling thread has used so far, in nanoseconds.
// Unlike the clock it does not run while other work has the processor, so a
// bound of work set in it holds on a busy machine too. Plain C underneath,
// so that a decoder's callback can call it.
long long ThreadProcessorNanoseconds() noexcept;

// The machine's physical memory in bytes; 0 when the system does not say.
long long PhysicalMemoryBytes();

} // namespace desktop
