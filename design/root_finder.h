#pragma once
// Splits a quartic in w = z^-1 into two monic quadratic factors (Newton's method in complex
// arithmetic with deflation and polishing).
#include "platform/checked_array.h"

namespace zel {

// The finder cannot go on; the driver shows the matching box and ends the program.
struct RootFinderFailure {
    enum class Reason { ZeroLeadingCoefficient, NoConvergence };
    Reason reason;
};

// The Newton starts of every root: from the seed, (X, Y) := (-10 Y, -10 X) gives five
// starts of magnitudes about 0.1, 1, 10, 100 and 1000, alternately in the third and in the
// first quadrant.
struct RootStart {
    double x;
    double y;
};
inline constexpr RootStart kRootStartSeed{0.00500101, 0.01000101};
RootStart nextRootStart(RootStart previous);

// The only degree the band sections hand over.
inline constexpr int kQuarticDegree = 4;
using Quartic = CheckedArray<double, 1, kQuarticDegree + 1>;  // [i] the coefficient of w^(i-1)

// On return polyCoeff[1..2] and [3..4] hold the constant and linear coefficients of the two
// factors, the one whose roots have the smaller imaginary parts first; polyCoeff[5] is
// unchanged. Throws RootFinderFailure for a zero leading coefficient (before anything else is
// done) and when a root does not converge from any of its five starts within 500 steps each.
void factorQuartic(Quartic& polyCoeff);

}  // namespace zel
