// The sweep's runs on a target arithmetic against the plainest run there is: per sample the
// whole cascade's reference step, its events logged and the settle rule applied sample by
// sample. The engine runs blocks a stage at a time and goes back over the block a run ends in.
#include "fixedpoint/target_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixedpoint/analysis.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

struct Realised {
    TargetCascade cascade;
    std::vector<Section> sections;  // kept alive for the design the run setup refers to
};

// count stable sections with zeros on the unit circle; large gains saturate or wrap.
std::vector<Section> randomSections(std::mt19937_64& rng, int count) {
    std::uniform_real_distribution<double> radius(0.3, 0.99), angle(0.05, 3.1);
    std::vector<Section> sections;
    for (int k = 0; k < count; ++k) {
        const double pole = radius(rng);
        const double w = angle(rng);
        // The numerator 1, 2cos, 1 has roots whose product is 1 and a middle term below 2 in size,
        // so they form a conjugate pair on the unit circle. The poles sit at angle w and radius
        // pole, at most 0.99, which keeps the section stable: radius 0.9 gives a last coefficient
        // of 0.81.
        sections.push_back(
            {1, 2 * std::cos(angle(rng)), 1, 1, -2 * pole * std::cos(w), pole * pole});
    }
    return sections;
}

// Every case shares a 12-bit converter and an 18-bit data word. The packing tests below rely on
// these widths, so changing one here changes the input shifts they expect.
Realisation realisationOf(ArithmeticKind arithmetic, NarrowingRounding rounding,
                          WordOverflow overflow) {
    Realisation real;
    real.adcBits = 12;
    real.coeffBits = 14;
    real.arithmetic = arithmetic;
    real.datapath = {18, 40, rounding, overflow};
    return real;
}

// What one run leaves that the analysis reads.
struct RunResult {
    // Number of the last sample run, counted from 1, so outputs[n - 1] belongs to sample n and
    // outputs holds exactly end values.
    std::int32_t end = 0;
    std::vector<double> outputs;
    RunOverflowLog overflows{};
    // Indexed by stage number from 1. Stages whose peak the plain run cannot observe stay at zero
    // on both sides, so the whole arrays can be compared.
    SectionPeaks lastStagePeak{};
    std::vector<std::int32_t> state;
};

// k counts stages from 1 and n counts samples from 1. The first sample is recorded while count is
// still zero, so that test has to come before the increment. A saturation at sample 5 and a wrap
// at sample 9 leave count 2, wrapped 1, firstSample 5 and lastSample 9.
void logEvent(OverflowKind kind, int k, std::int32_t n, RunOverflowLog& log) {
    if (kind == OverflowKind::None) {
        return;
    }
    SectionOverflowLog& section = log[k];
    if (section.count == 0) {
        section.firstSample = n;
    }
    ++section.count;
    section.wrapped += kind == OverflowKind::Wrapped ? 1 : 0;
    section.lastSample = n;
}

std::int32_t referenceStep(const TargetCascade& c, std::vector<std::int32_t>& state,
                           std::int32_t word, std::vector<OverflowKind>& events) {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&c.packed)) {
        return cmsisReferenceStep(*cmsis, state, word, events);
    }
    return generalReferenceStep(std::get<GeneralCascade>(c.packed), state, word, events);
}

// Transposed direct form II keeps no output in its state.
bool holdsNoOutputs(const TargetCascade& c) {
    // A CMSIS cascade yields a null pointer here and so answers false: its state is read as direct
    // form I, four words a stage. Both run functions use this answer to decide which stage peaks
    // to report, and they must agree on it.
    const auto* general = std::get_if<GeneralCascade>(&c.packed);
    return general != nullptr && general->form == BiquadForm::TransposedDirectFormII;
}

// Advances work.targetState one sample at a time and leaves it there for the next run, while the
// events, outputs and peaks go into a fresh result. A run stops at setup.sampleCount or at the
// sample where the settle rule is met, whichever comes first.
RunResult plainRun(const TargetCascade& c, const RunSetup& setup, RunWork& work) {
    RunResult result;
    const int stages = c.stageCount();
    // Only an empty state is initialised. A later run on the same work finds the words the
    // previous run left and continues from them.
    if (work.targetState.empty()) {
        work.targetState = std::visit(
            [](const auto& packed) {
                // The visitor is compiled for both cascade types and each initial-state function
                // takes its own type, so the choice has to be made at compile time.
                if constexpr (std::is_same_v<std::decay_t<decltype(packed)>, CmsisCascade>) {
                    return cmsisInitialState(packed);
                } else {
                    return generalInitialState(packed);
                }
            },
            c.packed);
    }
    // One buffer serves all samples. The loop below logs every entry after each step, so it relies
    // on the step writing a kind for each stage, None included; a stale entry would be counted
    // again.
    std::vector<OverflowKind> events(static_cast<std::size_t>(stages));
    const std::int64_t settleFrom = settleStart(setup.sampleCount);
    for (std::int32_t n = 1; n <= setup.sampleCount; ++n) {
        const std::int16_t x =
            runInputSample(setup.signal, setup.run.sweep, setup.run.frequencyHz, n);
        // The sample is widened before the shift so that no bits are lost before the clamp to the
        // word. With a shift of 4, the 12-bit maximum 2047 becomes 32752, which still fits 16
        // bits.
        const auto word = static_cast<std::int32_t>(
            saturateToWord(static_cast<Int128>(x) << c.inputShift, c.wordBits()));
        const std::int32_t y = referenceStep(c, work.targetState, word, events);
        for (int k = 0; k < stages; ++k) {
            logEvent(events[static_cast<std::size_t>(k)], k + 1, n, result.overflows);
        }
        // Undoes the input shift, bringing the output back to converter units: 32752 with a shift
        // of 4 is 2047 again. Scaling a 32-bit word by a power of two is exact in a double, so
        // results can be compared for equality.
        const double out = std::ldexp(static_cast<double>(y), -c.inputShift);
        result.lastStagePeak[stages] = std::max(result.lastStagePeak[stages], std::fabs(out));
        // Direct form I keeps each stage's last output in its state: y[n-1] at place 2 of 4.
        if (!holdsNoOutputs(c)) {
            // After the step, the stored y[n-1] is the output just made. Stage 2 is read at place
            // 4 * 1 + 2 = 6. The last stage is left out because its peak was already taken from y.
            for (int k = 1; k < stages; ++k) {
                const double stageOut =
                    std::ldexp(static_cast<double>(
                                   work.targetState[static_cast<std::size_t>(4 * (k - 1) + 2)]),
                               -c.inputShift);
                result.lastStagePeak[k] = std::max(result.lastStagePeak[k], std::fabs(stageOut));
            }
        }
        result.outputs.push_back(out);
        result.end = n;
        // The settle rule sees a block of one sample. The output and end are stored first, so the
        // sample that settles the run still belongs to it.
        if (settleSamples(work, n, &out, 1, settleFrom) != 0) {
            break;
        }
    }
    result.state = work.targetState;
    return result;
}

RunResult engineRun(TargetEngine& engine, const TargetCascade& c, const RunSetup& setup,
                    RunWork& work) {
    RunResult result;
    result.end = engine.run(setup, work);
    // outputSamples is indexed from 1. Reading stops at the end the engine reports, so entries
    // past it play no part in the comparison.
    for (std::int32_t n = 1; n <= result.end; ++n) {
        result.outputs.push_back(work.outputSamples[n]);
    }
    result.overflows = work.overflows;
    // For transposed direct form II only the last stage is copied, matching what plainRun can
    // observe; the other entries stay zero in both results.
    for (int k = holdsNoOutputs(c) ? c.stageCount() : 1; k <= c.stageCount(); ++k) {
        result.lastStagePeak[k] = work.sectionPeak[k];
    }
    result.state = work.targetState;
    return result;
}

struct EngineCase : NamedCase {
    ArithmeticKind arithmetic;
    NarrowingRounding rounding;
    WordOverflow overflow;
};

class TargetEngineRuns : public ::testing::TestWithParam<EngineCase> {};

TEST_P(TargetEngineRuns, EqualThePlainPerSampleRunOnRandomCascades) {
    const EngineCase& param = GetParam();
    // The seed is fixed and no draw depends on the parameter, so each arithmetic meets the same
    // sections, gains, lengths and frequencies, and a failing round can be repeated.
    std::mt19937_64 rng(20270103);
    int overflowing = 0;
    int settledEarly = 0;
    for (int round = 0; round < 40; ++round) {
        // Cycles through 1 to 8 stages, so the 40 rounds give each length five times.
        const int count = 1 + round % 8;
        const std::vector<Section> sections = randomSections(rng, count);
        std::vector<double> gains;
        for (int k = 0; k < count; ++k) {
            // Every third round draws gains up to 6 to provoke overflow; the others stay at 0.6 or
            // below.
            gains.push_back(
                std::uniform_real_distribution<double>(0.05, round % 3 == 0 ? 6 : 0.6)(rng));
        }
        const Realisation real = realisationOf(param.arithmetic, param.rounding, param.overflow);
        const TargetPacking packing = packTarget(real, sections, gains);
        ASSERT_TRUE(packing.packed()) << packing.refusal;
        CascadeDesign design;
        design.sectionCount = static_cast<std::int16_t>(count);
        // Even rounds use 2047, the largest positive 12-bit value, and odd rounds a smaller 600.
        const TestSignal signal{FilterKind::LowPass, 0, 8000, round % 2 == 0 ? 2047.0 : 600.0};
        const std::int32_t samples = 1 + static_cast<std::int32_t>(rng() % 1500);
        // The sweep holds a pointer to the packed cascade, so packing has to outlive it and every
        // run made from it.
        SweepCascade sweep{{design, {}, 16}, signal, samples, &packing.cascade};
        // Each side needs its own work, since a run changes the state that the next one starts
        // from. Both are started once per round, not once per run.
        auto referenceWork = std::make_unique<RunWork>();
        auto engineWork = std::make_unique<RunWork>();
        startRun(real.adcBits, *referenceWork);
        startRun(real.adcBits, *engineWork);
        TargetEngine engine(packing.cascade);
        // Three runs in a row carry the state on; the settle threshold of the later ones is
        // wide enough now and then to end a run inside a block.
        for (int run = 0; run < 3; ++run) {
            const double frequency = std::uniform_real_distribution<double>(20, 3900)(rng);
            // The first two runs are sweep runs and the third is not. Both sides share this one
            // setup and hence the same frequency.
            const RunSetup setup{sweep, {run < 2, frequency}};
            // Clears what belongs to a single run but leaves targetState alone, so the filter
            // memory carries over. plainRun logs into an empty result, so the engine's log and
            // peaks must start empty as well. Only the middle run gets the wide threshold of 400.
            for (RunWork* work : {referenceWork.get(), engineWork.get()}) {
                work->settleCount = 0;
                work->sectionPeak.fill(0);
                work->overflows = {};
                work->peakMagnitude = 0;
                work->settleThreshold = run == 1 ? 400 : 0;
            }
            const RunResult reference = plainRun(packing.cascade, setup, *referenceWork);
            const RunResult fast = engineRun(engine, packing.cascade, setup, *engineWork);
            const std::string where = std::string(param.name) + ", round " + std::to_string(round) +
                                      ", run " + std::to_string(run);
            // The end is checked first because a different length would make every later
            // comparison fail too.
            ASSERT_EQ(fast.end, reference.end) << where;
            ASSERT_EQ(fast.outputs, reference.outputs) << where;
            ASSERT_TRUE(fast.overflows == reference.overflows) << where;
            ASSERT_TRUE(fast.lastStagePeak == reference.lastStagePeak) << where;
            // The state must be the one after sample end, even when that sample lies inside a
            // block. This is also what the next run starts from.
            ASSERT_EQ(fast.state, reference.state) << where;
            overflowing += reference.overflows[1].count > 0 ? 1 : 0;
            settledEarly += reference.end < samples ? 1 : 0;
        }
    }
    // These two checks apply to each arithmetic separately. Equality alone would also hold if no
    // run ever overflowed in its first stage or stopped before its sample count.
    EXPECT_GT(overflowing, 0) << "no run overflowed: the cases test too little";
    EXPECT_GT(settledEarly, 0) << "no run settled early: the roll-back went untested";
}

// Between them, the Df1 and Tdf2 cases cover each pairing of floor or nearest with saturate or
// wrap once.
INSTANTIATE_TEST_SUITE_P(
    Arithmetics, TargetEngineRuns,
    ::testing::Values(EngineCase{{"CmsisQ15"}, ArithmeticKind::CmsisQ15, {}, {}},
                      EngineCase{{"CmsisFastQ15"}, ArithmeticKind::CmsisFastQ15, {}, {}},
                      EngineCase{{"CmsisQ31"}, ArithmeticKind::CmsisQ31, {}, {}},
                      EngineCase{{"CmsisFastQ31"}, ArithmeticKind::CmsisFastQ31, {}, {}},
                      EngineCase{{"Df1FloorSaturate"},
                                 ArithmeticKind::Df1,
                                 NarrowingRounding::Floor,
                                 WordOverflow::Saturate},
                      EngineCase{{"Df1NearestWrap"},
                                 ArithmeticKind::Df1,
                                 NarrowingRounding::Nearest,
                                 WordOverflow::Wrap},
                      EngineCase{{"Tdf2FloorWrap"},
                                 ArithmeticKind::Tdf2,
                                 NarrowingRounding::Floor,
                                 WordOverflow::Wrap},
                      EngineCase{{"Tdf2NearestSaturate"},
                                 ArithmeticKind::Tdf2,
                                 NarrowingRounding::Nearest,
                                 WordOverflow::Saturate}),
    CaseName{});

// Stage k of a packed cascade as a cascade of its own.
template <typename Cascade>
Cascade stageOf(const Cascade& c, int k) {
    // k counts from 0 here, unlike the stage numbers in the logs. The coefficients lie stage after
    // stage in equal shares: 15 words for 3 stages would give 5 each, with stage 1 taking words 5
    // to 9. They are copied from c, not from the copy being overwritten.
    Cascade stage = c;
    const std::size_t per = c.coefficients.size() / static_cast<std::size_t>(c.stageCount);
    stage.stageCount = 1;
    const auto first =
        c.coefficients.begin() + static_cast<std::ptrdiff_t>(per * static_cast<std::size_t>(k));
    stage.coefficients.assign(first, first + static_cast<std::ptrdiff_t>(per));
    return stage;
}

std::vector<std::int32_t> initialStateOf(const CmsisCascade& c) {
    return cmsisInitialState(c);
}
std::vector<std::int32_t> initialStateOf(const GeneralCascade& c) {
    return generalInitialState(c);
}
// Runs in place: words is both input and output, so a caller that still needs the inputs must keep
// a copy. The overloads let one generic lambda handle either cascade type.
void blockOf(const CmsisCascade& c, std::vector<std::int32_t>& state,
             std::vector<std::int32_t>& words, std::vector<OverflowTally>& tallies) {
    runCmsisBlock(c, state, words, words, 1, tallies);
}
void blockOf(const GeneralCascade& c, std::vector<std::int32_t>& state,
             std::vector<std::int32_t>& words, std::vector<OverflowTally>& tallies) {
    runGeneralBlock(c, state, words, words, 1, tallies);
}

// The block path tells each stage's largest output word: the largest the stage gives when it
// runs alone on the stage before's outputs.
TEST_P(TargetEngineRuns, TheBlockPathTellsEachStagesLargestOutput) {
    const EngineCase& param = GetParam();
    std::mt19937_64 rng(7);
    for (int round = 0; round < 30; ++round) {
        const int count = 1 + round % 6;
        const std::vector<Section> sections = randomSections(rng, count);
        const std::vector<double> gains(static_cast<std::size_t>(count), round % 2 == 0 ? 3 : 0.3);
        const TargetPacking packing = packTarget(
            realisationOf(param.arithmetic, param.rounding, param.overflow), sections, gains);
        ASSERT_TRUE(packing.packed()) << packing.refusal;
        std::visit(
            [&](const auto& c) {
                const int bits = packing.cascade.wordBits();
                // Draws from the whole range of the data word, not just the converter's, so the
                // first stage also meets extreme inputs.
                std::uniform_int_distribution<std::int64_t> word(
                    static_cast<std::int64_t>(wordMin(bits)),
                    static_cast<std::int64_t>(wordMax(bits)));
                std::vector<std::int32_t> inputs(700);
                for (std::int32_t& x : inputs) {
                    x = static_cast<std::int32_t>(word(rng));
                }
                std::vector<std::int32_t> whole = inputs;
                std::vector<std::int32_t> state = initialStateOf(c);
                std::vector<OverflowTally> tallies(static_cast<std::size_t>(count));
                blockOf(c, state, whole, tallies);
                // Each pass of the loop replaces these words with one stage's outputs, which then
                // feed the next stage. The stages must therefore run in order.
                std::vector<std::int32_t> alone = inputs;
                for (int k = 0; k < count; ++k) {
                    const auto stage = stageOf(c, k);
                    std::vector<std::int32_t> stageState = initialStateOf(stage);
                    std::vector<OverflowTally> tally(1);
                    blockOf(stage, stageState, alone, tally);
                    std::int64_t largest = 0;
                    for (const std::int32_t y : alone) {
                        // Widened before taking the magnitude, because the most negative 32-bit
                        // word, -2147483648, has no positive counterpart in 32 bits.
                        largest = std::max(largest, std::abs(static_cast<std::int64_t>(y)));
                    }
                    EXPECT_EQ(tallies[static_cast<std::size_t>(k)].largestOutput, largest)
                        << param.name << ", round " << round << ", stage " << k;
                }
                // After the last stage the chained words must equal the output of the whole
                // cascade, which confirms that the single stages were fed the same words as in the
                // full run.
                EXPECT_EQ(whole, alone);
            },
            packing.cascade.packed);
    }
}

TEST(TargetPacking, LeftAlignsTheConverterWordAndRefusesADataWordNarrowerThanIt) {
    const std::vector<Section> sections{{1, 0, 0, 1, -0.5, 0}};
    const std::vector<double> gains{0.5};
    Realisation real = realisationOf(ArithmeticKind::CmsisQ15, {}, {});
    // The shift is the word width less the 12 converter bits: 16 - 12 = 4 here, then 32 - 12 = 20
    // for q31 and 18 - 12 = 6 for the Df1 data word.
    EXPECT_EQ(packTarget(real, sections, gains).cascade.inputShift, 4);
    real.arithmetic = ArithmeticKind::CmsisFastQ31;
    EXPECT_EQ(packTarget(real, sections, gains).cascade.inputShift, 20);
    real.arithmetic = ArithmeticKind::Df1;
    EXPECT_EQ(packTarget(real, sections, gains).cascade.inputShift, 6);
    // Ten data bits cannot hold a 12-bit sample, so the packing is refused.
    real.datapath.dataBits = 10;
    EXPECT_FALSE(packTarget(real, sections, gains).packed());
}

TEST(TargetPacking, TheValuesOfThePackedWordsAreTheSectionsWithTheGainTakenOut) {
    // b0 = 0.5 * 0.25 in q15 with postShift 0 is exactly 4096 / 32768; a1 = -0.5 exactly.
    const std::vector<Section> sections{{0.25, 0.5, 0.25, 1, -0.5, 0.125}};
    // A gain of 0.5 and coefficients that are all powers of two survive the scaling, the q15
    // rounding and the division by the gain without error, so the test can ask for exact equality.
    // For example, 0.5 * 0.5 is 8192 / 32768 and comes back as 0.5.
    const std::vector<double> gains{0.5};
    const TargetPacking packing =
        packTarget(realisationOf(ArithmeticKind::CmsisQ15, {}, {}), sections, gains);
    ASSERT_TRUE(packing.packed());
    const std::vector<Section> values = targetSectionValues(packing.cascade, gains);
    ASSERT_EQ(values.size(), 1U);
    EXPECT_EQ(values[0], sections[0]);
}

}  // namespace
}  // namespace zel
