#pragma once

#include "wine_registry_file.h"

#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Every lookup asks afresh, and the window's creation alone asks for the System folder three times, each
// time in every prefix's registry files. What a file answered is used again, within this run only, while the
// file is provably the one it was read from.
namespace platform::wine {

// What tells a file's content apart without reading it: any change of it moves at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const;
};

FileIdentity IdentityOf(const struct stat& info);

class RegistryAnswers {
public:
    // How long before the read a file must have been last changed for its answers to be kept: a change
    // within the timestamps' granularity (or a server's clock apart) could otherwise leave them equal.
    static constexpr std::time_t kSettledSeconds = 1;

    // The answer recorded for `valueName` of `keyPath` in the file at `path` while it had `identity`;
    // nullptr when there is none or the file is not that one any more.
    const std::optional<RegValue>* Find(const std::string& path, const FileIdentity& identity,
                                        std::string_view keyPath, std::string_view valueName);

    // Records an answer read from the file with `identity`, when its last change lies kSettledSeconds
    // before `readStarted`; a file changed more recently is read again next time.
    void Remember(const std::string& path, const FileIdentity& identity, std::string_view keyPath,
                  std::string_view valueName, const std::optional<RegValue>& answer,
                  const timespec& readStarted);

    // A lookup the program makes in every file named `fileName` beside the one it reads the file for: a
    // pass over the file answers it too, so that a file is read once.
    struct Lookup {
        std::string keyPath;
        std::string valueName;
    };
    void Expect(const std::string& fileName, Lookup lookup);
    const std::vector<Lookup>& Expected(const std::string& fileName) const;

    // How many lookups were answered from memory.
    std::size_t Hits() const { return hits_; }

    // The answers of this process: one user-interface thread asks, so there is nobody to share them with.
    static RegistryAnswers& OfProcess();

private:
    struct Entry {
        FileIdentity identity;
        std::optional<RegValue> answer;
    };
    static std::string KeyOf(const std::string& path, std::string_view keyPath, std::string_view valueName);

    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::vector<Lookup>, std::less<>> expected_;
    std::size_t hits_ = 0;
};

} // namespace platform::wine
