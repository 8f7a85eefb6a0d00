#include "platform/errors.h"
#include "platform/registry.h"
#include "posix_handles.h"
#include "wine_prefix.h"
#include "wine_registry_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    // O_NONBLOCK: a FIFO in place of the file must not hang the lookup; only a regular file counts.
    const wine::FileDescriptor file(
        open((wine::PrefixPath() + "/system.reg").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    // Wine replaces system.reg by renaming a new file over it, so the file opened here stays whole.
    bool failed = false;
    const wine::ByteSource source = [&](std::span<char> buffer) -> std::size_t {
        for (;;) {
            const ssize_t count = read(file.Get(), buffer.data(), buffer.size());
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                failed = true;
                return 0;
            }
        }
    };
    const std::optional<wine::RegValue> value = wine::FindValueFor32BitProgram(source, keyPath, valueName);
    if (failed || !value || value->data.empty()) {
        return {};
    }
    if (value->type != wine::kRegSz && value->type != wine::kRegExpandSz) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    return wine::RegStringToUtf8(value->data);
}

} // namespace platform
