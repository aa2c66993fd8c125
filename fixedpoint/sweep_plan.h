#pragma once
// The frequencies of the sweep, counted the way the sweep steps through them, so that a
// dialog can refuse a sweep the analysis could not store or count.
#include <cstdint>
#include <vector>

#include "model/design_state.h"

namespace zel {

// One run of the sweep: a sweep frequency, or the test signal of the filter kind.
struct PlannedRun {
    bool sweep = false;
    double frequencyHz = 0;
};

// The runs runSweep makes: each sweep frequency from the start by the step while below
// sweepEndHz (at least one, at most kMaxResponses), then the reference run.
std::vector<PlannedRun> planRuns(const Realisation& real);

// How many frequencies the sweep measures: start, start + step, ... with the step added in
// floating point, while end is above the frequency, and always at least the start. Counting
// stops as soon as the count passes `limit`, so a tiny or zero step returns limit + 1 at once.
int countSweepFrequencies(double startHz, double endHz, double stepHz, int limit);

// Whether Round(Int((end - start)/step)), the number of points the result views are given,
// fits a 16-bit count. Counting at most 1000 frequencies guarantees this only when the end
// lies above the start: a sweep ending below its start still measures the start once, while
// a small step makes the quotient a large negative number.
bool sweepPointCountFits(double startHz, double endHz, double stepHz);

}  // namespace zel

namespace zel {

// How many sweep points the result views show: sweepPointCount, but never more than the
// analysis measured (fractional steps can reach the end one step early) and never below 0.
int shownPointCount(std::int16_t sweepPointCount, std::int16_t responseCount);

}  // namespace zel
