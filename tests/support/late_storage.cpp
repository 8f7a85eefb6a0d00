/*
 * Runs a Python FUSE daemon as a child process to show a backing folder at a mount point, and
 * takes everything down again. The constructor only makes the folders, so the backing folder can
 * be filled before Mount forks the daemon and waits until the kernel lists the mount. The daemon's
 * process id and the mounted flag record how far Mount came, and the destructor undoes just that:
 * daemon first, then the mount, then the folders.
 */
#include "late_storage.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The mount table writes a space in a mount point as \040.
bool Mounted(const fs::path& point) {
    std::string escaped;
    for (const char c : point.string()) {
        escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    }
    // Reading the kernel's table never touches the mount itself, where a call could sleep as long
    // as the storage does.
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        // The fifth field of a mountinfo line is the mount point, so reading stops there.
        for (int i = 0; i < 5 && fields >> field; ++i) {
        }
        if (field == escaped) {
            return true;
        }
    }
    return false;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

LateStorage::LateStorage(Mode mode, double seconds, fs::path at) : mode_(mode), seconds_(seconds) {
    std::string pattern = (fs::temp_directory_path() / "korbo-late-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX, so `pattern` holds the folder's path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    folder_ = pattern;
    backing_ = folder_ / "backing";
    // With a space, which the mount table escapes.
    const bool ownFolder = at.empty();
    mount_ = ownFolder ? folder_ / "nas share" : std::move(at);
    fs::create_directories(backing_);
    if (ownFolder) {
        fs::create_directories(mount_);
    }
}

LateStorage::~LateStorage() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (daemon_ > 0) {
        kill(daemon_, SIGKILL);
        waitpid(daemon_, nullptr, 0);
    }
    if (mounted_ && umount2(mount_.c_str(), MNT_DETACH) != 0) {
        // Not root: the helper that mounted it for us unmounts it too.
        const std::string command = "fusermount -u -z '" + mount_.string() + "' 2>/dev/null";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    std::error_code ec;
    // Comes after the unmount, as the default mount point lies inside this folder. The error code
    // keeps the destructor from throwing.
    fs::remove_all(folder_, ec);
}

bool LateStorage::Mount(std::string& whyNot) {
    if (const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC); fd >= 0) {
        close(fd);
    } else {
        whyNot = std::string("FUSE cannot mount here: /dev/fuse: ") + std::strerror(errno);
        return false;
    }
    const fs::path log = folder_ / "daemon.log";
    const std::string mode = mode_ == Mode::Hang ? "hang" : mode_ == Mode::Wake ? "wake" : "stall";
    const std::string seconds = std::to_string(seconds_);
    daemon_ = fork();
    if (daemon_ == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The copies made by dup2 lack the close-on-exec flag, so the daemon's output still
        // reaches the log.
        dup2(out, 1);
        dup2(out, 2);
        execl("/usr/bin/python3", "python3", KORBO_LATE_STORAGE_FS, mount_.c_str(), backing_.c_str(),
              mode.c_str(), seconds.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers inherited from the test
        // program.
        _exit(127);
    }
    if (daemon_ < 0) {
        throw std::runtime_error("cannot start the FUSE daemon");
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Mounted(mount_)) {
        int status = 0;
        if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
            // The child has been reaped and its id may be reused, so the destructor must not
            // signal it.
            daemon_ = -1;
            const std::string said = Contents(log);
            // A container without the right to mount: FUSE cannot mount here at all.
            if (said.find("Operation not permitted") != std::string::npos) {
                whyNot = "FUSE cannot mount here: " + said;
                return false;
            }
            throw std::runtime_error("the FUSE daemon ended without mounting: " + said);
        }
        if (std::chrono::steady_clock::now() > until) {
            // `daemon_` keeps its id here, so the destructor still ends the daemon.
            throw std::runtime_error("the FUSE daemon did not mount within 10 s: " + Contents(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mounted_ = true;
    return true;
}

} // namespace test_support
