#pragma once
// The one catalogue of what a refused or failed design says, in both forms it is shown in: the
// lines of a box on the screens and the one line of a headless command. Kept side by side, so a
// change of wording reaches the screens and the commands alike.
#include <string>
#include <string_view>
#include <vector>

#include "design/root_finder.h"
#include "design/validation.h"

namespace zel {

// Which of the specification's values a refusal concerns; a command names them by the options
// (or the report fields) they were given in.
enum class RefusedValues { SampleRate, Edges, Levels, Requirements };

struct RefusalText {
    std::vector<std::string> boxLines;  // two or three lines of at most 45 characters
    RefusedValues concerns;
    // The command's line, after the names of the values concerned; for edges out of order
    // the command follows it with the edges in the order they must stand in (kindRules).
    std::string sentence;
};

RefusalText refusalText(const DesignRefusal& refusal);

// The option names of each value concerned, in the order a command lists them.
std::vector<std::string_view> refusedOptions(RefusedValues concerns);

struct RootFinderText {
    std::string boxLine1, boxLine2;  // the two lines of the root finder's box
    std::string sentence;            // the command's line
};

RootFinderText rootFinderText(RootFinderFailure::Reason reason);

}  // namespace zel
