#pragma once

#include "prefix_candidates.h"

#include <functional>
#include <string>

// Which Wine prefix the registry is read from when there is no Windows registry.
namespace platform::wine {

struct PrefixChoice {
    std::string prefix;                 // the prefix chosen; "" when none holds the value
    Launcher launcher = Launcher::Wine; // the launcher that named it
    bool namedByWinePrefix = false;     // $WINEPREFIX named it (then it is chosen even without the value)
    bool holdsValue = false;            // its registry holds the value looked for
    PrefixSearch search;                // where the search looked (nothing when $WINEPREFIX named the prefix)
    std::string value;                  // the string the read returned from it (see RememberPrefixValue)
};

// $WINEPREFIX when it is not empty, whether or not it holds the value. Otherwise, of the prefixes that
// FindPrefixCandidates gives, the one whose system.reg was written last among those for which `holdsValue` is
// true (ties in the order found); they are asked newest first, and no more are asked after the first yes.
PrefixChoice ChoosePrefix(const HomeEnvironment& env,
                          const std::function<bool(const std::string&)>& holdsValue);

// The choice the last registry read made; file paths map through its prefix, so that the System folder's
// files come from the prefix its path was read in. Chosen afresh by every read.
const PrefixChoice& LastPrefixChoice();
void RememberPrefixChoice(PrefixChoice choice);
void RememberPrefixValue(std::string value);

} // namespace platform::wine
