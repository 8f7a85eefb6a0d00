#include "prefix_choice.h"

#include <utility>

namespace platform::wine {

namespace {

// One user-interface thread reads the registry and works on files; there is nobody to share this with.
PrefixChoice& Last() {
    static PrefixChoice last;
    return last;
}

} // namespace

PrefixChoice ChoosePrefix(const HomeEnvironment& env,
                          const std::function<bool(const std::string&)>& holdsValue) {
    PrefixChoice choice;
    if (!env.winePrefix.empty()) {
        choice.prefix = env.winePrefix;
        while (choice.prefix.size() > 1 && choice.prefix.back() == '/') {
            choice.prefix.pop_back();
        }
        choice.namedByWinePrefix = true;
        choice.holdsValue = holdsValue(choice.prefix);
        return choice;
    }
    choice.search = FindPrefixCandidates(env);
    for (const PrefixCandidate& candidate : NewestFirst(choice.search.candidates)) {
        if (holdsValue(candidate.path)) {
            choice.prefix = candidate.path;
            choice.launcher = candidate.launcher;
            choice.holdsValue = true;
            break;
        }
    }
    return choice;
}

const PrefixChoice& LastPrefixChoice() {
    return Last();
}

void RememberPrefixChoice(PrefixChoice choice) {
    Last() = std::move(choice);
}

void RememberPrefixValue(std::string value) {
    Last().value = std::move(value);
}

} // namespace platform::wine
