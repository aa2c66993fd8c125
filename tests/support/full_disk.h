#pragma once
// A file system with no room left, for the tests of a full disk: a tiny tmpfs mounted over a
// directory of the test's own, in a child process with a mount namespace of its own, so that
// nothing of the machine sees it and it goes when the child ends.
#include <functional>
#include <optional>
#include <string>

namespace zel {

// In a child process: mounts a tmpfs of a few pages over `directory` and works in it, runs
// `arrange` (which creates the files the test starts from), fills what is left with a file named
// "filler", runs `observe` and unmounts. Returns what `observe` said, or nothing when no file
// system can be mounted here (not root, no mount namespaces): the test then skips.
std::optional<std::string> observeOnFullDisk(const std::string& directory,
                                             const std::function<void()>& arrange,
                                             const std::function<std::string()>& observe);

// The name of the filler file, which every listing of the full directory shows.
inline constexpr const char* kFillerFile = "filler";

}  // namespace zel
