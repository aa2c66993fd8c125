// What the commands' verdicts rest on: a run long enough for the quantised cascade, the
// response the fixed-point runs should give beside the one they measure, the rounding of the
// coefficients, and one line that says whether the mask holds and why not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// scipy's elliptic band-pass of 48 kHz (tests/fixtures/scipy_ellip_bandpass/make_fixture.py):
// its slowest pole has |p| = 0.985, and the screens' rule gives runs of 160 samples.
const std::string kEllipticBandPass =
    std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_ellip_bandpass/sos.txt";

// The band-pass with a 16-bit converter for `command`, then `more`.
Arguments bandPassFor(const char* command, const Arguments& more) {
    Arguments arguments{command, "--sos",  kEllipticBandPass, "--fs",   "48000",      "--kind",
                        "bp",    "--pass", "4000,8000",       "--stop", "3000,10000", "--adc",
                        "16"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// analyse with a 32-bit ALU.
Arguments bandPass(const Arguments& more) {
    Arguments arguments{"--alu", "32"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return bandPassFor("analyse", arguments);
}

nlohmann::json jsonReport(const Arguments& more) {
    Arguments arguments = bandPass(more);
    arguments.insert(arguments.end(), {"--format", "json"});
    const CommandResult result = runZelmorin(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

bool inStopBand(double hertz) {
    return hertz <= 3000 || hertz >= 10000;
}

// The largest dB of a column over the stop band's points.
double worstStopBand(const nlohmann::json& report, const char* column) {
    double worst = -INFINITY;
    for (const auto& point : report.at("response").at("points")) {
        if (inStopBand(point.at("frequencyHz").get<double>())) {
            worst = std::max(worst, point.at(column).get<double>());
        }
    }
    return worst;
}

// The rule's 160 samples end while the slowest pole still rings: its stop band read -32.4 dB
// against -50 dB exact. The run is lengthened until the pole has died away, and the stop band
// then reads what the longest run reads, within the arithmetic's own noise of the exact one.
TEST(RunLength, TheEllipticBandPassIsMeasuredOnceItsSlowestPoleHasSettled) {
    const nlohmann::json chosen = jsonReport({});
    const nlohmann::json& real = chosen.at("realisation");
    EXPECT_EQ(real.at("sampleCountReason"), "lengthened");
    EXPECT_EQ(real.at("ruleSampleCount").get<int>(), 160);
    EXPECT_EQ(real.at("sampleCount").get<int>(), real.at("neededSampleCount").get<int>());
    EXPECT_GT(real.at("sampleCount").get<int>(), 900);
    EXPECT_NEAR(real.at("slowestPoleRadius").get<double>(), 0.98537, 1e-5);

    const nlohmann::json longest = jsonReport({"--samples", "6000"});
    EXPECT_EQ(longest.at("realisation").at("sampleCountReason"), "given");
    // The arithmetic rounds every section to whole steps: about 15 steps of noise on the
    // stop band's 100 set the last decibel, whatever the run length.
    EXPECT_NEAR(worstStopBand(chosen, "db"), worstStopBand(chosen, "expectedDb"), 1.5);
    EXPECT_NEAR(worstStopBand(chosen, "db"), worstStopBand(longest, "db"), 1);
}

TEST(RunLength, TheRuleAloneMissesTheStopBand) {
    const nlohmann::json rule = jsonReport({"--samples", "rule"});
    EXPECT_EQ(rule.at("realisation").at("sampleCount").get<int>(), 160);
    EXPECT_EQ(rule.at("realisation").at("sampleCountReason"), "given");
    EXPECT_GT(worstStopBand(rule, "db"), worstStopBand(rule, "expectedDb") + 10);
}

struct RefusedSamples : NamedCase {
    const char* value;
};

class SamplesRefusal : public ::testing::TestWithParam<RefusedSamples> {};

TEST_P(SamplesRefusal, NamesTheRangeAndTheRule) {
    const CommandResult result = runZelmorin(bandPass({"--samples", GetParam().value}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--samples: «" + std::string(GetParam().value) + "»"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("от 1 до 6000 или rule"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, SamplesRefusal,
                         ::testing::Values(RefusedSamples{{"Zero"}, "0"},
                                           RefusedSamples{{"BeyondTheStoredRun"}, "6001"},
                                           RefusedSamples{{"Negative"}, "-5"},
                                           RefusedSamples{{"NotANumber"}, "many"},
                                           RefusedSamples{{"Fraction"}, "100.5"}),
                         CaseName{});

TEST(RunLength, EveryReportSaysHowLongTheRunsWereAndWhy) {
    struct Format {
        const char* name;
        const char* says;
    };
    for (const Format format : {Format{"text",
                                       "отсчетов в прогоне: 300 (задано --samples; "
                                       "правило экранов дает 160"},
                                Format{"csv", "sampleCountReason,given"},
                                Format{"c",
                                       "Run length: 300 samples, given by --samples; the "
                                       "screens' rule gives 160"}}) {
        Arguments arguments = bandPass({"--samples", "300", "--format", format.name});
        const CommandResult result = runZelmorin(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find(format.says), std::string::npos) << format.name;
    }
}

// What the sweep measures next to what the fixed-point runs compute without their rounding.
TEST(ExpectedResponse, IsTheQuantisedCascadeWithTheSectionsScaling) {
    const nlohmann::json report = jsonReport({"--amplitude", "16000"});
    const double scaling = report.at("response").at("scalingDb").get<double>();
    ASSERT_NE(scaling, 0);
    for (const auto& point : report.at("response").at("points")) {
        EXPECT_EQ(point.at("expectedDb").get<double>(),
                  point.at("quantisedIdealDb").get<double>() + scaling);
        // In the pass band the arithmetic adds next to nothing; a sine of 8 samples per period
        // may peak 0.7 dB below its crest, the settled peak's own error.
        const double hertz = point.at("frequencyHz").get<double>();
        if (hertz >= 4000 && hertz <= 8000) {
            EXPECT_NEAR(point.at("db").get<double>(), point.at("expectedDb").get<double>(), 1)
                << hertz << " Hz";
        }
    }
}

struct VerdictCase : NamedCase {
    Arguments more;
    const char* says;
};

class MeasuredVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(MeasuredVerdict, OneLineWithTheFiguresAndTheReason) {
    const CommandResult result = runZelmorin(bandPass(GetParam().more));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::size_t line = result.out.find("\nИзмерено: затухание ");
    const std::size_t unchecked = result.out.find("\nМаска не проверена");
    const std::size_t at = std::min(line, unchecked);
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::string verdict = result.out.substr(at + 1, result.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(verdict.find(GetParam().says), std::string::npos) << verdict;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, MeasuredVerdict,
    ::testing::Values(
        VerdictCase{{"Overflow"},
                    {"--attenuation", "50", "--ripple", "0.5"},
                    "маска не выполнена, переполнения: "},
        VerdictCase{{"ArithmeticNoise"},
                    {"--amplitude", "20000", "--attenuation", "49.5", "--ripple", "2"},
                    "маска не выполнена, шум арифметики: точная АЧХ квантованного каскада "
                    "дает затухание 49.9"},
        VerdictCase{{"Holds"},
                    {"--amplitude", "20000", "--attenuation", "45", "--ripple", "2"},
                    "маска выполнена"},
        VerdictCase{
            {"CoefficientQuantisation"},
            {"--amplitude", "20000", "--coeff", "8", "--attenuation", "45", "--ripple", "2"},
            "маска не выполнена, квантование коэффициентов: точная АЧХ"},
        VerdictCase{
            {"RunTooShort"},
            {"--amplitude", "20000", "--samples", "rule", "--attenuation", "45", "--ripple", "2"},
            "прогон 160 отсчетов короче нужных"},
        VerdictCase{{"SweepMissesTheStopBand"},
                    {"--sweep", "4000:8000:100", "--attenuation", "50", "--ripple", "0.5"},
                    "Маска не проверена: развертка не задевает полосу задержки"}),
    CaseName{});

// scipy's b2 = 1 - 2^-53 of section 2: truncation cuts it to 4095/4096, moving the zero off the
// unit circle; rounding to the nearest word keeps it at 1.
TEST(Quantise, NearestKeepsAZeroOnTheUnitCircle) {
    struct Rounding {
        const char* name;
        int word;
    };
    for (const Rounding rounding : {Rounding{"truncate", 4095}, Rounding{"nearest", 4096}}) {
        const nlohmann::json report = jsonReport({"--quantise", rounding.name});
        EXPECT_EQ(report.at("realisation").at("quantise"), rounding.name);
        const auto& a2 = report.at("sections").at(1).at("quantised").at("A2");
        EXPECT_EQ(a2.at("word").get<int>(), rounding.word) << rounding.name;
    }
    const CommandResult refused = runZelmorin(bandPass({"--quantise", "round"}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--quantise: «round» не из списка: truncate, nearest"),
              std::string::npos)
        << refused.err;
}

// explore tries each rounding of --quantise at every word length, the grid's outermost axis,
// and says each combination's run length.
TEST(Quantise, IsAnAxisOfExplore) {
    const CommandResult result = runZelmorin(bandPassFor(
        "explore", {"--alu", "32", "--amplitude", "20000", "--attenuation", "45", "--ripple", "2",
                    "--coeff", "10:11", "--quantise", "nearest,truncate", "--format", "json"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report.at("schema"), "zelmorin-explore/5");
    std::vector<std::string> grid;
    for (const auto& combination : report.at("combinations")) {
        grid.push_back(
            combination.at("quantise").get<std::string>() + " " +
            std::to_string(
                combination.at("coeffBits").get<int>()));  // Each combination's runs outlast its
                                                           // quantised cascade's slowest pole.
        EXPECT_EQ(combination.at("sampleCountReason"), "lengthened");
        EXPECT_GT(combination.at("sampleCount").get<int>(), 5 * 160);
    }
    EXPECT_EQ(grid,
              (std::vector<std::string>{"nearest 10", "nearest 11", "truncate 10", "truncate 11"}));
    const CommandResult refused = runZelmorin(bandPassFor(
        "explore", {"--attenuation", "45", "--ripple", "2", "--quantise", "truncate,round"}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--quantise: «round» не из списка: truncate, nearest"),
              std::string::npos)
        << refused.err;
}

struct CauseCase : NamedCase {
    const char* coeffBits;
    const char* cause;
};

class ExploreVerdict : public ::testing::TestWithParam<CauseCase> {};

// When no combination holds, explore says why the nearest one misses, as the text report does.
TEST_P(ExploreVerdict, NamesTheCauseOfTheNearestMiss) {
    const CommandResult result = runZelmorin(
        bandPassFor("explore", {"--alu", "16", "--amplitude", "20000", "--attenuation", "50",
                                "--ripple", "0.5", "--coeff", GetParam().coeffBits}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Ни одно сочетание не выполняет маску"), std::string::npos);
    EXPECT_NE(result.out.find(GetParam().cause), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ExploreVerdict,
    ::testing::Values(CauseCase{{"ArithmeticNoise"},
                                "16",
                                "причина: шум арифметики: точная АЧХ квантованного каскада "
                                "дает затухание 49.97 дБ"},
                      CauseCase{{"CoefficientQuantisation"},
                                "8",
                                "причина: квантование коэффициентов: точная АЧХ"}),
    CaseName{});

}  // namespace
}  // namespace zel
