#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace test_support {

// Storage that does not answer, or answers late: a FUSE mount (tests/faults/late_storage_fs.py, on Debian's
// python3-fusepy) showing a folder read-only, whose every call sleeps (Hang) or whose first call sleeps
// (Wake), or whose look-ups answer and whose every listing and read sleeps (Stall). Killing its daemon at
// the end fails every call still waiting, so nothing is left hanging.
class LateStorage {
public:
    enum class Mode { Hang, Wake, Stall };

    // Mounted on a folder of its own, or at `at` (a folder that exists by then, such as one in another
    // mount's backing: a storage inside another ends before it).
    LateStorage(Mode mode, double seconds, std::filesystem::path at = {});
    ~LateStorage();
    LateStorage(const LateStorage&) = delete;
    LateStorage& operator=(const LateStorage&) = delete;

    // What the mount shows, to be filled before Mount.
    const std::filesystem::path& Backing() const { return backing_; }
    const std::filesystem::path& Root() const { return mount_; }

    // Mounts it. False, with the reason, only where FUSE cannot mount at all (no /dev/fuse, no right to open
    // it, or no right to mount); any other failure throws.
    bool Mount(std::string& whyNot);

private:
    Mode mode_;
    double seconds_;
    std::filesystem::path folder_;
    std::filesystem::path backing_;
    std::filesystem::path mount_;
    pid_t daemon_ = -1;
    bool mounted_ = false;
};

} // namespace test_support
