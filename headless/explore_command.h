#pragma once
// `zelmorin explore ...`: the cheapest word lengths that keep a cascade within its mask.
#include <string>
#include <vector>

namespace zel {

// The arguments after "explore"; returns 0 when done (whether or not a combination holds).
// Throws ProgramError: Failed when the root finder fails, Refused for an option, file or sweep,
// a run-time error when a file cannot be written.
int runExploreCommand(const std::vector<std::string>& arguments);

}  // namespace zel
