#pragma once
// Splits a quartic in w = z^-1 into two monic quadratic factors (Newton's method in complex
// arithmetic with deflation and polishing).
#include <cstdint>

#include "platform/checked_array.h"

namespace zel {

// The finder cannot go on; the driver shows the matching box and ends the program.
struct RootFinderFailure {
    enum class Reason { ZeroLeadingCoefficient, NoConvergence };
    Reason reason;
};

// polyCoeff[k] is the coefficient of w^(k-1). On return polyCoeff[1..2] and [3..4] hold the
// constant and linear coefficients of the two factors; polyCoeff[5] is unchanged.
void factorQuartic(std::int16_t n, CheckedArray<double, 1, 5>& polyCoeff);

}  // namespace zel
