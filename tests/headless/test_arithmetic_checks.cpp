// The scale check, the scaling rules, the noise run and the limit-cycle search as the design
// and analyse commands run them on the cascade the sweep ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fixedpoint/cascade_stepper.h"
#include "fixedpoint/limit_cycles.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/response_rows.h"

namespace zel {
namespace {

const std::vector<std::string> kElliptic{"--kind",        "lp",     "--approx", "zolotarev", "--fs",
                                         "8000",          "--pass", "1000",     "--stop",    "1500",
                                         "--attenuation", "40",     "--ripple", "1"};

std::unique_ptr<HeadlessDesign> designed(std::vector<std::string> extra) {
    std::vector<std::string> arguments = kElliptic;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, arguments), *design);
    return design;
}

// The stepper of the cascade as the sweep ran it.
std::unique_ptr<CascadeStepper> stepperOf(const HeadlessDesign& d) {
    if (d.arithmetic.target) {
        return makeStepper(*d.arithmetic.target);
    }
    return makeStepper(fixedPointCascadeOf(d.state.quantised.cascade, d.state.analysis.measuredGain,
                                           d.state.real.aluBits));
}

// The impulse response at each section's output, by each section's own recursion over a
// fixed length long after it has died out.
std::vector<std::vector<double>> impulseResponses(const std::vector<TargetSection>& sections,
                                                  std::size_t length) {
    std::vector<std::vector<double>> outputs;
    std::vector<double> in(length, 0.0);
    in[0] = 1;
    for (const TargetSection& s : sections) {
        std::vector<double> y(length, 0.0);
        for (std::size_t n = 0; n < length; ++n) {
            y[n] = s.b0 * in[n] + (n >= 1 ? s.b1 * in[n - 1] + s.na1 * y[n - 1] : 0) +
                   (n >= 2 ? s.b2 * in[n - 2] + s.na2 * y[n - 2] : 0);
        }
        outputs.push_back(y);
        in = y;
    }
    return outputs;
}

// |H| of sections 1..k at w, from the polynomials.
double magnitudeUpTo(const std::vector<TargetSection>& sections, std::size_t k, double w) {
    const std::complex<double> z1 = std::polar(1.0, -w);
    std::complex<double> h = 1;
    for (std::size_t i = 0; i <= k; ++i) {
        const TargetSection& s = sections[i];
        h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.na1 * z1 - s.na2 * z1 * z1);
    }
    return std::abs(h);
}

struct Rule {
    const char* name;
    std::vector<std::string> arguments;
};

class ScaleCheckTest : public ::testing::TestWithParam<Rule> {};

// Whatever the rule and the arithmetic, the reported norms are those of the cascade as it ran.
TEST_P(ScaleCheckTest, NormsAreTheSumsOverTheImpulseResponseOfTheCascadeAsRun) {
    const auto d = designed(GetParam().arguments);
    ASSERT_TRUE(d->arithmetic.scaleCheck.checked());
    const std::vector<TargetSection> sections = stepperOf(*d)->realisedSections();
    const auto h = impulseResponses(sections, 20000);
    const auto& reported = d->arithmetic.scaleCheck.check.sections;
    ASSERT_EQ(reported.size(), sections.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        double absolute = 0;
        double squares = 0;
        for (const double value : h[k]) {
            absolute += std::fabs(value);
            squares += value * value;
        }
        EXPECT_NEAR(reported[k].l1, absolute, 1e-9 * absolute) << k;
        EXPECT_NEAR(reported[k].l2, std::sqrt(squares), 1e-9 * std::sqrt(squares)) << k;
        double peak = 0;
        for (int i = 0; i <= 20000; ++i) {
            peak = std::max(peak, magnitudeUpTo(sections, k, std::numbers::pi * i / 20000));
        }
        // The grid's peak lies at most a little below the refined one.
        EXPECT_GE(reported[k].linf, peak * (1 - 1e-9)) << k;
        EXPECT_NEAR(reported[k].linf, peak, 1e-6 * peak) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ScaleCheckTest,
    ::testing::Values(Rule{"measured", {}}, Rule{"l1", {"--scaling", "l1"}},
                      Rule{"none", {"--scaling", "none"}},
                      Rule{"q15linf", {"--arithmetic", "cmsis-q15", "--scaling", "linf"}},
                      Rule{"tdf2l2", {"--arithmetic", "tdf2", "--scaling", "l2"}}),
    [](const auto& rule) { return std::string(rule.param.name); });

// Each rule makes its own norm 1 at every section's output; none leaves every factor 1.
TEST(ScalingRule, MakesTheChosenNormOneAtEverySection) {
    const struct {
        const char* rule;
        double SectionNorms::*norm;
    } kRules[] = {
        {"l1", &SectionNorms::l1}, {"l2", &SectionNorms::l2}, {"linf", &SectionNorms::linf}};
    for (const auto& rule : kRules) {
        const auto d = designed({"--scaling", rule.rule});
        for (const SectionNorms& norms : d->arithmetic.scaleCheck.check.sections) {
            EXPECT_NEAR(norms.*rule.norm, 1, 1e-6) << rule.rule;
        }
    }
    const auto unscaled = designed({"--scaling", "none"});
    for (int k = 1; k <= unscaled->state.design.sectionCount; ++k) {
        EXPECT_EQ(scalingFactor(unscaled->state.analysis.measuredGain[k]), 1.0);
    }
}

// Section k's worst case: full scale with the signs of its impulse response reversed in time,
// so that the output at the end is full scale times its l1 norm.
std::vector<std::int32_t> worstCase(const std::vector<double>& h, std::int32_t amplitude) {
    std::vector<std::int32_t> x;
    for (std::size_t n = h.size(); n-- > 0;) {
        x.push_back(h[n] < 0 ? -amplitude : amplitude);
    }
    return x;
}

// Whether any section overflows on the worst-case input of each section in turn.
bool worstCaseOverflows(const HeadlessDesign& d) {
    const auto stepper = stepperOf(d);
    const auto h = impulseResponses(stepper->realisedSections(), 4000);
    const auto amplitude = static_cast<std::int32_t>(std::ldexp(1.0, d.state.real.adcBits - 1) - 1);
    for (const auto& response : h) {
        stepper->clearState();
        for (const std::int32_t x : worstCase(response, amplitude)) {
            stepper->step(x);
            for (const OverflowKind event : stepper->sectionEvents()) {
                if (event != OverflowKind::None) {
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(ScalingRule, AfterL1ScalingTheWorstCaseInputDoesNotOverflow) {
    for (const std::vector<std::string>& arithmetic :
         {std::vector<std::string>{}, {"--arithmetic", "cmsis-q15"}, {"--arithmetic", "df1"}}) {
        std::vector<std::string> l1 = arithmetic;
        l1.insert(l1.end(), {"--scaling", "l1"});
        EXPECT_FALSE(worstCaseOverflows(*designed(l1))) << testing::PrintToString(arithmetic);
        // Unscaled, the same input overflows: the test can see one.
        std::vector<std::string> none = arithmetic;
        none.insert(none.end(), {"--scaling", "none"});
        EXPECT_TRUE(worstCaseOverflows(*designed(none))) << testing::PrintToString(arithmetic);
    }
}

std::int64_t sweepOverflows(const HeadlessDesign& d) {
    const int sections = d.state.design.sectionCount;
    std::int64_t total = 0;
    for (int k = 1; k <= sections; ++k) {
        total += d.arithmetic.referenceOverflows[k].count;
        for (int i = 1; i <= d.state.analysis.responseCount; ++i) {
            total += d.arithmetic.sweepOverflows[i][k].count;
        }
    }
    return total;
}

// On the program's arithmetic, whose words reach twice the 15-bit converter's full scale: the
// steady state stays within full scale and the start of each run within the words. (A target
// whose word is the converter's full scale overflows in those starts: L-infinity bounds only
// the steady state.)
TEST(ScalingRule, AfterLinfScalingAFullScaleSweepDoesNotOverflow) {
    const auto d = designed({"--adc", "15", "--scaling", "linf"});
    EXPECT_EQ(d->state.real.signalAmplitude, 16384);
    EXPECT_EQ(sweepOverflows(*d), 0);
    EXPECT_GT(sweepOverflows(*designed({"--adc", "15", "--scaling", "none"})), 0);
}

// The noise run at the level asked for, its SNR against the signal, near its prediction where
// nothing overflows.
TEST(NoiseReport, MeasuredNearPredictedAtTheLevelAsked) {
    const auto quiet = designed({});
    const auto loud = designed({"--noise-level", "-10"});
    ASSERT_TRUE(quiet->arithmetic.noise && loud->arithmetic.noise);
    const NoiseRun& run = *quiet->arithmetic.noise;
    EXPECT_EQ(run.overflowSamples, 0);
    EXPECT_NEAR(powerDbfs(run.measuredPower, 2048), powerDbfs(run.predictedPower, 2048), 0.5);
    EXPECT_NEAR(run.snrDb(), powerDbfs(run.signalPower, 2048) - powerDbfs(run.measuredPower, 2048),
                1e-9);
    EXPECT_NEAR(powerDbfs(loud->arithmetic.noise->signalPower, 2048),
                powerDbfs(run.signalPower, 2048) + 10, 0.1);
    EXPECT_EQ(quiet->arithmetic.noiseSettings.levelDbfs, -20);
}

std::string sosFile(const std::string& name, const std::string& rows) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << rows;
    return path;
}

std::unique_ptr<HeadlessDesign> analysed(const std::string& path, std::vector<std::string> extra,
                                         DesignOptions& options) {
    std::vector<std::string> arguments{"--sos", path, "--fs", "8000", "--kind", "lp"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    options = parseHeadlessOptions(HeadlessCommand::Analyse, arguments);
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    return design;
}

// y[n] = x[n]/2 + y[n-1]/2: on the program's arithmetic (rounding to nearest) it dies out from
// every start; in tdf2 with floor a negative start sticks one word below zero.
TEST(LimitCycleReport, NoneFoundOrTheCycleInEveryFormat) {
    const std::string path = sosFile("integ26_half.sos", "0.5 0 0 1 -0.5 0\n");
    DesignOptions options;
    const auto quiet = analysed(path, {}, options);
    const int trials = kRandomStartStates + 1 + 4;  // random, the sweep's, near full scale
    ASSERT_TRUE(quiet->arithmetic.limitCycles);
    EXPECT_EQ(quiet->arithmetic.limitCycles->trials, trials);
    EXPECT_NE(textReport(reportedDesign(*quiet), options).find("none found in 21 trials"),
              std::string::npos);
    const auto json = nlohmann::json::parse(jsonReport(reportedDesign(*quiet), options));
    EXPECT_EQ(json.at("limitCycles").at("none"), "none found in 21 trials");
    EXPECT_TRUE(json.at("limitCycles").at("found").empty());

    const auto sticking = analysed(path, {"--arithmetic", "tdf2"}, options);
    const auto cycles =
        nlohmann::json::parse(jsonReport(reportedDesign(*sticking), options)).at("limitCycles");
    EXPECT_TRUE(cycles.at("none").is_null());
    ASSERT_EQ(cycles.at("found").size(), 1U);
    EXPECT_EQ(cycles.at("found")[0].at("kind"), "granular");
    EXPECT_EQ(cycles.at("found")[0].at("period"), 1);
    EXPECT_EQ(cycles.at("found")[0].at("section"), 1);
    EXPECT_NE(csvReport(reportedDesign(*sticking), options).find("\ngranular,1,1,"),
              std::string::npos);
}

// The state the sweep left behind is one of the start states, in the stepper's layout.
TEST(LimitCycleReport, TheSweepsFinalStateIsAStartState) {
    for (const std::vector<std::string>& arithmetic :
         {std::vector<std::string>{}, {"--arithmetic", "cmsis-q31"}, {"--arithmetic", "tdf2"}}) {
        const auto d = designed(arithmetic);
        const auto stepper = stepperOf(*d);
        EXPECT_EQ(d->arithmetic.sweepFinalState.size(), stepper->state().size());
        EXPECT_TRUE(std::any_of(d->arithmetic.sweepFinalState.begin(),
                                d->arithmetic.sweepFinalState.end(),
                                [](std::int32_t word) { return word != 0; }));
        stepper->setState(d->arithmetic.sweepFinalState);  // within the words
    }
}

ExploreResult explored(std::vector<std::string> arguments) {
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, arguments);
    auto base = std::make_unique<HeadlessDesign>();
    return exploreGrid(*base, prepareCascade(options, *base), 2, {});
}

// --snr holds exactly the combinations whose noise run reaches it, and names the shortfall.
TEST(ExploreChecks, TheSnrJoinsTheMask) {
    std::vector<std::string> arguments = kElliptic;
    arguments.insert(arguments.end(), {"--attenuation", "30", "--ripple", "3", "--coeff", "8:12"});
    arguments.erase(arguments.begin() + 10, arguments.begin() + 14);  // the design's own mask
    std::vector<std::string> any = arguments;
    any.insert(any.end(), {"--snr", "-1000"});  // the noise run, without a limit that matters
    const ExploreResult plain = explored(any);
    std::vector<double> snrs;
    for (const CombinationFigures& f : plain.grid) {
        snrs.push_back(f.snrDb);
    }
    std::sort(snrs.begin(), snrs.end());
    const double threshold = (snrs[1] + snrs[2]) / 2;
    arguments.insert(arguments.end(), {"--snr", std::to_string(threshold)});
    const ExploreResult demanding = explored(arguments);
    ASSERT_EQ(demanding.grid.size(), plain.grid.size());
    int failedBySnr = 0;
    for (std::size_t i = 0; i < plain.grid.size(); ++i) {
        const CombinationFigures& f = demanding.grid[i];
        EXPECT_EQ(f.snrDb, plain.grid[i].snrDb);
        EXPECT_EQ(f.holds, plain.grid[i].holds && f.snrDb >= threshold) << f.bits.coeffBits;
        const auto failed = shortfalls(f, demanding.mask);
        const bool bySnr = std::any_of(failed.begin(), failed.end(), [](const Shortfall& s) {
            return s.condition == MaskCondition::Snr;
        });
        EXPECT_EQ(bySnr, f.snrDb < threshold);
        failedBySnr += bySnr ? 1 : 0;
    }
    EXPECT_EQ(failedBySnr, 2);
}

// --no-limit-cycles fails the combinations whose search found one, tdf2's floor here.
TEST(ExploreChecks, NoLimitCyclesJoinsTheMask) {
    const std::string path = sosFile("integ26_half_explore.sos", "0.5 0 0 1 -0.5 0\n");
    const std::vector<std::string> mask{
        "--sos",  path,   "--fs",          "8000", "--kind",   "lp", "--pass",           "100",
        "--stop", "3500", "--attenuation", "6",    "--ripple", "3",  "--no-limit-cycles"};
    const ExploreResult native = explored(mask);
    EXPECT_TRUE(native.cheapest);
    EXPECT_EQ(native.grid[0].limitCycles, 0);
    std::vector<std::string> tdf2 = mask;
    tdf2.insert(tdf2.end(), {"--arithmetic", "tdf2"});
    const ExploreResult floored = explored(tdf2);
    EXPECT_FALSE(floored.cheapest);
    EXPECT_EQ(floored.grid[0].limitCycles, 1);
    EXPECT_EQ(shortfalls(floored.grid[0], floored.mask).back().condition,
              MaskCondition::LimitCycles);
    EXPECT_THROW(
        parseHeadlessOptions(HeadlessCommand::Explore, {"--no-limit-cycles=yes", "--sos", path}),
        ProgramError);
    EXPECT_THROW(parseHeadlessOptions(HeadlessCommand::Design, {"--snr", "40"}), ProgramError);
}

// --order runs the same sections in another order: the ideal response stays, section 1 of
// the report is the one named first.
TEST(SectionOrderOption, ReorderingLeavesTheIdealResponse) {
    const std::vector<std::string> steep{"--attenuation", "80", "--ripple", "0.5"};
    std::vector<std::string> given = kElliptic;
    given.erase(given.begin() + 10, given.end());
    given.insert(given.end(), steep.begin(), steep.end());
    auto first = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, given), *first);
    ASSERT_EQ(first->state.design.sectionCount, 4);
    std::vector<std::string> reordered = given;
    reordered.insert(reordered.end(), {"--order", "4,2,3,1"});
    auto second = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, reordered), *second);
    EXPECT_EQ(second->state.design.sectionCoeffs[1], first->state.design.sectionCoeffs[4]);
    EXPECT_EQ(second->state.design.normFactor[3], first->state.design.normFactor[3]);
    const auto before = responseRows(reportedDesign(*first));
    const auto after = responseRows(reportedDesign(*second));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].idealDb, before[i].idealDb, 1e-9) << before[i].frequencyHz;
    }
    for (const char* order : {"1,2,3", "1,2,3,3", "0,1,2,3", "1,2,3,4,5"}) {
        std::vector<std::string> wrong = given;
        wrong.insert(wrong.end(), {"--order", order});
        auto design = std::make_unique<HeadlessDesign>();
        EXPECT_THROW(
            runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, wrong), *design),
            ProgramError)
            << order;
    }
}

// Nearest pairing depends on the zeros and poles alone, not on how the file paired them: the
// numerators of scipy's band-pass rotated by one section come back where scipy put them, and
// the ideal response stays.
TEST(SectionOrderOption, NearestPairingDoesNotDependOnTheGivenPairing) {
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_ellip_bandpass/sos.txt");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            std::istringstream fields(line);
            rows.emplace_back(std::istream_iterator<std::string>(fields),
                              std::istream_iterator<std::string>());
        }
    }
    ASSERT_EQ(rows.size(), 5U);
    std::string given;
    std::string rotated;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& own = rows[i];
        const auto& next = rows[(i + 1) % rows.size()];
        given += own[0] + " " + own[1] + " " + own[2] + " " + own[3] + " " + own[4] + " " + own[5] +
                 "\n";
        rotated += next[0] + " " + next[1] + " " + next[2] + " " + own[3] + " " + own[4] + " " +
                   own[5] + "\n";
    }
    const std::vector<std::string> band{"--pass", "4000,8000", "--stop", "3000,10000", "--kind",
                                        "bp",     "--fs",      "48000",  "--pairing",  "nearest"};
    const auto analysedFile = [&](const std::string& name, const std::string& text) {
        std::vector<std::string> arguments{"--sos", sosFile(name, text)};
        arguments.insert(arguments.end(), band.begin(), band.end());
        auto design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Analyse, arguments), *design);
        return design;
    };
    const auto fromGiven = analysedFile("integ26_given.sos", given);
    const auto fromRotated = analysedFile("integ26_rotated.sos", rotated);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(fromRotated->state.raw.sectionCoeffs[k], fromGiven->state.raw.sectionCoeffs[k])
            << k;
    }
    const auto before = responseRows(reportedDesign(*fromGiven));
    const auto after = responseRows(reportedDesign(*fromRotated));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].idealDb, before[i].idealDb, 1e-9) << before[i].frequencyHz;
    }
}

}  // namespace
}  // namespace zel
