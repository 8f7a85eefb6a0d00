/*
 * Runs an operation in a forked child, so that lost privileges, a file size limit or a crash do
 * not touch the test process, and compares folder trees before and after. The child applies the
 * setup, runs the operation, turns its result or exception into an Outcome and sends that through
 * a pipe as bytes. The parent reads to the end of the pipe, waits for the child and decodes the
 * report; a child that died or sent no complete report counts as crashed. Setup that cannot be
 * done gives a skipped outcome instead of a failure. Snapshots map relative paths to descriptions,
 * which are compared as plain strings.
 */
#include "child_process.h"

#include "platform/errors.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor, with -1 for none. Copying is forbidden because two owners would close the
// same number twice.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    void Reset() {
        if (fd_ >= 0) {
            close(fd_);
        }
        // Forgetting the number keeps the destructor from closing it again, when it may already
        // belong to another open file.
        fd_ = -1;
    }

private:
    int fd_;
};

// Call it straight after the failed call, before anything else can change errno.
std::string Errno(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

Outcome Skipped(std::string reason) {
    return {Outcome::Kind::Skipped, {}, std::move(reason)};
}

// Gives `tree` to nobody and becomes nobody for good; the reason when that cannot be done.
std::optional<std::string> BecomeNobody(const fs::path& tree) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return "there is no user nobody to drop root privileges to";
    }
    // Copied at once, since getpwnam returns storage that a later lookup may overwrite.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    std::error_code ec;
    // Needs root, so the tree is handed over before the privileges go. lchown changes a link
    // itself, not the file it points to, which may lie outside the tree.
    if (lchown(tree.c_str(), uid, gid) != 0) {
        return Errno("lchown");
    }
    for (auto it = fs::recursive_directory_iterator(tree, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (lchown(it->path().c_str(), uid, gid) != 0) {
            return Errno("lchown");
        }
    }
    if (ec) {
        return "cannot hand the test folder to nobody: " + ec.message();
    }
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
        return "cannot drop root privileges: " + Errno("setuid");
    }
    // Getting root back must fail too; otherwise a test of missing permissions would prove
    // nothing.
    if (getuid() == 0 || geteuid() == 0 || setuid(0) == 0) {
        return "root privileges are still there after setuid";
    }
    // Owning the tree is not enough: nobody also needs to pass through the folders above it.
    if (access(tree.c_str(), R_OK | X_OK) != 0) {
        return "nobody cannot reach " + tree.string() + " (" + Errno("access") +
               "): set TMPDIR to a folder "
               "everyone can enter";
    }
    return std::nullopt;
}

Outcome RunHere(const std::function<std::string()>& operation, const ChildSetup& setup) {
    // A process that is not root is already unprivileged and keeps the tree as it is.
    if (setup.unprivilegedOwnerOf && geteuid() == 0) {
        if (std::optional<std::string> reason = BecomeNobody(*setup.unprivilegedOwnerOf)) {
            return Skipped(*reason);
        }
    }
    if (setup.fileSizeLimit) {
        const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
        // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail with
        // an error that the operation can report.
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return Skipped("cannot limit the file size: " + Errno("setrlimit"));
        }
    }
    // The handler for std::exception stays last, because placed earlier it would catch the classes
    // derived from it and their names would be lost.
    try {
        return Outcome::Returned(operation());
    } catch (const platform::EFOpenError& e) {
        return Outcome::Threw("EFOpenError", e.what());
    } catch (const platform::EFCreateError& e) {
        return Outcome::Threw("EFCreateError", e.what());
    } catch (const platform::EWriteError& e) {
        return Outcome::Threw("EWriteError", e.what());
    } catch (const platform::EEncodingError& e) {
        return Outcome::Threw("EEncodingError", e.what());
    } catch (const platform::ERegistryException& e) {
        return Outcome::Threw("ERegistryException", e.what());
    } catch (const std::exception& e) {
        return Outcome::Threw("std::exception", e.what());
    }
}

// The length goes in front in the machine's own byte order, as both ends are the same program. The
// text may therefore hold any bytes, including NUL and line breaks.
void AppendField(std::string& out, std::string_view field) {
    const auto size = static_cast<std::uint32_t>(field.size());
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += field;
}

// Takes a field off the front of the input. On false the input may already have lost its length,
// so the caller must give up.
bool TakeField(std::string_view& in, std::string& field) {
    std::uint32_t size = 0;
    if (in.size() < sizeof size) {
        return false;
    }
    std::memcpy(&size, in.data(), sizeof size);
    in.remove_prefix(sizeof size);
    if (in.size() < size) {
        return false;
    }
    field.assign(in.substr(0, size));
    in.remove_prefix(size);
    return true;
}

// One byte for the kind, then two fields: an empty class and the text "ok" make 1 + 4 + 0 + 4 + 2
// = 11 bytes.
std::string Encode(const Outcome& outcome) {
    std::string out(1, static_cast<char>(outcome.kind));
    AppendField(out, outcome.errorClass);
    AppendField(out, outcome.text);
    return out;
}

std::optional<Outcome> Decode(std::string_view in) {
    Outcome outcome;
    // Crashed has to stay the last kind, as a greater number is refused here.
    if (in.empty() || in[0] > static_cast<char>(Outcome::Kind::Crashed)) {
        return std::nullopt;
    }
    outcome.kind = static_cast<Outcome::Kind>(in[0]);
    in.remove_prefix(1);
    // Bytes left over are refused as well as missing ones, so a damaged report is not taken for an
    // outcome.
    if (!TakeField(in, outcome.errorClass) || !TakeField(in, outcome.text) || !in.empty()) {
        return std::nullopt;
    }
    return outcome;
}

// Writes all of `data`; the child has nothing else to do if that fails.
void WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // A pipe may accept just a part, so the rest is offered again; an interrupted call is
        // repeated.
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string ReadAll(int fd) {
    std::string data;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that no process holds the writing end any more. An error also ends the
        // reading with what has arrived, and Decode judges whether that is complete.
        if (got <= 0) {
            return data;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string Describe(const fs::path& entry) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link can be described too.
    const fs::file_status status = fs::symlink_status(entry, ec);
    std::ostringstream out;
    // The permissions are part of the description, so a change from 644 to 600 shows even if the
    // bytes stay the same.
    out << std::oct << static_cast<unsigned>(status.permissions()) << ' ';
    switch (status.type()) {
    case fs::file_type::symlink:
        out << "link -> " << fs::read_symlink(entry, ec).string();
        break;
    case fs::file_type::directory:
        out << "folder";
        break;
    case fs::file_type::regular: {
        std::ifstream in(entry, std::ios::binary);
        if (in) {
            out << "file "
                << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            // Only when not running as root: the size and time stand in for the bytes.
            struct stat info {};
            stat(entry.c_str(), &info);
            out << "unreadable file of " << info.st_size << " bytes, changed " << info.st_mtim.tv_sec << '.'
                << info.st_mtim.tv_nsec;
        }
        break;
    }
    default:
        out << "other";
    }
    return out.str();
}

} // namespace

void PrintTo(const Outcome& outcome, std::ostream* out) {
    // Indexed by the number of the kind, so the names must follow the order of the enumeration.
    static constexpr const char* kKinds[] = {"returned", "threw", "skipped", "crashed"};
    *out << kKinds[static_cast<int>(outcome.kind)];
    if (!outcome.errorClass.empty()) {
        *out << ' ' << outcome.errorClass;
    }
    *out << " \"" << outcome.text << '"';
}

Outcome RunInChild(const std::function<std::string()>& operation, const ChildSetup& setup) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return Skipped(Errno("pipe2"));
    }
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);
    const pid_t child = fork();
    if (child < 0) {
        return Skipped(Errno("fork"));
    }
    if (child == 0) {
        reader.Reset();
        WriteAll(writer.Get(), Encode(RunHere(operation, setup)));
        // No destructors, no exit handlers: the parent's fixtures belong to the parent.
        _exit(0);
    }
    // The parent's own writing end must be closed before reading; otherwise the pipe would never
    // end and ReadAll would wait for ever.
    writer.Reset();
    // Reading comes before waiting: a report larger than the pipe's buffer would block the child
    // in write while the parent waited for it to exit.
    const std::string report = ReadAll(reader.Get());
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return {Outcome::Kind::Crashed, {}, "killed by signal " + std::to_string(WTERMSIG(status))};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {Outcome::Kind::Crashed, {}, "ended with status " + std::to_string(WEXITSTATUS(status))};
    }
    if (std::optional<Outcome> outcome = Decode(report)) {
        return *outcome;
    }
    // Reached when the child exits with 0 without a complete report, for example because the
    // operation itself called exit.
    return {Outcome::Kind::Crashed, {}, "sent no outcome"};
}

// The folder itself is not listed, and linked folders are not entered. A folder that cannot be
// opened gives an empty snapshot.
Snapshot TakeSnapshot(const fs::path& folder) {
    Snapshot snapshot;
    std::error_code ec;
    for (auto it =
             fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Lexically: fs::relative resolves links, and a looping one would throw.
        snapshot[it->path().lexically_relative(folder).string()] = Describe(it->path());
    }
    return snapshot;
}

// Gives an empty string when nothing changed. A renamed file appears twice, as removed under its
// old name and added under the new one.
std::string Changes(const Snapshot& before, const Snapshot& after) {
    std::string changes;
    for (const auto& [name, was] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            changes += "removed " + name + "\n";
        } else if (now->second != was) {
            changes += "changed " + name + "\n";
        }
    }
    for (const auto& [name, is] : after) {
        if (!before.contains(name)) {
            changes += "added " + name + "\n";
        }
    }
    return changes;
}

} // namespace faults
