#pragma once
// `zelmorin design ...`: a design, its quantisation and analysis from the command line, with
// the report on standard output or in a file. Nothing of the interactive program runs.
#include <string>
#include <vector>

#include "headless/design_options.h"

namespace zel {

// The arguments after "design"; returns the exit code: 0 done, 1 the root finder failed,
// 2 a refused option or value, a run-time error's code when a file cannot be written.
// `zelmorin analyse ...` runs the same way on a cascade read from a file.
int runDesignCommand(const std::vector<std::string>& arguments,
                     HeadlessCommand command = HeadlessCommand::Design);

}  // namespace zel
