// Bottles: one prefix per bottle in $XDG_DATA_HOME/bottles/bottles/<name> (the Flatpak under
// ~/.var/app/com.usebottles.bottles/data/bottles), and in the folder data.yml's custom_bottles_path names.
// Each bottle's bottle.yml records its Name and the programs added to it (External_Programs, each a path).
#include "launcher_search.h"
#include "yaml_text.h"

namespace game_search::launchers {

namespace {

// A bottle's bottle.yml: its Name, and the folder of each External_Programs entry's path, with the
// program's name.
struct Bottle {
    std::string name;
    std::vector<RecordedGame> programs;
};
Bottle ReadBottle(std::string_view yaml);

std::vector<RecordedGame> BottlePrograms(std::string_view yaml) {
    return ReadBottle(yaml).programs;
}

constexpr RecordReader kReaders[] = {{"bottle.yml", BottlePrograms}};

class BottlesSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;
    void AddRecords(std::vector<LauncherRecord>& records) override;

private:
    std::vector<std::string> bottles_; // each bottle holding a system.reg
};

} // namespace

extern const Launcher kBottles{"Bottles", StartOf<BottlesSearch>, RecordsAsked{3, kReaders}};

void BottlesSearch::FindPrefixes(PrefixCollector& found) {
    for (const std::string& bottles :
         {DataHome(Env()) + "/bottles", Env().home + "/.var/app/com.usebottles.bottles/data/bottles"}) {
        found.OfferEach(bottles + "/bottles", kBottles, &bottles_);
        const std::optional<std::string> data = ReadConfigFile(Watch(), bottles + "/data.yml");
        const std::string custom =
            ExpandHome(data ? YamlScalar(YamlMap(*data), "custom_bottles_path") : std::string(), Env().home);
        if (!custom.empty() && IsFolder(Watch(), custom)) {
            found.OfferEach(custom, kBottles, &bottles_);
        }
    }
}

void BottlesSearch::AddRecords(std::vector<LauncherRecord>& records) {
    for (const std::string& bottle : bottles_) {
        const std::optional<std::string> text = ReadConfigFile(Watch(), bottle + "/bottle.yml");
        if (!text) {
            continue;
        }
        Bottle read = ReadBottle(*text);
        for (RecordedGame& program : read.programs) {
            records.push_back({&kBottles, RecordForm::Named,
                               read.name.empty() ? bottle.substr(bottle.rfind('/') + 1) : read.name,
                               std::move(program.folder), bottle});
        }
    }
}

namespace {

Bottle ReadBottle(std::string_view yaml) {
    Bottle read;
    try {
        const YAML::Node bottle = YAML::Load(std::string(yaml));
        read.name = YamlScalar(bottle, "Name");
        const YAML::Node listed = YamlAt(bottle, "External_Programs");
        if (!listed.IsMap()) {
            return read;
        }
        for (const auto& entry : listed) {
            if (std::string folder = FolderOf(YamlScalar(entry.second, "path")); !folder.empty()) {
                read.programs.push_back({YamlScalar(entry.second, "name"), std::move(folder)});
            }
        }
    } catch (const YAML::Exception&) {
        // What was read before the fault stands; the rest of the file is not a record.
    }
    return read;
}

} // namespace

} // namespace game_search::launchers
