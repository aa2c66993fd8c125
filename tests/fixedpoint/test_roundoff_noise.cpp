#include "fixedpoint/roundoff_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/section_designs.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

using enum BiquadForm;
using enum NarrowingRounding;
using enum WordOverflow;

constexpr double kFullScale8 = 128;  // an 8-bit converter

// y = 0.5 x + 0.6 y[n-1] in 16-bit coefficients of 15 fraction bits (0.6 is the odd word
// 19661, so that every fraction bit is dropped) on `dataBits`-bit data from an 8-bit
// converter: no overflow at -20 dBFS, whose worst output is 0.125 of full scale.
TargetCascade firstOrder(int dataBits, NarrowingRounding rounding) {
    const GeneralWords words{16, dataBits, 64, rounding, Saturate};
    return {generalCascadeOf(DirectFormI, words, 15, {{16384, 0, 0, 19661, 0}}), dataBits - 8};
}

double measuredDb(const NoiseRun& run) {
    return powerDbfs(run.measuredPower, kFullScale8);
}
double predictedDb(const NoiseRun& run) {
    return powerDbfs(run.predictedPower, kFullScale8);
}

struct WordCase : NamedCase {
    int dataBits;
};

class FirstOrderNoise : public testing::TestWithParam<WordCase> {};

TEST_P(FirstOrderNoise, RoundingToNearestIsAsPredicted) {
    const NoiseRun run = roundoffNoise(firstOrder(GetParam().dataBits, Nearest), {kFullScale8});
    EXPECT_EQ(run.overflowSamples, 0);
    EXPECT_NEAR(measuredDb(run), predictedDb(run), 0.5);
}

TEST_P(FirstOrderNoise, TheFloorsBiasShowsAndIsPredicted) {
    const int bits = GetParam().dataBits;
    const NoiseRun floor = roundoffNoise(firstOrder(bits, Floor), {kFullScale8});
    const NoiseRun nearest = roundoffNoise(firstOrder(bits, Nearest), {kFullScale8});
    EXPECT_NEAR(measuredDb(floor), predictedDb(floor), 0.5);
    // The mean -q/2 through the gain of 2.5 at 0 Hz: (1.25 q)^2 against q^2/12 / (1 - 0.36),
    // 11 dB more.
    EXPECT_GT(measuredDb(floor) - measuredDb(nearest), 10);
}

// Each further bit of the data word takes 6 dB off the noise.
TEST_P(FirstOrderNoise, EachDataBitTakesSixDecibelsOff) {
    const int bits = GetParam().dataBits;
    const NoiseRun run = roundoffNoise(firstOrder(bits, Nearest), {kFullScale8});
    const NoiseRun finer = roundoffNoise(firstOrder(bits + 1, Nearest), {kFullScale8});
    EXPECT_NEAR(measuredDb(run) - measuredDb(finer), 6.02, 0.5);
}

INSTANTIATE_TEST_SUITE_P(DataWords, FirstOrderNoise,
                         testing::Values(WordCase{"Data10", 10}, WordCase{"Data12", 12},
                                         WordCase{"Data16", 16}, WordCase{"Data20", 20},
                                         WordCase{"Data24", 24}),
                         CaseName{});

// The prediction of one section 1 / (1 - p z^-1) with an error e: e.variance / (1 - p^2) +
// (e.mean / (1 - p))^2, by its closed form.
TEST(PredictedNoise, FirstOrderClosedForm) {
    for (const double p : {0.0, 0.5, -0.75, 0.95}) {
        const std::vector<TargetSection> sections{{0.3, 0, 0, p, 0}};
        const std::vector<RoundingError> errors{{-0.25, 1.0 / 12}};
        const std::vector<SectionNoise> noise = predictedNoise(sections, errors);
        const double expected = 1.0 / 12 / (1 - p * p) + std::pow(-0.25 / (1 - p), 2);
        EXPECT_NEAR(noise[0].predictedPower, expected, expected * 1e-9) << p;
        EXPECT_NEAR(noise[0].ownPredictedPower, expected, expected * 1e-9) << p;
    }
}

// Section 1's error passes through section 2 (gain 2) to the output; section 2's does not
// pass section 1.
TEST(PredictedNoise, AnErrorPassesTheSectionsAfterIt) {
    const std::vector<TargetSection> sections{{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}};
    const std::vector<RoundingError> errors{{0, 1}, {0, 3}};
    const std::vector<SectionNoise> noise = predictedNoise(sections, errors);
    EXPECT_DOUBLE_EQ(noise[0].predictedPower, 1);
    EXPECT_DOUBLE_EQ(noise[0].ownPredictedPower, 4);
    EXPECT_DOUBLE_EQ(noise[1].predictedPower, 7);
    EXPECT_DOUBLE_EQ(noise[1].ownPredictedPower, 3);
}

TEST(RoundingError, DiscreteModels) {
    // Two dropped bits, unit 1: floor errors 0, -1/4, -1/2, -3/4; nearest 1/2, 1/4, 0, -1/4.
    EXPECT_EQ(floorError(2, 1), (RoundingError{-0.375, 15.0 / 192}));
    EXPECT_EQ(nearestHalfUpError(2, 1), (RoundingError{0.125, 15.0 / 192}));
    EXPECT_EQ(continuousError(0.5), (RoundingError{0, 0.25 / 12}));
}

TEST(RoundingError, OfEachArithmetic) {
    const std::vector<TargetStage> stage{{16384, 0, 0, 29491, 0}};
    const GeneralWords words{16, 16, 32, Floor, Saturate};
    // df1: one narrowing of 15 bits; the unit is 2^-8 of a converter step.
    EXPECT_EQ(roundingErrorsOf(TargetCascade{generalCascadeOf(DirectFormI, words, 15, stage), 8}),
              std::vector<RoundingError>{floorError(15, 1.0 / 256)});
    // The input's 2 zero bits and b0's 14 leave y's narrowing in tdf2 nothing to round; a
    // second stage's input has no zero bits.
    const std::vector<RoundingError> shifted = roundingErrorsOf(TargetCascade{
        generalCascadeOf(TransposedDirectFormII, words, 15, {stage[0], stage[0]}), 2});
    EXPECT_EQ(shifted[0], floorError(15, 0.25));
    EXPECT_EQ(shifted[1].variance, floorError(1, 0.25).variance + floorError(15, 0.25).variance);
    // tdf2: y (b0 = 2^14 drops 1 bit) and s1 (15 bits); s2 has no terms.
    const RoundingError tdf2 = roundingErrorsOf(
        TargetCascade{generalCascadeOf(TransposedDirectFormII, words, 15, stage), 0})[0];
    EXPECT_DOUBLE_EQ(tdf2.mean, floorError(1, 1).mean + floorError(15, 1).mean);
    EXPECT_DOUBLE_EQ(tdf2.variance, floorError(1, 1).variance + floorError(15, 1).variance);
    // Words whose last 15 bits are all 0 leave nothing to round.
    const std::vector<TargetStage> whole{{32768, 0, 0, 0, 0}};
    EXPECT_EQ(roundingErrorsOf(TargetCascade{generalCascadeOf(DirectFormI, words, 15, whole), 0}),
              std::vector<RoundingError>{RoundingError{}});
    // cmsis-q31 floors 31 - postShift bits; fast q31 rounds the two products' high words.
    const std::vector<TargetStage> q31{{1 << 29, 0, 0, 3, 0}};
    EXPECT_EQ(roundingErrorsOf(TargetCascade{cmsisCascadeOf(CmsisVariant::Q31, 1, q31), 0}),
              std::vector<RoundingError>{floorError(30, 1)});
    const RoundingError fast =
        roundingErrorsOf(TargetCascade{cmsisCascadeOf(CmsisVariant::FastQ31, 1, q31), 0})[0];
    EXPECT_DOUBLE_EQ(fast.variance,
                     nearestHalfUpError(3, 4).variance + nearestHalfUpError(32, 4).variance);
}

// Two sections in tdf2 with rounding to nearest: at each section's output the error of the
// sections so far is as predicted.
TEST(NoiseRun, EverySectionsOutputIsAsPredicted) {
    const GeneralWords words{16, 20, 64, Nearest, Saturate};
    const std::vector<TargetStage> stages{{5000, 3001, 1999, 24571, -12289},
                                          {7001, -9000, 7001, 18431, -14337}};
    const TargetCascade cascade{generalCascadeOf(TransposedDirectFormII, words, 14, stages), 12};
    const NoiseRun run = roundoffNoise(cascade, {kFullScale8});
    EXPECT_EQ(run.overflowSamples, 0);
    for (const SectionNoise& s : run.sections) {
        EXPECT_NEAR(powerDbfs(s.measuredPower, kFullScale8),
                    powerDbfs(s.predictedPower, kFullScale8), 0.5);
    }
    EXPECT_GT(run.snrDb(), 40);
    EXPECT_NEAR(run.snrDb(), 10 * std::log10(run.signalPower / run.measuredPower), 1e-12);
}

// g (1 + 0.5 z^-1 + 0.25 z^-2) / (1 - 1.2 z^-1 + 0.5 z^-2) on the program's arithmetic.
TEST(NoiseRun, TheProgramsArithmeticIsAsPredicted) {
    const CascadeDesign design = designOfSections({{1, 0.5, 0.25, 1, -1.2, 0.5}}, {0.3});
    SectionGains measured{};
    const NoiseRun run = roundoffNoise(fixedPointCascadeOf(design, measured, 16), {2048});
    EXPECT_EQ(run.overflowSamples, 0);
    EXPECT_NEAR(powerDbfs(run.measuredPower, 2048), powerDbfs(run.predictedPower, 2048), 0.5);
}

TEST(NoiseRun, SeededAndLoudEnoughToOverflowIsSaid) {
    const TargetCascade cascade = firstOrder(12, Nearest);
    EXPECT_EQ(roundoffNoise(cascade, {kFullScale8}).measuredPower,
              roundoffNoise(cascade, {kFullScale8}).measuredPower);
    EXPECT_NE(roundoffNoise(cascade, {kFullScale8, -20, 1}).measuredPower,
              roundoffNoise(cascade, {kFullScale8, -20, 2}).measuredPower);
    // At 0 dBFS the output reaches 1.25 times full scale and saturates.
    EXPECT_GT(roundoffNoise(cascade, {kFullScale8, 0}).overflowSamples, 0);
}

}  // namespace
}  // namespace zel
