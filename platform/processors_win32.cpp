#include "platform/processors.h"

namespace platform {

// Windows' scheduler starts a new thread on an idle processor.
void KeepOffThisProcessor(std::thread&) {}

} // namespace platform
