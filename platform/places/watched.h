#pragma once

#include "../wine/posix_handles.h"
#include "platform/place_watch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

// The search's calls on this computer's files. On a thread with a PlaceWatch, a path on storage that may not
// answer is first judged as PlaceAnswers judges it, and the call itself is made by the watch's child, each of
// its answers waited for at most as long as the watch allows: storage cut short part way is passed over from
// then on and named like any late place. On a local disk, and on threads without a watch, they are the plain
// calls. Missing, unreadable and late give the same answer.
namespace platform::places {

std::optional<struct stat> StatOf(const std::string& path);     // stat(2)
std::optional<struct stat> LinkStatOf(const std::string& path); // lstat(2)

// The names in `folder` without "." and "..", in the order the file system gives them.
std::optional<std::vector<std::string>> NamesIn(const std::string& folder);

// The whole of a regular file of at most `maxBytes`; nothing for a folder, a FIFO or device, or a larger
// file. Never blocks on a FIFO.
std::optional<std::string> ReadWhole(const std::string& path, std::size_t maxBytes);

// Whether calls on `path` are made by the watch's child: it lies on storage that may not answer.
bool ThroughWatch(const std::string& path);

// Where `path` leads with every link resolved, when it exists; "" otherwise.
std::string RealPathOf(const std::string& path);

// A regular file read piece by piece (never a FIFO or device), so that a large one is never held whole.
class HostFile {
public:
    explicit HostFile(const std::string& path);
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    bool IsOpen() const { return open_; }
    // The next bytes into `buffer`: how many, 0 at the end; nothing when the read failed or was cut short.
    std::optional<std::size_t> Read(std::span<char> buffer);
    // The descriptor of a file on a local disk; -1 for one read through the watch's child.
    int LocalFd() const { return local_.Get(); }

private:
    std::string path_;
    wine::FileDescriptor local_;
    PlaceWatch::State* watch_ = nullptr;
    std::string key_;
    std::uint64_t answer_ = 0;
    bool open_ = false;
};

} // namespace platform::places
