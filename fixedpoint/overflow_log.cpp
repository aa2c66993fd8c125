/*
 * Records overflow reports per section and sums their counts over sections and sweep runs.
 */
#include "fixedpoint/overflow_log.h"

namespace zel {

void logOverflows(RunOverflowLog& log, int k, std::int32_t n, int events) {
    if (events == 0) {
        return;
    }
    SectionOverflowLog& section = log[k];
    // Must be tested before the count grows. Two events at sample 5 and one at sample 9 leave
    // count 3, first 5 and last 9.
    if (section.count == 0) {
        section.firstSample = n;
    }
    section.count += events;
    section.lastSample = n;
}

SectionOverflows overflowCounts(const RunOverflowLog& log) {
    SectionOverflows counts{};
    for (int k = 1; k <= kMaxSections; ++k) {
        counts[k] = log[k].count;
    }
    return counts;
}

SectionOverflows sweepOverflowTotals(const SweepOverflowLog& sweep, std::int16_t responseCount) {
    SectionOverflows totals{};
    for (int i = 1; i <= responseCount; ++i) {
        for (int k = 1; k <= kMaxSections; ++k) {
            totals[k] += sweep[i][k].count;
        }
    }
    return totals;
}

}  // namespace zel
