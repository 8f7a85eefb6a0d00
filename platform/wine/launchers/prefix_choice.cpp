/*
 * Settles on one Wine prefix and tells how it was found. A prefix set in the environment ends the
 * matter without a search; otherwise the candidates' registries are asked one by one through the
 * caller's callback.
 */
#include "prefix_choice.h"

namespace platform::wine {

PrefixChoice ChoosePrefix(const HomeEnvironment& env,
                          const std::function<bool(const std::string&)>& holdsValue) {
    PrefixChoice choice;
    if (!env.winePrefix.empty()) {
        choice.prefix = WinePrefixOf(env);
        choice.namedByWinePrefix = true;
        choice.holdsValue = holdsValue(choice.prefix);
        return choice;
    }
    choice.search = FindPrefixCandidates(env);
    // NewestFirst sorts a copy, so choice.search keeps the order found.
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

std::string WinePrefixOf(const HomeEnvironment& env) {
    std::string prefix = env.winePrefix;
    // Stops at one character so that the root stays a path: "/a//" becomes "/a", "//" becomes "/".
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.pop_back();
    }
    return prefix;
}

} // namespace platform::wine
