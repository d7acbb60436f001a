// core/cpuplacement.h — where a short helper thread runs.
#pragma once

// std
#include <thread>

namespace mirume {

// Linux starts a thread on its parent's CPU and spreads it only at a later load balancing,
// which is most of the few milliseconds a helper thread of ours works: the parent and the
// helper then share one core. This puts a just-started thread on the next CPU the process may
// use after the caller's own; with a single allowed CPU, or where the system says nothing, it
// stays where it is.
void PutOnAnotherCpu(std::thread &thread);

} // namespace mirume
