// The launchers' table and what is made of it: the list that the build and the documents read holds the same
// launchers in the same order, each file it names says at its top where the launcher keeps prefixes, the
// README names each one for players, and launchers that record games are asked for them one after another.
#include "game_search/launcher.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// launchers.txt's rows: the name and the file.
std::vector<std::pair<std::string, std::string>> Listed() {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(Contents(KORBO_LAUNCHERS_DIR "/launchers.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const std::size_t space = line.find(' ');
        rows.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return rows;
}

TEST(LauncherTable, TheListForTheBuildAndTheDocumentsIsTheTable) {
    std::vector<std::string> table;
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        table.emplace_back(launcher->name);
    }
    std::vector<std::string> listed;
    for (const auto& [name, file] : Listed()) {
        listed.push_back(name);
        EXPECT_TRUE(Contents(KORBO_LAUNCHERS_DIR "/" + file).starts_with("// " + name)) << file;
    }
    EXPECT_EQ(listed, table);
}

TEST(LauncherTable, TheReadmeNamesEveryLauncherForPlayers) {
    const std::string readme = Contents(KORBO_README);
    const std::size_t sentence = readme.find("where the game runs under Wine (");
    ASSERT_NE(sentence, std::string::npos);
    const std::string named = readme.substr(sentence, readme.find(')', sentence) - sentence);
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        EXPECT_NE(named.find(launcher->name), std::string::npos) << launcher->name;
    }
}

TEST(LauncherTable, LaunchersThatRecordGamesAreAskedOneAfterAnother) {
    std::set<int> orders;
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        if (launcher->RecordsGames()) {
            EXPECT_TRUE(orders.insert(launcher->recordsOrder).second) << launcher->name;
        }
    }
    const std::vector<const game_search::Launcher*> recording = game_search::RecordingLaunchers();
    EXPECT_EQ(recording.size(), orders.size());
    EXPECT_TRUE(std::is_sorted(recording.begin(), recording.end(), [](const auto* a, const auto* b) {
        return a->recordsOrder < b->recordsOrder;
    }));
}

} // namespace
