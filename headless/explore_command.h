#pragma once
// `zelmorin explore ...`: the cheapest word lengths that keep a cascade within its mask.
#include <string>
#include <vector>

namespace zel {

// The arguments after "explore"; returns the exit code: 0 done (whether or not a combination
// holds), 1 the root finder failed, 2 a refused option, file or sweep, a run-time error's
// code when a file cannot be written.
int runExploreCommand(const std::vector<std::string>& arguments);

}  // namespace zel
