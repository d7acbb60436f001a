// own
#include "core/cpuplacement.h"

// std
#include <pthread.h>
#include <sched.h>

namespace mirume {

void PutOnAnotherCpu(std::thread &thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int own = sched_getcpu();
    if (own < 0)
        return;
    // The next one after the caller's, so that runs started on different CPUs spread.
    for (int step = 1; step < CPU_SETSIZE; ++step) {
        const int cpu = (own + step) % CPU_SETSIZE;
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t other;
        CPU_ZERO(&other);
        CPU_SET(cpu, &other);
        pthread_setaffinity_np(thread.native_handle(), sizeof other, &other);
        return;
    }
}

} // namespace mirume
