#include "fixedpoint/signal_ahead.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "fixedpoint/simulator.h"
#include "platform/runtime_error.h"
#include "tests/support/sweep_setup.h"

namespace zel {
namespace {

DesignState sweepOf(double startHz, double stepHz, double endHz, std::int32_t samples) {
    DesignState s{};
    s.filterKind = BandPass;
    s.sampleRateHz = 8000;
    s.bandCentreHz = 1234;
    s.signalAmplitude = 30000;
    s.sampleCount = samples;
    armSweep(s, startHz, stepHz, endHz);
    return s;
}

TEST(PlanRuns, FollowsTheSweepsOwnSumsThenTheReferenceRun) {
    // 0.1 + 0.1 + ... is not 0.1 * n: the plan must add as the sweep does.
    const std::vector<PlannedRun> runs = planRuns(sweepOf(0.1, 0.1, 1.0, 10));
    double f = 0.1;
    std::size_t sweeps = 0;
    while (1.0 > f) {
        ASSERT_LT(sweeps, runs.size());
        EXPECT_TRUE(runs[sweeps].sweep);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(runs[sweeps].frequencyHz),
                  std::bit_cast<std::uint64_t>(f));
        f = f + 0.1;
        ++sweeps;
    }
    ASSERT_EQ(runs.size(), sweeps + 1);
    EXPECT_FALSE(runs.back().sweep);
    // A start at or above the end still measures once; more than 1000 frequencies stop there.
    EXPECT_EQ(planRuns(sweepOf(500, 10, 100, 10)).size(), 2u);
    EXPECT_EQ(planRuns(sweepOf(1, 1, 5000, 10)).size(), kMaxResponses + 1u);
    DesignState over = sweepOf(1, 1, 5, 10);
    over.sweepActive = 0;
    EXPECT_EQ(planRuns(over).size(), 1u);
}

// Every sample of every run, asked for in growing pieces as the engine asks, is the value of
// the signal functions themselves, with the second thread and without.
TEST(SignalAhead, GivesTheSignalFunctionsOwnValues) {
    for (bool thread : {true, false}) {
        const DesignState s = sweepOf(37.5, 91.25, 4000, 700);
        SignalAhead signal(s, 8, thread);
        const std::vector<PlannedRun>& runs = signal.runs();
        for (int run = 0; run < static_cast<int>(runs.size()); ++run) {
            // Runs that end early leave their last samples to nobody.
            const std::int32_t end = run % 3 == 0 ? 400 : s.sampleCount;
            for (std::int32_t upTo = 33; upTo < end + 33; upTo += 33) {
                const double* x = signal.samples(run, upTo);
                for (std::int32_t n = std::max(1, upTo - 32); n <= std::min(upTo, end); ++n) {
                    const double expected = runs[run].sweep
                                                ? sweepSample(n, s.signalAmplitude, s.sampleRateHz,
                                                              runs[run].frequencyHz)
                                                : kindTestSample(s.filterKind, n, s.bandCentreHz,
                                                                 s.sampleRateHz, s.signalAmplitude);
                    ASSERT_EQ(x[n], expected) << "run " << run << " sample " << n;
                }
            }
            signal.finished(run);
        }
    }
}

// An amplitude beyond 16 bits makes a sample that does not fit: the refusal reaches the
// cascade's thread, as the per-sample run would meet it, whichever thread computed it first.
TEST(SignalAhead, ASampleThatDoesNotFitIsRefusedOnTheCascadesThread) {
    for (bool thread : {true, false}) {
        DesignState s = sweepOf(1000, 10, 1100, 600);
        s.signalAmplitude = 40000;
        SignalAhead signal(s, 8, thread);
        try {
            signal.samples(0, 600);
            FAIL() << "a sample beyond 16 bits was accepted";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.code, kRangeCheckError);
        }
    }
}

}  // namespace
}  // namespace zel
