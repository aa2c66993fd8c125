#pragma once
// `zelmorin design ...`: a design, its quantisation and analysis from the command line, with
// the report on standard output or in a file. Nothing of the interactive program runs.
// `zelmorin analyse` and `explore` write the same way.
#include <optional>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "platform/picture.h"
#include "platform/whole_file.h"

namespace zel {

struct HeadlessDesign;

// The files a run writes, every one checked before the analysis runs. Without --output the
// report goes to standard output; the picture is --graph's, or explore's --map.
struct Outputs {
    std::optional<FileReplacement> report;
    std::optional<FileReplacement> graph;
};
// Throws ProgramError: Refused for one file named twice, a run-time error for one that
// cannot be written.
void openOutputs(Outputs& outputs, const DesignOptions& options);
// All files or none: the report on standard output is written once every file is prepared
// (complete in its temporary file), before any takes its place, so that a failed standard
// output leaves no file behind.
void deliver(Outputs& outputs, const std::string& text, const std::optional<Picture>& graph);

// A cascade read from a file whose first section is unstable as given: a note on stderr with
// the likely reason, the analysis going on.
void noteUnstableFirstSection(HeadlessCommand command, const DesignOptions& options,
                              const HeadlessDesign& design);

// The arguments after "design" (or "analyse"); returns 0 when done. Throws ProgramError:
// Failed when the root finder fails, Refused for an option or value, a run-time error when a
// file cannot be written.
int runDesignCommand(const std::vector<std::string>& arguments,
                     HeadlessCommand command = HeadlessCommand::Design);

}  // namespace zel
