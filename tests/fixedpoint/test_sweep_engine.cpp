/*
 * Holds the sweep engine to the results of a plain reference sweep, on random filter designs and
 * on chosen edge cases. randomDesign takes a specification through the design steps, quantisation
 * and the scaling pass, and arms a sweep. expectEngineMatchesReference then runs the reference
 * once and the engine once per lane width, each on its own copy of the state, and compares both
 * the results and the recorded runs. Generators have fixed seeds, so a failure can be repeated;
 * adding, removing or moving a random draw changes the designs that follow it.
 */
#include "fixedpoint/sweep_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "design/design_chain.h"
#include "design/root_finder.h"
#include "design/validation.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"
#include "fixedpoint/simulator.h"
#include "platform/program_error.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/case_names.h"
#include "tests/support/example_designs.h"
#include "tests/support/sweep_comparison.h"
#include "tests/support/sweep_setup.h"

namespace zel {
namespace {

// The ways the engine can run on this machine: every lane width it has.
std::vector<SweepEngineOptions> engineVariants() {
    std::vector<SweepEngineOptions> variants;
    for (LaneIsa isa : availableLaneIsas()) {
        // Sets the lane width alone; the other options, plainRuns among them, keep their defaults.
        variants.push_back({isa});
    }
    return variants;
}

std::string describe(const SweepEngineOptions& o) {
    // Indexed by the numeric value of the enum, without a range check: the names must follow the
    // enum's order, and a new lane width needs a name here.
    static const char* const names[] = {"baseline", "avx2", "avx512"};
    return names[static_cast<int>(o.isa)];
}

// Runs the reference sweep and every engine variant on copies of s and compares them all.
void expectEngineMatchesReference(const DesignState& s, const std::string& where,
                                  std::size_t cancelAfterRuns = 0) {
    // A sweep writes its results into the state it is given, so the reference and each variant
    // start from separate copies of s.
    DesignState reference = s;
    RunRecorder referenceRuns;
    referenceRuns.cancelAfterRuns = cancelAfterRuns;
    const auto referenceResult =
        sweepState(reference, referenceRuns.progress(), {.plainRuns = true});
    for (const SweepEngineOptions& options : engineVariants()) {
        DesignState engine = s;
        RunRecorder engineRuns;
        engineRuns.cancelAfterRuns = cancelAfterRuns;
        const auto engineResult = sweepState(engine, engineRuns.progress(), options);
        const auto difference = firstSweepDifference(*engineResult, engineRuns.runs,
                                                     *referenceResult, referenceRuns.runs);
        // A fatal assertion returns from this helper only. A caller that loops over designs has to
        // ask HasFatalFailure() itself to stop.
        ASSERT_FALSE(difference) << *difference << "; " << where << ", " << describe(options);
    }
}

using FixedPointRunSweep = std::function<void(DesignState&)>;

// The distribution is made anew for each draw, so nothing but the generator carries state between
// calls. The standard fixes the generator's numbers but not the distribution's method, so another
// standard library may draw other designs from the same seed.
double uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

// Both ends are included: uniformInt(rng, 0, 2) == 0 holds one time in three.
int uniformInt(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// Band edges of the kind in ascending order (as `specification` takes them), within (0, fs/2).
// One design in three is steep, so that long cascades (up to 20 sections) come up often.
std::vector<double> randomEdges(std::mt19937_64& rng, FilterKind kind, double fs, bool steep) {
    const double nyquist = fs / 2;
    // A ratio close to 1 leaves a narrow transition band, which calls for a high order and thus
    // many sections.
    const double ratio = steep ? uniform(rng, 1.02, 1.2) : uniform(rng, 1.2, 2.5);
    if (kind == FilterKind::LowPass || kind == FilterKind::HighPass) {
        const double low = uniform(rng, 0.04, 0.3) * nyquist;
        return {low, std::min(low * ratio, 0.9 * nyquist)};
    }
    // The edges lie symmetrically about the centre. Centre 1000, inner 200 and ratio 1.5 give 700,
    // 800, 1200 and 1300. Since inner is at most 0.3 and outer at most 0.75 of the centre, the
    // lowest edge stays above 0.
    const double centre = uniform(rng, 0.3, 0.6) * nyquist;
    const double inner = centre * uniform(rng, 0.08, 0.3);
    const double outer = inner * ratio;
    return {centre - outer, centre - inner, centre + inner, centre + outer};
}

// A design as the driver makes it, up to the scaling pass, with random word lengths, amplitude
// and sweep; nothing when the design refuses the specification.
std::optional<DesignState> randomDesign(std::mt19937_64& rng, FilterKind kind,
                                        std::uint8_t approximation) {
    // These draws stand in separate statements, which fixes their order; as arguments of a single
    // call they would be made in an unspecified order.
    const bool steep = uniformInt(rng, 0, 2) == 0;
    const double fs = uniform(rng, 2000, 48000);
    const double as = steep ? uniform(rng, 50, 100) : uniform(rng, 20, 70);
    const double ap = uniform(rng, 0.1, 3);
    DesignState s =
        specification(kind, approximation, randomEdges(rng, kind, fs, steep), as, ap, fs);
    // A check that returns something has refused the design. Each check comes before the step that
    // relies on it, and a refusal of any kind ends in nullopt so that the caller can draw again.
    if (checkSpecification(s.spec)) {
        return std::nullopt;
    }
    // Has to come before estimateOrder, which reads the prototypeStopEdge of the same design.
    normaliseSpecification(s.spec, s.design);
    s.design.order = estimateOrder(s.spec, s.design.prototypeStopEdge);
    if (checkOrder(s.spec, s.design.order)) {
        return std::nullopt;
    }
    buildPrototype(s.spec, s.design.order, s.design.prototypeStopEdge, s.design);
    if (checkPrototype(s.spec, s.design)) {
        return std::nullopt;
    }
    // A root finder that fails counts as a refused design. Other exceptions pass through and fail
    // the test.
    try {
        computeSections(s.spec, s.design);
    } catch (const RootFinderFailure&) {
        return std::nullopt;
    }
    if (checkSections(s.spec, s.design)) {
        return std::nullopt;
    }
    NormalisedOrRefusal normalised = normaliseCascade(s.spec, s.design);
    if (std::holds_alternative<DesignRefusal>(normalised)) {
        return std::nullopt;
    }
    s.design = std::get<CascadeDesign>(normalised);
    s.real.adcBits = static_cast<std::int16_t>(uniformInt(rng, 1, 16));
    s.real.aluBits = static_cast<std::int16_t>(uniformInt(rng, 1, 32));
    s.real.coeffBits = static_cast<std::int16_t>(uniformInt(rng, 4, 16));
    // One time in four the amplitude is uniform over 1..32767; otherwise its logarithm is uniform,
    // so small amplitudes come up as often as large ones. exp(10.39) is about 32533, which still
    // fits 16 bits.
    s.real.signalAmplitude = uniformInt(rng, 0, 3) == 0
                                 ? uniformInt(rng, 1, 32767)
                                 : std::round(std::exp(uniform(rng, 0, 10.39)));
    // The coefficients are quantised first because the period count, the sample count and the
    // scaling pass below all take the quantised design. The scaling pass comes last, as it needs
    // the word lengths and the sample count.
    s.design = quantiseCascade(s.design, s.real.coeffBits).cascade;
    s.analysis.periodCount = computePeriodCount(s.spec, s.design);
    s.analysis.sampleCount = computeSampleCount(s.spec, s.analysis.periodCount);
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    // Fractional and large steps, a start anywhere in the band; few enough frequencies that
    // the reference stays quick.
    const double start = uniform(rng, 0, fs / 2);
    // Limits the work to roughly 12000 samples per sweep: 3000 samples allow 4 frequencies, 100
    // samples are capped at 10, and 20000 still get 1. The inner max avoids a division by zero.
    const int frequencies = std::clamp(12000 / std::max(s.analysis.sampleCount, 1), 1, 10);
    const double step = uniformInt(rng, 0, 1) == 0 ? uniform(rng, 0.5, 200) : uniform(rng, 500, fs);
    // The end lies between 0.3 steps and the allowed number of steps above the start. At 2.4 steps
    // the sweep measures the start and two more frequencies; below one step it measures the start
    // alone.
    armSweep(s.real, start, step, start + step * uniform(rng, 0.3, frequencies));
    return s;
}

TEST(SweepEngine, MatchesTheReferenceOnRandomDesignsOfEveryKind) {
    std::mt19937_64 rng(20261224);
    int designs = 0;
    int overflowing = 0;
    for (int round = 0; round < 30; ++round) {
        for (const FilterKind kind : kFilterKinds) {
            for (std::uint8_t approximation = Butterworth; approximation <= Zolotarev;
                 ++approximation) {
                // Every third band design is drawn until it is a long cascade.
                const bool long_ = kind >= FilterKind::BandPass && round % 3 == 0;
                std::optional<DesignState> s;
                // Draws again after a refusal, and in the long rounds also while the cascade has
                // fewer than 16 sections. There is no limit on attempts, so the ranges in
                // randomDesign must keep such designs reachable.
                while (!s || (long_ && s->design.sectionCount < 16)) {
                    s = randomDesign(rng, kind, approximation);
                }
                const std::string where = "design " + std::to_string(designs) + ": kind " +
                                          std::to_string(static_cast<int>(kind)) +
                                          " approximation " + std::to_string(approximation) + ", " +
                                          std::to_string(s->design.sectionCount) + " sections, " +
                                          std::to_string(s->analysis.sampleCount) +
                                          " samples, aluBits " + std::to_string(s->real.aluBits) +
                                          ", amplitude " + std::to_string(s->real.signalAmplitude);
                // A separate reference sweep on a copy, used just to find out whether this design
                // overflows at all; *s stays untouched for the comparison.
                DesignState probe = *s;
                RunRecorder runs;
                sweepState(probe, runs.progress(), {.plainRuns = true});
                overflowing += runs.overflowCount() > 0;
                expectEngineMatchesReference(*s, where);
                // Stops at the first design that differs; without this the loop would go on after
                // the helper's fatal assertion.
                if (HasFatalFailure()) {
                    return;
                }
                ++designs;
            }
        }
    }
    // The word lengths and amplitudes are chosen so that saturation is common.
    EXPECT_GT(overflowing, designs / 4);
}

// A band-stop design of 20 sections that saturates often, as the base of the edge cases.
DesignState longCascade(std::mt19937_64& rng) {
    // Draws until a design has exactly 20 sections. The width and amplitude are replaced after
    // randomDesign has run the scaling pass, so the measured gains remain those of the drawn
    // width. At 12 bits the limit is 2048, far below the amplitude of 30000.
    for (;;) {
        std::optional<DesignState> s = randomDesign(rng, FilterKind::BandStop, Butterworth);
        if (s && s->design.sectionCount == 20) {
            s->real.aluBits = 12;
            s->real.signalAmplitude = 30000;
            return *s;
        }
    }
}

struct RunLengthCase {
    const char* name;
    std::int32_t sampleCount;
};

class SweepEngineRunLength : public ::testing::TestWithParam<RunLengthCase> {};

// Runs shorter than the wavefront is deep, and around the block and history sizes.
TEST_P(SweepEngineRunLength, MatchesTheReference) {
    // The same seed gives each case the same cascade, so the cases differ in run length alone.
    std::mt19937_64 rng(99);
    DesignState s = longCascade(rng);
    // Replaces the count computed for the design, which makes lengths possible that the design
    // itself would not ask for, such as 0.
    s.analysis.sampleCount = GetParam().sampleCount;
    expectEngineMatchesReference(s, GetParam().name);
}

// The lengths are chosen against the 20 sections of the cascade (7 and 20) and against the
// engine's own constants, so they follow if those constants change.
INSTANTIATE_TEST_SUITE_P(Lengths, SweepEngineRunLength,
                         ::testing::Values(RunLengthCase{"NoSample", 0},
                                           RunLengthCase{"OneSample", 1},
                                           RunLengthCase{"FewerSamplesThanSections", 7},
                                           RunLengthCase{"AsManyAsSections", 20},
                                           RunLengthCase{"OneBlock", kWavefrontBlock},
                                           RunLengthCase{"BeyondTheHistory", kHistorySteps + 33},
                                           RunLengthCase{"Longest", 6000}),
                         CaseName{});

TEST(SweepEngine, AStopAskedForEndsTheSweepAfterTheSameRun) {
    std::mt19937_64 rng(5);
    DesignState s = longCascade(rng);
    s.analysis.sampleCount = 300;
    // The plan ends with the reference run. At least three runs make the stops after run 1, after
    // run 2 and after the last run three different cases.
    ASSERT_GE(planRuns(s.real).size(), 3U);
    // After the first run, after a later one, and after the reference run.
    for (std::size_t runs : {std::size_t{1}, std::size_t{2}, planRuns(s.real).size()}) {
        expectEngineMatchesReference(s, "stop after run " + std::to_string(runs), runs);
    }
}

TEST(SweepEngine, AStopEndsTheSweepRightAfterTheRunAtWhoseEndItWasAskedFor) {
    std::mt19937_64 rng(5);
    DesignState s = longCascade(rng);
    s.analysis.sampleCount = 300;
    RunRecorder runs;
    runs.cancelAfterRuns = 2;
    const auto result = sweepState(s, runs.progress());
    EXPECT_EQ(result->outcome, RunOutcome::Cancelled);
    // Exactly two: the third run must not be reported, even if work on it had already begun.
    EXPECT_EQ(runs.runs.size(), 2U);
    EXPECT_EQ(result->responseCount, 2);
    RunRecorder all;
    // The same state is swept again after the cancelled sweep and must go through the whole plan,
    // so a stop may leave nothing behind that shortens the next sweep.
    EXPECT_EQ(sweepState(s, all.progress())->outcome, RunOutcome::Completed);
    EXPECT_EQ(all.runs.size(), planRuns(s.real).size());
}

// An amplitude beyond 16 bits (the dialog refuses it) makes a sample that does not fit: the
// engine ends with the reference's run-time error.
TEST(SweepEngine, ASignalBeyondSixteenBitsEndsWithTheReferencesError) {
    std::mt19937_64 rng(3);
    DesignState s = longCascade(rng);
    s.analysis.sampleCount = 500;
    s.real.signalAmplitude = 40000;
    // Runs a sweep on a fresh copy and returns the category of its ProgramError, or an empty
    // optional if it ends normally. An engine that accepted the signal would therefore fail the
    // comparison instead of passing unnoticed.
    const auto errorOf = [&s](const FixedPointRunSweep& sweep) {
        DesignState copy = s;
        try {
            sweep(copy);
        } catch (const ProgramError& e) {
            return std::optional<ErrorCategory>(e.category);
        }
        return std::optional<ErrorCategory>();
    };
    EXPECT_EQ(errorOf([](DesignState& d) { sweepState(d, {}, {.plainRuns = true}); }),
              ErrorCategory::RangeCheckError);
    for (const SweepEngineOptions& options : engineVariants()) {
        EXPECT_EQ(errorOf([&options](DesignState& d) { sweepState(d, {}, options); }),
                  ErrorCategory::RangeCheckError)
            << describe(options);
    }
}

TEST(SweepEngine, AThousandShortRunsEachTakeTheirOwnSignal) {
    std::mt19937_64 rng(11);
    DesignState s = longCascade(rng);
    s.analysis.sampleCount = 40;
    // From 10 to 5000 in steps of 0.7 there would be over 7000 frequencies; the thousandth is at
    // about 709. The sweep was armed in randomDesign, so just its range is replaced.
    s.real.sweepStartHz = 10;
    s.real.sweepStepHz = 0.7;
    s.real.sweepEndHz = 5000;  // more than 1000 frequencies: the sweep stops at 1000
    DesignState reference = s;
    sweepState(reference, {}, {.plainRuns = true});
    // Makes sure that the limit was really reached; with fewer responses the comparison below
    // would not cover the case it is named for.
    ASSERT_EQ(reference.analysis.responseCount, kMaxResponses);
    expectEngineMatchesReference(s, "1000 frequencies");
}

}  // namespace
}  // namespace zel
