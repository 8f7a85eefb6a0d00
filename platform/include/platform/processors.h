#pragma once

#include <thread>

namespace platform {

// Moves `worker`, just started, off the processor that the calling thread runs on, when the process may run
// on others. Some schedulers (those of virtual machines that pack their threads onto few processors among
// them) put a new thread on its creator's processor and keep it there, so that the search would run only in
// the toolkit's pauses rather than beside it; on Linux without a preemptive kernel it would not even start
// before the toolkit's first wait.
void KeepOffThisProcessor(std::thread& worker);

} // namespace platform
