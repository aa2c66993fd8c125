#pragma once
// The overflow log of a sweep: for every run and section, how many outputs sat at the arithmetic
// unit's limit and at which samples the first and the last did. The reports read the counts, the
// progress display replays the samples.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// The largest |output| of each section over one run or over several.
using SectionPeaks = CheckedArray<double, 1, kMaxSections>;

// One section in one run. Samples are those of the run, from 1; 0 while none overflowed. On a
// target arithmetic each sample counts once, and `wrapped` of them wrapped rather than
// saturated; the program's own arithmetic never wraps.
struct SectionOverflowLog {
    std::int32_t count = 0;
    std::int32_t firstSample = 0;
    std::int32_t lastSample = 0;
    std::int32_t wrapped = 0;
    bool operator==(const SectionOverflowLog&) const = default;
};
using RunOverflowLog = CheckedArray<SectionOverflowLog, 1, kMaxSections>;
// Per sweep frequency 1..responseCount.
using SweepOverflowLog = CheckedArray<RunOverflowLog, 1, kMaxResponses>;

// `events` reports of section k's output at sample n (an output can be at two limits at once).
void logOverflows(RunOverflowLog& log, int k, std::int32_t n, int events);

// How many outputs of each section sat at the limit.
using SectionOverflows = CheckedArray<std::int32_t, 1, kMaxSections>;
SectionOverflows overflowCounts(const RunOverflowLog& log);
// The same summed over the sweep frequencies 1..responseCount.
SectionOverflows sweepOverflowTotals(const SweepOverflowLog& sweep, std::int16_t responseCount);

}  // namespace zel
