#pragma once
// Numbers and names as the headless reports write them.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedpoint/stability.h"

namespace zel {

// 17 significant digits, rounded from the exact binary value, so that the number reads back
// as the same double; "null" for a NaN or an infinity (JSON has neither).
std::string exactNumber(double value);

// Up to ten significant digits, for messages and comments.
std::string shortNumber(double value);

// `decimals` decimals with the sign always shown ("+0.25", "-0.03", "-0.00" for a value just
// below zero), for margins that read as room left or missing.
std::string signedNumber(double value, int decimals);

// Control characters (an escape sequence, say) shown as '?', so that a typed text repeated to
// a terminal cannot act on it.
std::string withoutControls(std::string_view text);

// The option value of the approximation ("chebyshev"; the kind's is in the table of the
// kinds); a cascade read from a file has no approximation of the program's: "external".
std::string_view approximationName(std::uint8_t approximationKind);

// A section's instability as JSON and CSV write it: "before" (already the normalised cascade
// is unstable), "after" (the quantised one only) or "false".
std::string_view instabilityName(Instability instability);

}  // namespace zel
