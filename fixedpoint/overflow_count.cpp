/*
 * Sits between an analysis and another sink, forwarding each report and handing back the inner
 * sink's answers. Overflow reports gather in one running tally, which the end of a run files under
 * that run's index and clears for the next.
 */
#include "fixedpoint/overflow_count.h"

#include <algorithm>

namespace zel {

void OverflowCounter::frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) {
    inner_.frameRedraw(sampleCount, sweepPointCount);
}

void OverflowCounter::progress(std::int32_t iterationCount) {
    inner_.progress(iterationCount);
}

bool OverflowCounter::escapePressed() {
    return inner_.escapePressed();
}

bool OverflowCounter::progressRun(std::int32_t firstCount, std::int32_t count) {
    return inner_.progressRun(firstCount, count);
}

void OverflowCounter::overflow(std::int16_t section, std::int32_t sample) {
    ++run_[section];
    inner_.overflow(section, sample);
}

bool OverflowCounter::runDone(std::int16_t index, const SectionPeaks& peaks) {
    (index == 0 ? reference_ : sweep_[index]) = run_;
    // Without this reset the next run would start from this run's counts. The largest outputs are
    // not reset, as they span all runs.
    run_ = {};
    for (int k = 1; k <= kMaxSections; ++k) {
        largest_[k] = std::max(largest_[k], peaks[k]);
    }
    return inner_.runDone(index, peaks);
}

SectionOverflows sweepOverflowTotals(const SweepOverflows& sweep, std::int16_t responseCount) {
    SectionOverflows totals{};
    for (int i = 1; i <= responseCount; ++i) {
        for (int k = 1; k <= kMaxSections; ++k) {
            totals[k] += sweep[i][k];
        }
    }
    return totals;
}

}  // namespace zel
