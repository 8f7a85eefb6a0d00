/*
 * Keeps the results of registry lookups in memory and hands one back only while the file's
 * identity equals the one stored with it. A caller asks Find first and, on nullptr, reads the file
 * and gives the result to Remember, with the identity and the time the read began. Expect and
 * Expected keep a separate list per file name, which neither of those two consults.
 */
#include "registry_answers.h"

namespace platform::wine {

namespace {

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether `time` lies at least `seconds` before `than`.
bool OlderBy(const timespec& time, const timespec& than, std::time_t seconds) {
    // With `than` at 100.5 s and `seconds` 1 the limit is 99: 99.4 s passes, 99.6 s does not.
    const std::time_t limit = than.tv_sec - seconds;
    return time.tv_sec < limit || (time.tv_sec == limit && time.tv_nsec < than.tv_nsec);
}

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           Same(modified, other.modified) && Same(changed, other.changed);
}

FileIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::string RegistryAnswers::KeyOf(const std::string& path, std::string_view keyPath,
                                   std::string_view valueName) {
    // NUL ends a path, so it cannot stand inside one of the three.
    std::string key;
    key.reserve(path.size() + keyPath.size() + valueName.size() + 2);
    key.append(path).append(1, '\0').append(keyPath).append(1, '\0').append(valueName);
    return key;
}

const std::optional<RegValue>* RegistryAnswers::Find(const std::string& path, const FileIdentity& identity,
                                                     std::string_view keyPath, std::string_view valueName) {
    const auto found = entries_.find(KeyOf(path, keyPath, valueName));
    // An entry with another identity stays until Remember replaces or erases it.
    if (found == entries_.end() || !(found->second.identity == identity)) {
        return nullptr;
    }
    ++hits_;
    // Points into the map, so it holds until Remember erases or overwrites this entry. An empty
    // optional here is also an answer, unlike nullptr.
    return &found->second.answer;
}

void RegistryAnswers::Remember(const std::string& path, const FileIdentity& identity,
                               std::string_view keyPath, std::string_view valueName,
                               const std::optional<RegValue>& answer, const timespec& readStarted) {
    std::string key = KeyOf(path, keyPath, valueName);
    if (!OlderBy(identity.changed, readStarted, kSettledSeconds) ||
        !OlderBy(identity.modified, readStarted, kSettledSeconds)) {
        // Drops an earlier answer too, so none outlives a read that could not be kept.
        entries_.erase(key);
        return;
    }
    entries_.insert_or_assign(std::move(key), Entry{identity, answer});
}

void RegistryAnswers::Expect(const std::string& fileName, Lookup lookup) {
    std::vector<Lookup>& lookups = expected_[fileName];
    // Duplicates are matched exactly, including case.
    for (const Lookup& known : lookups) {
        if (known.keyPath == lookup.keyPath && known.valueName == lookup.valueName) {
            return;
        }
    }
    lookups.push_back(std::move(lookup));
}

const std::vector<RegistryAnswers::Lookup>& RegistryAnswers::Expected(const std::string& fileName) const {
    // Static, so the returned reference outlives the call.
    static const std::vector<Lookup> none;
    const auto found = expected_.find(fileName);
    return found == expected_.end() ? none : found->second;
}

RegistryAnswers& RegistryAnswers::OfProcess() {
    static RegistryAnswers answers;
    return answers;
}

} // namespace platform::wine
