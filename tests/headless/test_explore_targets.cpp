// The search on the general biquad's datapath: every combination of coefficient, data and
// accumulator words it analyses is exactly the single analysis of those words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/reported_design.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// The README's low-pass; the mask lets in the ripple its settled peaks read (up to 1.3 dB).
const Arguments kLowPass{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                         "8000",          "--pass", "1000",     "--stop",    "1500",
                         "--attenuation", "40",     "--ripple", "1.5"};
// Below full scale, so that the 16-bit data words hold the scaled sections' peaks.
const Arguments kBelowFullScale{"--amplitude", "1000"};

Arguments withWords(Arguments arguments, const Arguments& words) {
    arguments.insert(arguments.end(), words.begin(), words.end());
    return arguments;
}

CombinationFigures singleRun(const WordLengths& bits, const std::string& form) {
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Design,
        withWords(withWords(kLowPass, kBelowFullScale),
                  {"--arithmetic", form, "--coeff", std::to_string(bits.coeffBits), "--data",
                   std::to_string(bits.aluBits), "--acc", std::to_string(bits.accBits), "--adc",
                   std::to_string(bits.adcBits)}));
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    return judge(reportedDesign(*design), wordLengthsOf(design->state.real),
                 maskOf(design->state.spec, 0));
}

bool sameFigures(const CombinationFigures& a, const CombinationFigures& b) {
    return a.sweepOverflows == b.sweepOverflows && a.referenceOverflows == b.referenceOverflows &&
           a.rippleDb == b.rippleDb && a.attenuationDb == b.attenuationDb &&
           a.unstableSections == b.unstableSections && a.holds == b.holds &&
           a.signalAmplitude == b.signalAmplitude && a.runLength.samples == b.runLength.samples;
}

TEST(ExploreTargetTest, EveryCombinationOfTheDatapathIsItsSingleRun) {
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Explore,
        withWords(withWords(kLowPass, kBelowFullScale), {"--arithmetic", "df1", "--coeff", "10:18",
                                                         "--data", "12:24", "--acc", "24:40"}));
    auto base = std::make_unique<HeadlessDesign>();
    const DesignOptions completed = prepareCascade(options, *base);
    const ExploreResult result = exploreGrid(*base, completed, 0, {});
    ASSERT_EQ(result.grid.size(), 9U * 13U * 17U);
    int holding = 0;
    for (const CombinationFigures& f : result.grid) {
        holding += f.holds ? 1 : 0;
    }
    // Some hold and some do not, so the comparison sees both kinds.
    EXPECT_GT(holding, 0);
    EXPECT_LT(holding, static_cast<int>(result.grid.size()));
    // Every seventh combination against its own run: all of them would take a minute here.
    for (std::size_t i = 0; i < result.grid.size(); i += 7) {
        const CombinationFigures& f = result.grid[i];
        ASSERT_EQ(f.bits.arithmetic, ArithmeticKind::Df1);
        const CombinationFigures single = singleRun(f.bits, "df1");
        EXPECT_TRUE(sameFigures(f, single))
            << f.bits.coeffBits << "/" << f.bits.aluBits << "/" << f.bits.accBits;
    }
    ASSERT_TRUE(result.cheapest.has_value());
    const WordLengths& cheapest = result.grid[*result.cheapest].bits;
    for (const CombinationFigures& f : result.grid) {
        if (f.holds) {
            EXPECT_LE(cheapest.coeffBits + cheapest.aluBits, f.bits.coeffBits + f.bits.aluBits);
        }
    }
}

TEST(ExploreTargetTest, OnCmsisOnlyTheConverterRanges) {
    const DesignOptions options =
        parseHeadlessOptions(HeadlessCommand::Explore,
                             withWords(kLowPass, {"--arithmetic", "cmsis-q15", "--adc", "10:14"}));
    const std::vector<WordLengths> all = combinations(options);
    ASSERT_EQ(all.size(), 5U);
    for (const WordLengths& bits : all) {
        EXPECT_EQ(bits.coeffBits, 16);
        EXPECT_EQ(bits.aluBits, 16);
        EXPECT_EQ(bits.arithmetic, ArithmeticKind::CmsisQ15);
    }
}

}  // namespace
}  // namespace zel
