// A long open (a large photo decoding) made visible: the work runs on a
// thread of its own while the windows go on painting, the pointer shows
// that the program is busy, what the user does to the windows meanwhile is
// held back, and Esc gives the work up.
#pragma once

#include <atomic>
#include <functional>

namespace viewer {

// Runs work(cancel) on a thread of its own (on this one where no thread can
// be had) and returns once it has ended, the windows' events processed
// meanwhile. Esc sets `cancel`, which the work is to heed; returns false
// when it did. An exception of the work is thrown here.
bool RunWhileBusy(const std::function<void(const std::atomic<bool> &cancel)> &work);

} // namespace viewer
