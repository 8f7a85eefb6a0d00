/*
 * Makes file-system calls in a forked child, so that storage which does not answer hangs the child
 * and not the caller. Begin starts a child when there is none, writes one fixed-size request down
 * a pipe and waits for the status; after a status of 0, Next hands out the answer's pieces until
 * it returns 0. The child serves one request after another and stays for the next. A wait that
 * passes its time limit kills the child, and the next Begin forks a fresh one. An answer has to be
 * read to its end before the next Begin, or the child is given up as well.
 */
#include "runner_linux.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace platform::places {

namespace {

// Crosses the pipe as raw bytes: the child is a fork of this process, so both sides share one
// layout.
struct Request {
    Call call = Call::Stat;
    // Looked at for Call::Read alone.
    std::uint64_t maxBytes = 0;
    std::array<char, PATH_MAX> path{};
};

// An answer is its status (0 or errno), then pieces, each its length and its bytes, then a length of 0; or
// kFailed where a read failed part way.
constexpr std::uint32_t kFailed = 0xffffffffU;
// Also bounds a piece's length, which therefore can never be mistaken for kFailed.
constexpr std::size_t kPiece = std::size_t{64} * 1024;
// Directly after the three standard descriptors, so that everything from 5 up can be closed in one
// call.
constexpr int kRequestsFd = 3;
constexpr int kRepliesFd = 4;

// The child's side. The parent has other threads, so only async-signal-safe calls are made here, and no
// memory is allocated: `buffer` was made before the fork.
bool WriteAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(kRepliesFd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// False at the end of the requests too, which is how an idle child learns that it should finish.
bool ReadAll(void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = read(kRequestsFd, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool Status(int error) {
    const auto status = static_cast<std::int32_t>(error);
    return WriteAll(&status, sizeof status);
}

// With size 0 only the length is written, and that is the mark that closes an answer.
bool Piece(const void* data, std::size_t size) {
    const auto length = static_cast<std::uint32_t>(size);
    return WriteAll(&length, sizeof length) && (size == 0 || WriteAll(data, size));
}

// The status 0 has already gone out by now, so the failure takes the place of a piece's length.
// The child stays usable afterwards.
bool Failed() {
    return WriteAll(&kFailed, sizeof kFailed);
}

// Copies what `fd` gives, as pieces, up to `limit` bytes (and one more, so that a file that grew shows).
bool Stream(int fd, std::span<char> buffer, bool folder, std::uint64_t limit) {
    std::uint64_t sent = 0;
    for (;;) {
        // With a limit of 100000 and the 65536-byte buffer, the reads ask for 65536, then 34465
        // bytes, 100001 in all, then 0, which ends the answer. A folder has no limit.
        const std::size_t want = folder ? buffer.size()
                                        : static_cast<std::size_t>(std::min<std::uint64_t>(
                                              buffer.size(), limit + 1 - std::min(sent, limit + 1)));
        if (want == 0) {
            return Piece(nullptr, 0);
        }
        // The raw call, since opendir and readdir may allocate memory. The parent receives the
        // kernel's directory records unparsed.
        const ssize_t got = folder ? syscall(SYS_getdents64, fd, buffer.data(), buffer.size())
                                   : read(fd, buffer.data(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failed();
        }
        if (got == 0) {
            return Piece(nullptr, 0);
        }
        if (!Piece(buffer.data(), static_cast<std::size_t>(got))) {
            return false;
        }
        sent += static_cast<std::uint64_t>(got);
    }
}

bool Answer(const Request& request, std::span<char> buffer) {
    const char* const path = request.path.data();
    switch (request.call) {
    case Call::Stat:
    case Call::LinkStat: {
        struct stat info {};
        const int result = request.call == Call::Stat ? stat(path, &info) : lstat(path, &info);
        if (result != 0) {
            return Status(errno);
        }
        return Status(0) && Piece(&info, sizeof info) && Piece(nullptr, 0);
    }
    case Call::ReadLink: {
        const ssize_t length = readlink(path, buffer.data(), buffer.size());
        if (length < 0) {
            return Status(errno);
        }
        return Status(0) && Piece(buffer.data(), static_cast<std::size_t>(length)) && Piece(nullptr, 0);
    }
    case Call::List:
    case Call::Read: {
        const bool folder = request.call == Call::List;
        // O_NONBLOCK keeps the open of a pipe without a writer from waiting, and O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        const int fd = open(path, folder ? O_RDONLY | O_DIRECTORY | O_CLOEXEC
                                         : O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            return Status(errno);
        }
        struct stat info {};
        int error = 0;
        // Checked on the open descriptor, so that the file judged is the file read, even if the
        // name is replaced meanwhile.
        if (!folder && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            error = EINVAL;
        } else if (!folder && static_cast<std::uint64_t>(info.st_size) > request.maxBytes) {
            error = EFBIG;
        }
        const bool sent =
            error != 0 ? Status(error) : Status(0) && Stream(fd, buffer, folder, request.maxBytes);
        close(fd);
        return sent;
    }
    }
    return Status(EINVAL);
}

[[noreturn]] void Serve(Request& request, std::span<char> buffer) {
    while (ReadAll(&request, sizeof request)) {
        request.path.back() = '\0';
        if (!Answer(request, buffer)) {
            break;
        }
    }
    _exit(0);
}

} // namespace

Runner::~Runner() {
    // Only a child between answers may be waited for without a limit; one still writing an answer
    // could be stuck on storage or on a full pipe.
    if (child_ > 0 && !inAnswer_) {
        // An idle child ends when its requests end.
        requests_.Close();
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    Kill();
    Reap();
}

void Runner::Reap() {
    // waitpid gives 0 while the child still runs, which keeps it in the list for a later try; a
    // reaped child and an error both drop it.
    std::erase_if(killed_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void Runner::Kill() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        // A child in a call that does not answer ends when the call gives up; reaped later.
        killed_.push_back(child_);
        child_ = -1;
    }
    requests_.Close();
    replies_.Close();
    leftInPiece_ = 0;
    inAnswer_ = false;
}

bool Runner::Start() {
    Reap();
    std::array<int, 2> requests{};
    std::array<int, 2> replies{};
    if (pipe2(requests.data(), O_CLOEXEC) != 0) {
        return false;
    }
    // The parent's copies of the child's ends must not outlive this function: while one of the
    // reply pipe's is open, the child's death would not show as the end of the replies.
    wine::FileDescriptor requestsRead(requests[0]);
    requests_.Reset(requests[1]);
    if (pipe2(replies.data(), O_CLOEXEC) != 0) {
        requests_.Close();
        return false;
    }
    replies_.Reset(replies[0]);
    wine::FileDescriptor repliesWrite(replies[1]);
    // Made before the fork: the child may not allocate.
    Request request;
    std::vector<char> buffer(std::max<std::size_t>(kPiece, PATH_MAX));
    const pid_t child = fork();
    if (child == 0) {
        // Every descriptor but the two pipes' ends goes, so that a child left hanging holds no window
        // connection or output pipe open.
        const int in = fcntl(requestsRead.Get(), F_DUPFD, 10);
        const int out = fcntl(repliesWrite.Get(), F_DUPFD, 10);
        if (in < 0 || out < 0 || dup2(in, kRequestsFd) < 0 || dup2(out, kRepliesFd) < 0) {
            _exit(1);
        }
        // This also drops the inherited write end of the request pipe. With it open, the child
        // would never see its requests end, and the destructor would wait for ever.
        syscall(SYS_close_range, 5U, ~0U, 0U);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3 && null >= 0; ++fd) {
            dup2(null, fd);
        }
        Serve(request, buffer);
    }
    if (child < 0) {
        requests_.Close();
        replies_.Close();
        return false;
    }
    child_ = child;
    return true;
}

// Fills `into` completely or fails, with `until` bounding all the bytes together. Each failure
// kills the child, because a half-read answer leaves the pipe out of step.
bool Runner::Receive(void* into, std::size_t size, SearchClock::time_point until) {
    auto* bytes = static_cast<char*>(into);
    pollfd ready{replies_.Get(), POLLIN, 0};
    while (size > 0) {
        // Rounded up, so that 0.4 ms left waits 1 ms rather than giving up early. Past the limit
        // the wait is 0, and bytes that have already arrived are still read.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SearchClock::now()).count();
        const int got = poll(&ready, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Set here but not when the child has died, which tells the two failures apart.
            cut_ = true;
            Kill();
            return false;
        }
        const ssize_t count = read(replies_.Get(), bytes, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // The child is gone: killed from outside, or out of memory.
            Kill();
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Returns 0 when pieces follow, an errno value when the child's call failed, and nullopt when no
// answer came.
std::optional<int> Runner::Begin(Call call, const std::string& path, SearchClock::time_point until,
                                 std::uint64_t maxBytes) {
    cut_ = false;
    ++answers_;
    if (inAnswer_) {
        // The last answer was not read to its end; what is left of it would be taken for this one's.
        Kill();
    }
    // PATH_MAX counts the closing NUL, so a path of 4095 bytes still fits and one of 4096 is
    // refused before a child is started.
    if (path.size() >= PATH_MAX || (child_ <= 0 && !Start())) {
        return std::nullopt;
    }
    Request request;
    request.call = call;
    request.maxBytes = maxBytes;
    std::memcpy(request.path.data(), path.c_str(), path.size() + 1);
    const auto* bytes = reinterpret_cast<const char*>(&request);
    for (std::size_t sent = 0; sent < sizeof request;) {
        // The child reads every request whole before it answers, so this never waits on storage.
        const ssize_t written = write(requests_.Get(), bytes + sent, sizeof request - sent);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Kill();
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(written);
    }
    std::int32_t status = 0;
    if (!Receive(&status, sizeof status, until)) {
        return std::nullopt;
    }
    inAnswer_ = status == 0;
    leftInPiece_ = 0;
    return status;
}

// Returns the number of bytes put in `buffer`, 0 at the end, or nullopt for a failed read, a dead
// child or a passed limit. `buffer` must not be empty, since its 0 would look like the end.
std::optional<std::size_t> Runner::Next(std::span<char> buffer, SearchClock::time_point until) {
    cut_ = false;
    if (!inAnswer_) {
        return std::size_t{0};
    }
    if (leftInPiece_ == 0) {
        std::uint32_t length = 0;
        if (!Receive(&length, sizeof length, until)) {
            return std::nullopt;
        }
        if (length == 0 || length == kFailed) {
            inAnswer_ = false;
            return length == 0 ? std::optional<std::size_t>(0) : std::nullopt;
        }
        leftInPiece_ = length;
    }
    // A piece may be larger than the buffer: one of 65536 bytes read through 4096 takes 16 calls,
    // and only the first reads a length.
    const std::size_t want = std::min<std::size_t>(buffer.size(), leftInPiece_);
    if (!Receive(buffer.data(), want, until)) {
        return std::nullopt;
    }
    leftInPiece_ -= static_cast<std::uint32_t>(want);
    return want;
}

} // namespace platform::places
