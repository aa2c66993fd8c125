#pragma once
// `zelmorin simulate ...`: a cascade, designed or read from --sos and realised exactly as
// `analyse` realises it with the same options, run on the converter's samples of --input or
// --signal; the outputs and every overflow go to standard output or --output.
#include <string>
#include <vector>

namespace zel {

// The arguments after "simulate"; returns 0 when done (overflows are results, not failures).
// Throws ProgramError: Failed when the root finder fails, Refused for an option, a value, a
// sample or a cascade the arithmetic cannot realise, a run-time error when a file cannot be
// read or written.
int runSimulateCommand(const std::vector<std::string>& arguments);

}  // namespace zel
