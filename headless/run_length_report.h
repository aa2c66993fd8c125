#pragma once
// How the reports state the run length and why it is what it is.
#include <string>
#include <string_view>

#include "fixedpoint/run_length.h"

namespace zel {

// "rule", "lengthened" or "given", as JSON and CSV name the reason.
std::string_view runLengthReasonName(RunLengthReason reason);
// The reason in words for the text report, with the rule's length and what the run needs.
std::string runLengthInWords(const RunLength& length);
// The same in ASCII for the C header's comment.
std::string runLengthInAscii(const RunLength& length);
// Whether a report's reason says the run length was given, so that analysing it again keeps it.
bool runLengthWasGiven(std::string_view reasonName);

}  // namespace zel
