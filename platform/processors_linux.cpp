#include "platform/processors.h"

#include <cstddef>
#include <pthread.h>
#include <sched.h>

namespace platform {

void KeepOffThisProcessor(std::thread& worker) {
    const int cpu = sched_getcpu();
    if (cpu < 0) {
        return;
    }
    const auto here = static_cast<std::size_t>(cpu);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(worker.native_handle(), sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(here, &allowed);
    // A failure leaves the thread where the scheduler put it, which is only slower.
    pthread_setaffinity_np(worker.native_handle(), sizeof allowed, &allowed);
}

} // namespace platform
