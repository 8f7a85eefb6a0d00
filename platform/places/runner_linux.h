#pragma once

#include "../wine/posix_handles.h"
#include "platform/place_watch.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// A child process that makes the search's file calls on storage that may not answer, so that a call which
// hangs holds up only the child: the caller waits for each answer at most until a time it gives, and a child
// that has not answered by then is killed and the next call starts a new one. One child serves every call
// of a search, one at a time, so that a share costs a fork only when one of its calls was cut short.
namespace platform::places {

enum class Call : std::uint8_t {
    Stat,     // stat(2), following links
    LinkStat, // lstat(2)
    ReadLink, // readlink(2)
    List,     // the names in a folder
    Read,     // the bytes of a regular file (opened without blocking on a FIFO) of at most a given size
};

class Runner {
public:
    Runner() = default;
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Starts `call` on `path` and waits until `until` for whether it succeeded: 0, or the call's errno;
    // nullopt when the child did not answer by then (it is killed) or could not be made.
    std::optional<int> Begin(Call call, const std::string& path, SearchClock::time_point until,
                             std::uint64_t maxBytes = 0);

    // The next bytes of the answer of a call that succeeded, into `buffer`: how many, 0 at its end; nullopt
    // when they did not come by `until` (the child is killed) or the call failed part way (for Read, EIO).
    std::optional<std::size_t> Next(std::span<char> buffer, SearchClock::time_point until);

    // The rest of the answer as one string; nullopt as for Next. Each piece waits until `until()` afresh.
    template <typename Until> std::optional<std::string> Rest(Until until) {
        std::string data;
        std::vector<char> piece(std::size_t{64} * 1024);
        for (;;) {
            const std::optional<std::size_t> got = Next(piece, until());
            if (!got) {
                return std::nullopt;
            }
            if (*got == 0) {
                return data;
            }
            data.append(piece.data(), *got);
        }
    }

    // Which answer is being read: each Begin starts a new one, and ends the one before.
    std::uint64_t Answering() const { return answers_; }

    // Whether the last Begin or Next gave nullopt because the child did not answer in time.
    bool WasCut() const { return cut_; }

private:
    bool Start();
    void Kill();
    void Reap();
    bool Receive(void* into, std::size_t size, SearchClock::time_point until);

    pid_t child_ = -1;
    wine::FileDescriptor requests_;
    wine::FileDescriptor replies_;
    std::uint32_t leftInPiece_ = 0;
    bool inAnswer_ = false;
    bool cut_ = false;
    std::uint64_t answers_ = 0;
    std::vector<pid_t> killed_;
};

} // namespace platform::places
