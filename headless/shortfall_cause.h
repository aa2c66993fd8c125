#pragma once
// Why a combination's measured figures fall short of the mask: the first cause that applies of
// a section unstable after quantisation, overflows, a run shorter than the cascade needs, the
// quantised coefficients themselves (the measurement misses a figure and their exact response
// misses it by at least half as much), and else the arithmetic's noise floor.
#include <string>

#include "headless/explore.h"

namespace zel {

// A figure of the verdicts in dB: two decimals, "---" where it has none.
std::string verdictDecibels(double value);

// In words, with the exact figures where they tell the cause; the limits are the mask's moved
// by its margin, as the shortfalls take them.
std::string shortfallCause(const CombinationFigures& f, const Mask& mask);

}  // namespace zel
