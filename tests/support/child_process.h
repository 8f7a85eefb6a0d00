#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>

// Runs an operation in a forked child, so that a fault can be injected into that process alone (a file size
// limit, dropped privileges) and a crash shows up as an outcome instead of ending the test program.
namespace faults {

// How an operation ended: it returned a text, threw a platform error, could not be tried, or crashed.
struct Outcome {
    enum class Kind { Returned, Threw, Skipped, Crashed };

    Kind kind = Kind::Crashed;
    // for Threw: EFOpenError, EFCreateError, EWriteError, EEncodingError, ERegistryException
    std::string errorClass;
    std::string text; // the returned text, the error's message, or why it was skipped or crashed

    static Outcome Returned(std::string text) { return {Kind::Returned, {}, std::move(text)}; }
    static Outcome Threw(std::string errorClass, std::string message) {
        return {Kind::Threw, std::move(errorClass), std::move(message)};
    }

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out);

struct ChildSetup {
    // Run as an ordinary user even when the tests run as root, who would pass every permission check: the
    // child hands `tree` to the user nobody and becomes nobody. Not needed (and not done) when not root.
    std::optional<std::filesystem::path> unprivilegedOwnerOf;
    // RLIMIT_FSIZE for the child, with SIGXFSZ ignored, so that writing past it fails like a full disk.
    std::optional<rlim_t> fileSizeLimit;
};

// Runs `operation` in a child process set up as asked and reports how it ended. Skipped carries the reason
// when the set-up is impossible here (no user nobody, setuid refused, the folder unreachable for nobody).
Outcome RunInChild(const std::function<std::string()>& operation, const ChildSetup& setup = {});

// Every entry below `folder`: relative path -> kind, permission bits, and a file's bytes or a link's target.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::filesystem::path& folder);

// The entries added, removed or changed between two snapshots, by name; "" when they are the same.
std::string Changes(const Snapshot& before, const Snapshot& after);

} // namespace faults
