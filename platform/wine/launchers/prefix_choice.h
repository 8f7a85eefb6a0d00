#pragma once

#include "prefix_candidates.h"

#include <functional>
#include <string>

// Which Wine prefix a lone registry read (outside the search for the game) is answered from.
namespace platform::wine {

struct PrefixChoice {
    std::string prefix;                 // the prefix chosen; "" when none holds the value
    Launcher launcher = Launcher::Wine; // the launcher that named it
    bool namedByWinePrefix = false;     // $WINEPREFIX named it (then it is chosen even without the value)
    bool holdsValue = false;            // its registry holds the value looked for
    PrefixSearch search;                // where the search looked (nothing when $WINEPREFIX named the prefix)
};

// $WINEPREFIX when it is not empty, whether or not it holds the value. Otherwise, of the prefixes that
// FindPrefixCandidates gives, the one whose system.reg was written last among those for which `holdsValue` is
// true (ties in the order found); they are asked newest first, and no more are asked after the first yes.
PrefixChoice ChoosePrefix(const HomeEnvironment& env,
                          const std::function<bool(const std::string&)>& holdsValue);

// $WINEPREFIX without trailing slashes, or "" when it is unset or empty.
std::string WinePrefixOf(const HomeEnvironment& env);

} // namespace platform::wine
