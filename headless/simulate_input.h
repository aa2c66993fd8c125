#pragma once
// The converter's samples `zelmorin simulate` runs: a file of integers (--input) or the
// program's own test sine (--signal), checked against the converter and the sampling rate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "headless/design_options.h"
#include "model/design_state.h"

namespace zel {

// One integer per line, blank lines and '#' comments allowed, each |x| <= 2^(adcBits - 1), at
// most kMaxSimulatedSamples. Throws ProgramError (Refused) naming the file and the line:
// "--input: FILE:12: «70000» ...".
std::vector<std::int32_t> parseSampleText(const std::string& path, std::string_view text,
                                          std::int16_t adcBits);

// The samples of options.inputPath (read as --sos is, failing as it fails) or of options.sine
// at the rate of `spec` and the converter of `real`. Throws ProgramError: Refused for a sample,
// a frequency or an amplitude the converter or the rate cannot have, a run-time error for a
// file that cannot be read.
std::vector<std::int32_t> simulatedSamples(const DesignOptions& options, const Specification& spec,
                                           const Realisation& real);

}  // namespace zel
