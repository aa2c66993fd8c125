/*
 * Checks the per-section overflow log of a run and the totals taken from the logs of a whole
 * sweep. Entries must be logged in sample order for first and last to mean what they say.
 */
#include "fixedpoint/overflow_log.h"

#include <gtest/gtest.h>

#include <memory>

namespace zel {
namespace {

TEST(OverflowLogTest, KeepsTheCountAndTheFirstAndLastSampleOfEachSection) {
    RunOverflowLog log{};
    logOverflows(log, 2, 5, 1);
    logOverflows(log, 3, 5, 1);
    logOverflows(log, 2, 9, 2);   // at both limits at once
    logOverflows(log, 2, 12, 0);  // none: nothing changes
    logOverflows(log, 2, 40, 1);

    // Count, first sample, last sample: 1 + 2 + 0 + 1 = 4, from sample 5 to sample 40.
    EXPECT_EQ(log[2], (SectionOverflowLog{4, 5, 40}));
    EXPECT_EQ(log[3], (SectionOverflowLog{1, 5, 5}));
    EXPECT_EQ(log[1], SectionOverflowLog{});
    EXPECT_EQ(overflowCounts(log)[2], 4);
    EXPECT_EQ(overflowCounts(log)[3], 1);
    EXPECT_EQ(overflowCounts(log)[1], 0);
}

TEST(OverflowLogTest, SweepTotalsAddTheMeasuredFrequenciesOnly) {
    auto sweep = std::make_unique<SweepOverflowLog>();
    (*sweep)[1][1].count = 388;
    (*sweep)[2][1].count = 2;
    (*sweep)[2][20].count = 5;
    (*sweep)[3][1].count = 1000;  // beyond the responses measured: not counted

    // Only rows 1 and 2 are added: 388 + 2 = 390.
    const SectionOverflows totals = sweepOverflowTotals(*sweep, 2);

    EXPECT_EQ(totals[1], 390);
    EXPECT_EQ(totals[20], 5);
    EXPECT_EQ(totals[2], 0);
}

}  // namespace
}  // namespace zel
