#include "small_file.h"

#include "platform/place_watch.h"
#include "posix_handles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::wine {

std::optional<std::string> ReadSmallHostFile(const std::string& path, std::size_t maxBytes) {
    if (!PlaceAnswers(path)) {
        return std::nullopt;
    }
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    while (used < data.size()) {
        const ssize_t got = read(file.Get(), data.data() + used, data.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    // A file that grew past the limit since its size was taken is as good as too large.
    if (used > maxBytes) {
        return std::nullopt;
    }
    data.resize(used);
    return data;
}

} // namespace platform::wine
