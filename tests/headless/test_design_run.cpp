#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/design_chain.h"
#include "fixedpoint/quantisation.h"
#include "headless/design_options.h"
#include "headless/design_run.h"

namespace zel {
namespace {

const std::vector<std::string> kLowPass{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                                        "8000",          "--pass", "1000",     "--stop",    "1500",
                                        "--attenuation", "40",     "--ripple", "0.5"};

std::unique_ptr<HeadlessDesign> designed(std::vector<std::string> arguments,
                                         const std::vector<std::string>& more = {}) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, arguments), *design);
    return design;
}

TEST(HeadlessDefaultsTest, WordLengthsAmplitudeAndSweepDefaultAsTheDialogsDo) {
    const auto design = designed(kLowPass);
    const DesignState& s = design->state;
    EXPECT_EQ(s.real.adcBits, 12);
    EXPECT_EQ(s.real.aluBits, 24);
    EXPECT_EQ(s.real.coeffBits, 16);
    EXPECT_EQ(s.real.signalAmplitude, 2048.0);
    // Up to half the sampling rate in steps of fs/200 from a step and a half above 0 Hz: the
    // bands of the low-pass are wide enough for it. The screens' table count,
    // Int((end - start)/step), is one below the frequencies measured.
    EXPECT_EQ(s.real.sweepStartHz, 60.0);
    EXPECT_EQ(s.real.sweepStepHz, 40.0);
    EXPECT_EQ(s.real.sweepEndHz, 4000.0);
    EXPECT_EQ(s.real.sweepPointCount, 98);
    EXPECT_EQ(s.analysis.responseCount, 99);
}

// Each stage's value stays as that stage made it: the raw cascade, the normalised one made from
// it, and the quantised one the analysis ran.
TEST(HeadlessStagesTest, EveryStageKeepsItsOwnCascade) {
    const auto design = designed(kLowPass, {"--coeff", "8"});
    const DesignState& s = design->state;
    ASSERT_EQ(s.design.sectionCount, 4);
    EXPECT_TRUE(normaliseSections(s.raw) == s.design);
    EXPECT_NE(s.raw.sectionCoeffs[1], s.design.sectionCoeffs[1]);
    EXPECT_TRUE(quantiseCascade(s.design, 8) == s.quantised);
    EXPECT_NE(s.quantised.cascade.sectionCoeffs[1], s.design.sectionCoeffs[1]);
}

TEST(HeadlessDefaultsTest, TheAmplitudeFollowsTheConverterAndAFractionalStartMovesUp) {
    struct Case {
        std::string adcBits;
        double amplitude;
    };
    for (const Case& c :
         {Case{"1", 1.0}, Case{"8", 128.0}, Case{"15", 16384.0}, Case{"16", 32767.0}}) {
        const auto design = designed(kLowPass, {"--adc", c.adcBits, "--sweep", "20.5:400:100"});
        EXPECT_EQ(design->state.real.signalAmplitude, c.amplitude) << c.adcBits;
        EXPECT_EQ(design->state.real.sweepStartHz, 21.0);
    }
}

int overflowsOf(const HeadlessDesign& design, int k) {
    int count = design.arithmetic.referenceOverflows[k].count;
    for (int i = 1; i <= design.state.analysis.responseCount; ++i) {
        count += design.arithmetic.sweepOverflows[i][k].count;
    }
    return count;
}

// An output is counted as an overflow exactly when it sits at the arithmetic unit's limit, so a
// section overflowed in some run exactly when its largest magnitude is that limit.
TEST(OverflowMapTest, ASectionOverflowsExactlyWhenItsLargestMagnitudeReachesTheLimit) {
    struct Case {
        std::string aluBits;
        double limit;
    };
    for (const Case& c : {Case{"8", 128.0}, Case{"10", 512.0}, Case{"24", 32765.0}}) {
        const auto design = designed(kLowPass, {"--alu", c.aluBits, "--sweep", "100:3900:200"});
        const DesignState& s = design->state;
        int overflowingSections = 0;
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            EXPECT_LE(design->arithmetic.largestMagnitude[k], c.limit)
                << c.aluBits << " section " << k;
            EXPECT_EQ(overflowsOf(*design, k) > 0,
                      design->arithmetic.largestMagnitude[k] == c.limit)
                << c.aluBits << " section " << k;
            overflowingSections += overflowsOf(*design, k) > 0 ? 1 : 0;
        }
        // The last section's output is the response: its peak bounds every measured amplitude.
        for (int i = 1; i <= s.analysis.responseCount; ++i) {
            EXPECT_LE(s.analysis.responseAmplitude[i],
                      design->arithmetic.largestMagnitude[s.design.sectionCount]);
        }
        EXPECT_LE(s.analysis.referenceAmplitude,
                  design->arithmetic.largestMagnitude[s.design.sectionCount]);
        if (c.aluBits == "24") {
            EXPECT_EQ(overflowingSections, 0);
        } else {
            EXPECT_GT(overflowingSections, 0) << c.aluBits;
        }
    }
}

// With 8 bits the constant reference input of a low-pass filter keeps the first sections at the
// limit; frequencies deep in the stop band let the last section stay below it.
TEST(OverflowMapTest, TheMapTellsFrequenciesApart) {
    const auto design = designed(kLowPass, {"--alu", "8", "--sweep", "100:3900:200"});
    const DesignState& s = design->state;
    EXPECT_GT(design->arithmetic.referenceOverflows[1].count, 0);
    int quietFrequencies = 0;
    int loudFrequencies = 0;
    for (int i = 1; i <= s.analysis.responseCount; ++i) {
        (design->arithmetic.sweepOverflows[i][1].count > 0 ? loudFrequencies : quietFrequencies) +=
            1;
    }
    EXPECT_GT(loudFrequencies, 0);
    EXPECT_GT(quietFrequencies, 0);
}

}  // namespace
}  // namespace zel
