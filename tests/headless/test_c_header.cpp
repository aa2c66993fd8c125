#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

// Prints every coefficient the words stand for, every factor and every section's stability.
constexpr const char* kProgram = R"(#include <stdio.h>
#include "filter.h"

int main(void) {
    int k;
    int i;
    for (k = 0; k < ZELMORIN_SECTION_COUNT; ++k) {
        for (i = 0; i < 6; ++i) {
            printf("%.17g\n", (double)zelmorin_coeff_words[k][i] /
                                  (double)(1L << ZELMORIN_COEFF_FRACTION_BITS));
        }
    }
    for (k = 0; k < ZELMORIN_SECTION_COUNT; ++k) {
        printf("%.17g %.17g %d\n", zelmorin_scaling_factors[k], zelmorin_norm_factors[k],
               zelmorin_unstable_sections[k]);
    }
    printf("%d %.17g\n", ZELMORIN_COEFF_BITS, ZELMORIN_OVERALL_GAIN);
    return 0;
}
)";

struct HeaderCase {
    std::string name;
    std::vector<std::string> arguments;
};

class CHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream in(text);
    for (double value; in >> value;) {
        numbers.push_back(value);
    }
    return numbers;
}

// Builds the program with the header as C99 and as C++, warnings as errors, runs it and returns
// what it printed.
std::string compileAndRun(const std::string& dir, const std::string& compiler,
                          const std::string& flags) {
    const std::string binary = dir + "/check-" + compiler;
    const std::string build = compiler + " " + flags + " -Wall -Wextra -pedantic -Werror -o " +
                              binary + " " + dir + "/check.c 2>" + dir + "/build.log";
    EXPECT_EQ(std::system(build.c_str()), 0) << build << "\n" << readFile(dir + "/build.log");
    const std::string run = binary + " >" + dir + "/run.out";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    return readFile(dir + "/run.out");
}

TEST_P(CHeaderTest, CompilesAsCAndCppAndItsWordsGiveTheQuantisedCoefficients) {
    const std::string dir = freshDirectory("c-header-" + GetParam().name);
    std::vector<std::string> arguments{"design"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<std::string> header = arguments;
    header.insert(header.end(), {"--format", "c", "--output", "filter.h"});
    ASSERT_EQ(runZelmorin(header, dir).exitCode, 0);
    std::vector<std::string> json = arguments;
    json.insert(json.end(), {"--format", "json"});
    const CommandResult report = runZelmorin(json, dir);
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const nlohmann::json expected = nlohmann::json::parse(report.out);
    {
        std::ofstream out(dir + "/check.c");
        out << kProgram;
    }
    const std::string asC = compileAndRun(dir, "cc", "-std=c99 -x c");
    const std::string asCpp = compileAndRun(dir, "c++", "-std=c++17 -x c++");
    EXPECT_EQ(asC, asCpp);

    const std::vector<double> printed = numbersIn(asC);
    const nlohmann::json& sections = expected.at("sections");
    ASSERT_EQ(printed.size(), 9 * sections.size() + 2);
    std::size_t at = 0;
    for (const nlohmann::json& section : sections) {
        for (const char* name : {"A2", "A1", "A0", "B2", "B1", "B0"}) {
            // The analysis weighs each digit by exp(-i ln 2): within a few units of the last
            // place of the exact word.
            EXPECT_NEAR(printed[at++], section.at("quantised").at(name).at("value").get<double>(),
                        1e-14)
                << name;
        }
    }
    for (const nlohmann::json& section : sections) {
        EXPECT_EQ(printed[at++], section.at("scalingFactor").get<double>());
        EXPECT_EQ(printed[at++], section.at("normFactor").get<double>());
        EXPECT_EQ(printed[at++], section.at("unstable").get<bool>() ? 1.0 : 0.0);
    }
    EXPECT_EQ(printed[at++], expected.at("realisation").at("coeffBits").get<double>());
    EXPECT_EQ(printed[at++], expected.at("overallGain").get<double>());
}

INSTANTIATE_TEST_SUITE_P(
    Designs, CHeaderTest,
    ::testing::Values(
        HeaderCase{
            "LowPassZolotarev",
            {"--kind", "lp", "--approx", "zolotarev", "--fs", "8000", "--pass", "1000", "--stop",
             "1400", "--attenuation", "50", "--ripple", "0.2", "--sweep", "100:3900:200"}},
        HeaderCase{"BandStopButterworthEightBitCoefficients",
                   {"--kind", "bs", "--approx", "butterworth", "--fs", "8000", "--pass", "700,2000",
                    "--stop", "1000,1500", "--attenuation", "20", "--ripple", "1", "--coeff", "8",
                    "--sweep", "500:2500:250"}},
        HeaderCase{
            "LowPassChebyshevUnstableAfterQuantisation",
            {"--kind", "lp",   "--approx",      "chebyshev", "--fs",     "8000", "--pass", "1000",
             "--stop", "1500", "--attenuation", "40",        "--ripple", "1",    "--adc",  "8",
             "--alu",  "8",    "--coeff",       "6"}}),
    CaseName());

TEST(CHeaderCommentTest, TheCommandCannotEndTheCommentBlock) {
    const std::string dir = freshDirectory("c-header-comment");
    std::filesystem::create_directory(dir + "/a*");
    const CommandResult result =
        runZelmorin({"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass",
                     "1000", "--stop", "1500", "--attenuation", "40", "--ripple", "0.5", "--format",
                     "c", "--output", "a*/filter.h"},
                    dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string header = readFile(dir + "/a*/filter.h");
    const std::size_t commentEnd = header.find("*/");
    EXPECT_EQ(header.find("#ifndef"), header.find('\n', commentEnd) + 1)
        << "the comment must end only where the guard begins:\n"
        << header;
    EXPECT_NE(header.find("a* /filter.h"), std::string::npos) << header;
}

}  // namespace
}  // namespace zel
