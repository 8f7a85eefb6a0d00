#include "storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform::places {

namespace {

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

struct Storage::Parts {
    std::string systemDrive; // "C:"
};

Storage::Storage() : parts_(std::make_unique<Parts>()) {
    std::string drive(MAX_PATH, '\0');
    const DWORD length =
        GetEnvironmentVariableA("SystemDrive", drive.data(), static_cast<DWORD>(drive.size()));
    parts_->systemDrive =
        length == 2 && drive[1] == ':' ? std::string{Upper(drive[0]), ':'} : std::string("C:");
}

Storage::~Storage() = default;

std::string Storage::RootOf(const std::string& path, PlaceWatch::State& /*watch*/) {
    // \\server\share\...: a network share, whatever letter it may also have.
    if (path.size() > 2 && IsSlash(path[0]) && IsSlash(path[1])) {
        std::size_t end = 2;
        for (int part = 0; part < 2 && end != std::string::npos; ++part) {
            end = path.find_first_of("\\/", end + (part == 0 ? 0 : 1));
        }
        return path.substr(0, end);
    }
    // Another drive may be mapped to a share or be a disk that sleeps; the system's answers.
    if (path.size() >= 2 && path[1] == ':' && Upper(path[0]) != parts_->systemDrive[0]) {
        return std::string{Upper(path[0]), ':'};
    }
    return {};
}

bool Storage::AnswersBy(const std::string& path, SearchClock::time_point until) {
    struct Answer {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    try {
        // Detached: a call that never returns keeps its thread, which the end of the process ends.
        std::thread([answer, path] {
            GetFileAttributesA(path.c_str());
            const std::lock_guard hold(answer->lock);
            answer->done = true;
            answer->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return true; // touched here then, as without a watch
    }
    std::unique_lock hold(answer->lock);
    return answer->ended.wait_until(hold, until, [&] { return answer->done; });
}

} // namespace platform::places
