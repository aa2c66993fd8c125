// Whole analyses of real designs of every kind and approximation, at the extremes of the word
// lengths and amplitudes the dialogs accept: whatever the arithmetic does, every result is a
// finite number and nothing fails.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/sweep_plan.h"
#include "pipeline/stages.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/example_designs.h"

namespace zel {
namespace {

// Rows are filled by position, so the field order matters: {12, 24, 16, 2048} means 12 converter
// bits, 24 ALU bits, 16 coefficient bits and an amplitude of 2048.
struct Realisation {
    std::int16_t adcBits, aluBits, coeffBits;
    double amplitude;
};

// Low-pass and high-pass rows carry two edges, band-pass and band-stop rows four, in ascending
// order.
struct KindEdges {
    FilterKind kind;
    std::vector<double> edges;
};

// Both tests share this sweep. Steps of 300 from 50 land exactly on 3950 after 13 steps. The tests
// repeat 50, 3950 and 300 in their calls of countSweepFrequencies, so a change here has to be made
// there too.
void enterRealisation(DesignState& s, const Realisation& r) {
    s.real.adcBits = r.adcBits;
    s.real.aluBits = r.aluBits;
    s.real.coeffBits = r.coeffBits;
    s.real.signalAmplitude = r.amplitude;
    s.real.sweepStartHz = 50;
    s.real.sweepEndHz = 3950;
    s.real.sweepStepHz = 300;
}

// EXPECT_EQ does not return on failure, so the analysis is stored in s whatever the outcome, and
// the caller's checks still run on it.
void analyse(DesignState& s, const Realisation& r) {
    enterRealisation(s, r);
    const auto result = analysisStages(s.spec, s.design, s.real);
    EXPECT_EQ(result->outcome, RunOutcome::Completed);
    s.analysis = result->analysis;
}

TEST(AnalysisOfDesigns, EveryResultIsFiniteAtTheExtremesTheDialogsAccept) {
    const std::vector<KindEdges> kinds{{FilterKind::LowPass, {1000, 1500}},
                                       {FilterKind::HighPass, {1500, 2000}},
                                       {FilterKind::BandPass, {800, 1000, 1500, 1800}},
                                       {FilterKind::BandStop, {800, 1000, 1500, 1800}}};
    const std::vector<Realisation> realisations{
        {12, 24, 16, 2048}, {1, 1, 4, 1}, {16, 32, 4, 32767}, {8, 8, 5, 32767}, {16, 16, 16, 1}};
    for (const KindEdges& k : kinds) {
        for (const std::uint8_t approximation : {Butterworth, Chebyshev, Zolotarev}) {
            for (const Realisation& r : realisations) {
                const std::string where = "kind " + std::to_string(static_cast<int>(k.kind)) +
                                          " approximation " + std::to_string(approximation) +
                                          " alu " + std::to_string(r.aluBits) + " coeff " +
                                          std::to_string(r.coeffBits);
                // A fresh state for each combination keeps one run's design and analysis out of
                // the next.
                DesignState s = specification(k.kind, approximation, k.edges, 40, 1);
                s.design = normaliseSections(rawCascadeOf(s.spec));
                // HasFailure covers the whole test so far, so an EXPECT that failed for an earlier
                // combination also ends the test here, under the current combination's label.
                ASSERT_FALSE(HasFailure()) << where;
                ASSERT_NO_THROW(analyse(s, r)) << where;
                EXPECT_GT(s.analysis.sampleCount, 0) << where;
                EXPECT_EQ(s.analysis.responseCount, countSweepFrequencies(50, 3950, 300, 1000))
                    << where;
                // Sections and response points are numbered from 1, so both loops include their
                // count.
                for (int i = 1; i <= s.design.sectionCount; ++i) {
                    EXPECT_TRUE(std::isfinite(s.analysis.measuredGain[i]) &&
                                s.analysis.measuredGain[i] >= 0)
                        << where << " section " << i << ": " << s.analysis.measuredGain[i];
                }
                for (int i = 1; i <= s.analysis.responseCount; ++i) {
                    EXPECT_TRUE(std::isfinite(s.analysis.responseAmplitude[i]))
                        << where << " point " << i;
                    EXPECT_LE(s.analysis.responseAmplitude[i], 32765) << where << " point " << i;
                }
                EXPECT_TRUE(std::isfinite(s.analysis.referenceAmplitude)) << where;
            }
        }
    }
}

TEST(AnalysisOfDesigns, AStopComesBackAsCancelledRightAfterTheRunItWasAskedIn) {
    DesignState s = specification(FilterKind::BandPass, Chebyshev, {800, 1000, 1500, 1800}, 40, 1);
    s.design = normaliseSections(rawCascadeOf(s.spec));
    enterRealisation(s, {12, 24, 16, 2048});
    RunRecorder runs;
    // Two runs are let through, far fewer than the sweep has points, so a stop that took effect
    // late would show as a larger responseCount.
    runs.cancelAfterRuns = 2;
    const auto result = analysisStages(s.spec, s.design, s.real, runs.progress());
    EXPECT_EQ(result->outcome, RunOutcome::Cancelled);
    EXPECT_EQ(runs.runs.size(), 2U);
    EXPECT_EQ(result->analysis.responseCount, 2);
    // Guards the case itself: with a sweep of only two points the count above would look the same
    // whether or not the run was stopped.
    EXPECT_LT(result->analysis.responseCount, countSweepFrequencies(50, 3950, 300, 1000));
}

}  // namespace
}  // namespace zel
