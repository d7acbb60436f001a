// own
#include "anim/periodcounter.h"

// std
#include <limits>

namespace mirume {

// Turns elapsed time into whole periods and carries the rest over: at 20 ms, 50 ms counts 2 and
// leaves 10.
int TPeriodCounter::Take(std::int64_t nowMs)
{
    const std::int64_t periods = (nowMs - FCountedMs) / FPeriodMs;
    if (periods < 1) {
        FCountedMs = nowMs;
        return 1;
    }
    FCountedMs += periods * FPeriodMs;
    return periods > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(periods);
}

} // namespace mirume
