// simulate's run of a realised cascade against runs written independently of it: for the
// program's own arithmetic fixedStep sample by sample with the overflow check read off the
// registers, for a target the whole cascade's block path, cut at random places, with the
// input words clipped here.
#include "fixedpoint/cascade_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

// Converter words of a 12-bit converter, up to both ends of its range (+2048 included).
std::vector<std::int32_t> randomSamples(std::mt19937_64& rng, std::int32_t limit) {
    // Between 1 and 700 samples, so the input is never empty.
    const std::size_t count = 1 + rng() % 700;
    std::vector<std::int32_t> samples;
    std::uniform_int_distribution<std::int32_t> word(-limit, limit);
    for (std::size_t i = 0; i < count; ++i) {
        // Every block of 50 opens with five samples alternating between the two limits (+, -, +,
        // -, + for i = 0 to 4), which pushes the sections towards overflow; the other 45 are
        // uniform over the range, both ends included.
        samples.push_back(i % 50 < 5 ? (i % 2 == 0 ? limit : -limit) : word(rng));
    }
    return samples;
}

// Rebuilds per-stage tallies from the flat list of events so that they can be compared with the
// block path's. Sections are numbered from 1 and the tallies from 0; at() throws if an event names
// a stage outside the cascade. The result is complete only while the list has not been cut at
// kListedOverflows.
std::vector<OverflowTally> overflowTallies(const Simulation& simulation, int stages) {
    std::vector<OverflowTally> tallies(static_cast<std::size_t>(stages));
    for (const SimulatedOverflow& overflow : simulation.overflows) {
        tallies.at(static_cast<std::size_t>(overflow.section - 1))
            .record(overflow.kind, overflow.sample);
    }
    return tallies;
}

// The datapath matters to the general biquad kinds; the CMSIS cases pass kNoWords in its place.
struct TargetCase : NamedCase {
    ArithmeticKind arithmetic;
    std::int16_t coeffBits;
    DatapathWords datapath;
};

class TargetSimulation : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetSimulation, EqualsTheWholeCascadesBlockPathOnRandomCascades) {
    const TargetCase& param = GetParam();
    // A fixed seed gives every arithmetic the same engine sequence on each run, so a failing round
    // can be repeated.
    std::mt19937_64 rng(20270103);
    EventTotals totals;
    // Sixty rounds go ten times through cascades of 1 to 6 sections.
    for (int round = 0; round < 60; ++round) {
        Realisation real;
        real.adcBits = 12;
        real.arithmetic = param.arithmetic;
        real.coeffBits = param.coeffBits;
        real.datapath = param.datapath;
        const RandomSections random = randomStableSections(rng, 1 + round % 6);
        const TargetPacking packing = packTarget(real, random.sections, random.gains);
        ASSERT_TRUE(packing.packed()) << packing.refusal;
        const TargetCascade& cascade = packing.cascade;
        const std::vector<std::int32_t> samples = randomSamples(rng, 2048);

        const Simulation simulation = simulateCascade(cascade, samples);

        // The converter's word left-aligned, +2048 clipped to the word's top.
        std::vector<std::int32_t> words;
        for (const std::int32_t x : samples) {
            // Widened to 64 bits before scaling, because +2048 with a shift of 20 is 2^31, one
            // more than a 32-bit word holds. In 16-bit words with a shift of 4, +2048 becomes
            // 32768 and is clipped to 32767, while -2048 becomes -32768 and fits, so only the top
            // needs a limit.
            const std::int64_t word =
                static_cast<std::int64_t>(x) * (std::int64_t{1} << cascade.inputShift);
            const std::int64_t top = (std::int64_t{1} << (cascade.wordBits() - 1)) - 1;
            words.push_back(static_cast<std::int32_t>(std::min(word, top)));
        }
        // The packed cascade is a variant, so the visit picks the block path of the type it holds.
        // Cutting the input at random places also checks that the state is carried properly from
        // one block to the next.
        const BlockRun block = std::visit(
            [&](const auto& packed) {
                return blockRunOf(packed, words, randomCuts(rng, words.size()), 1);
            },
            cascade.packed);
        const std::string where = std::string(param.name) + ", round " + std::to_string(round);
        ASSERT_EQ(simulation.output, block.outputs) << where;
        ASSERT_EQ(overflowTallies(simulation, cascade.stageCount()), overflowsOf(block.tallies))
            << where;
        // Equality here shows that the list was not cut short, which the comparison of tallies
        // above depends on: a cascade with more than kListedOverflows events would fail.
        ASSERT_EQ(simulation.overflowCount, static_cast<std::int64_t>(simulation.overflows.size()));
        for (const OverflowTally& tally : block.tallies) {
            totals.saturated += tally.saturated;
            totals.wrapped += tally.wrapped;
        }
    }
    // Picks the kind of overflow each case has to provoke. Both Q31 variants and the fast Q15 can
    // wrap, and a general biquad wraps when its datapath says so; the remaining cases must
    // saturate. Without this check the comparison could pass on inputs that never overflow.
    const bool wraps =
        param.arithmetic == ArithmeticKind::CmsisFastQ15 ||
        param.arithmetic == ArithmeticKind::CmsisQ31 ||
        param.arithmetic == ArithmeticKind::CmsisFastQ31 ||
        (isGeneralBiquad(param.arithmetic) && param.datapath.overflow == WordOverflow::Wrap);
    EXPECT_GT(wraps ? totals.wrapped : totals.saturated, 0)
        << "the cases never overflowed as they should";
}

constexpr DatapathWords kNoWords{};

// In the general biquad names the first number is coeffBits and the next two are the datapath's
// numbers, so Df1Words14_18_40FloorSaturate has 14 and then {18, 40}. Names must stay unique and
// free of characters other than letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Arithmetics, TargetSimulation,
    ::testing::Values(TargetCase{{"CmsisQ15"}, ArithmeticKind::CmsisQ15, 16, kNoWords},
                      TargetCase{{"CmsisFastQ15"}, ArithmeticKind::CmsisFastQ15, 16, kNoWords},
                      TargetCase{{"CmsisQ31"}, ArithmeticKind::CmsisQ31, 32, kNoWords},
                      TargetCase{{"CmsisFastQ31"}, ArithmeticKind::CmsisFastQ31, 32, kNoWords},
                      TargetCase{{"Df1Words14_18_40FloorSaturate"},
                                 ArithmeticKind::Df1,
                                 14,
                                 {18, 40, NarrowingRounding::Floor, WordOverflow::Saturate}},
                      TargetCase{{"Df1Words12_16_24NearestWrap"},
                                 ArithmeticKind::Df1,
                                 12,
                                 {16, 24, NarrowingRounding::Nearest, WordOverflow::Wrap}},
                      TargetCase{{"Tdf2Words16_20_32FloorWrap"},
                                 ArithmeticKind::Tdf2,
                                 16,
                                 {20, 32, NarrowingRounding::Floor, WordOverflow::Wrap}},
                      TargetCase{{"Tdf2Words24_24_56NearestSaturate"},
                                 ArithmeticKind::Tdf2,
                                 24,
                                 {24, 56, NarrowingRounding::Nearest, WordOverflow::Saturate}}),
    CaseName{});

// A cascade of the program's own arithmetic with the sections and the gains measured.
CascadeDesign designOf(const std::vector<Section>& sections, const std::vector<double>& norm) {
    // The design's arrays are filled from index 1 while the vectors start at 0, so element k - 1
    // goes to slot k. norm must hold at least as many values as sections.
    CascadeDesign design;
    design.sectionCount = static_cast<std::int16_t>(sections.size());
    for (int k = 1; k <= design.sectionCount; ++k) {
        design.sectionCoeffs[k] = sections[static_cast<std::size_t>(k - 1)];
        design.normFactor[k] = norm[static_cast<std::size_t>(k - 1)];
    }
    return design;
}

TEST(NativeSimulation, EqualsFixedStepWithTheOverflowsReadOffTheRegisters) {
    std::mt19937_64 rng(20270104);
    std::int64_t overflowing = 0;
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + round % 8;
        const RandomSections random = randomStableSections(rng, count);
        const CascadeDesign design =
            designOf(random.sections, std::vector<double>(static_cast<std::size_t>(count), 1.0));
        // The gains as measured: up to 8 saturates, some less leaves room.
        SectionGains measured{};
        // Even rounds pass the reciprocal of the random gain, so a gain of 4 is entered as 0.25;
        // odd rounds enter 1 for every section.
        for (int k = 1; k <= count; ++k) {
            measured[k] = round % 2 == 0 ? 1 / random.gains[static_cast<std::size_t>(k - 1)] : 1;
        }
        // Runs through ALU widths from 8 to 24 bits. The narrow ones are smaller than the 12-bit
        // input range, the wide ones leave headroom.
        const auto aluBits = static_cast<std::int16_t>(8 + round % 17);
        const FixedPointCascade cascade = fixedPointCascadeOf(design, measured, aluBits);
        const std::vector<std::int32_t> samples = randomSamples(rng, 2048);

        const Simulation simulation = simulateCascade(cascade, samples);

        // Registers and log live outside the sample loop because each step continues from the
        // previous one's state, and are made anew each round to match the simulation's start.
        CascadeRegisters r;
        RunOverflowLog log{};
        std::vector<std::int32_t> outputs;
        std::vector<SimulatedOverflow> overflows;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Samples are numbered from 1 in the overflow events.
            const auto n = static_cast<std::int32_t>(i + 1);
            fixedStep(cascade, r, samples[i], n, log);
            // sectionInput[k + 1] holds the output of section k, so the slot after the last
            // section is the cascade's output.
            outputs.push_back(static_cast<std::int32_t>(std::lround(r.sectionInput[count + 1])));
            for (int k = 1; k <= count; ++k) {
                // Events are collected sample by sample and, within a sample, in section order.
                // The vectors are compared element by element, so the simulation has to list them
                // in this same order.
                if (overflowEvents(r.sectionInput[k + 1], aluBits) > 0) {
                    overflows.push_back({n, static_cast<std::int16_t>(k), OverflowKind::Saturated});
                }
            }
        }
        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(simulation.output, outputs) << where;
        ASSERT_EQ(simulation.overflows, overflows) << where;
        ASSERT_EQ(simulation.overflowCount, static_cast<std::int64_t>(overflows.size()));
        overflowing += static_cast<std::int64_t>(overflows.size());
    }
    EXPECT_GT(overflowing, 0) << "no cascade saturated: the cases test too little";
}

TEST(NativeSimulation, StartsFromZeroStateAndSeparatesRunsOfTheSameCascade) {
    const CascadeDesign design = designOf({{1, 0, 0, 1, -0.5, 0}}, {1});
    SectionGains measured{};
    measured[1] = 1;
    const FixedPointCascade cascade = fixedPointCascadeOf(design, measured, 16);
    // y[n] = x[n] + 0.5 y[n-1], rounded halves to even: 100, 50, 25, 12 (12.5), 6.
    const std::vector<std::int32_t> impulse{100, 0, 0, 0, 0};
    const std::vector<std::int32_t> expected{100, 50, 25, 12, 6};
    EXPECT_EQ(simulateCascade(cascade, impulse).output, expected);
    // The second run would expose state left behind in the cascade: starting from the first run's
    // last output, 6, its first output would be 103 instead of 100.
    EXPECT_EQ(simulateCascade(cascade, impulse).output, expected);
}

TEST(TargetSimulation, ListsTheFirstOverflowsAndCountsThemAll) {
    // q15 with a gain of 4: full-scale input saturates the stage's output at every sample.
    Realisation real;
    real.adcBits = 12;
    real.arithmetic = ArithmeticKind::CmsisQ15;
    const TargetPacking packing = packTarget(real, {{{1, 0, 0, 1, 0, 0}}}, std::vector{4.0});
    ASSERT_TRUE(packing.packed()) << packing.refusal;
    // Three samples more than the list can hold, so that the listed events and the total count
    // differ.
    const std::vector<std::int32_t> samples(kListedOverflows + 3, 2048);
    const Simulation simulation = simulateCascade(packing.cascade, samples);
    EXPECT_EQ(simulation.overflowCount, static_cast<std::int64_t>(samples.size()));
    ASSERT_EQ(simulation.overflows.size(), kListedOverflows);
    // With one stage saturating at every sample, the last listed event is that of sample
    // kListedOverflows: the list keeps the earliest events and drops the later ones.
    EXPECT_EQ(simulation.overflows.back(),
              (SimulatedOverflow{static_cast<std::int32_t>(kListedOverflows), 1,
                                 OverflowKind::Saturated}));
    // The final sample lies beyond the end of the list, so the simulation must go on computing
    // after it is full.
    EXPECT_EQ(simulation.output.back(), 32767);
}

}  // namespace
}  // namespace zel
