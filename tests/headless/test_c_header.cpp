/*
 * Checks the generated C header by using it: a design is made by running the command or in the
 * test's own process, a small program that includes the header is built with the system's
 * compilers, and what it prints is compared with the JSON report or the fixed-point simulator.
 * Other tests read the header's text, or the refusal given when no header can be written. The
 * compiled programs live in check.c beside the headers they include, so the header has to reach
 * that scratch directory before the build. Results come back as text and are parsed in printing
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fixedpoint/overflow_log.h"
#include "fixedpoint/simulator.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "headless/response_rows.h"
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

// The name serves twice, as the suffix of the scratch directory and as the test's name, so it must
// be unique and fit for a path. The arguments leave out the command word and the output format,
// because the test adds those itself for two separate runs.
struct HeaderCase {
    std::string name;
    std::vector<std::string> arguments;
};

class CHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// Reading stops at the first token that is not a number and drops whatever follows without a
// report, so callers compare the size of the result with the count they expect before they index
// it.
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
    // The binary carries the compiler's name, so the C and the C++ build of one directory do not
    // overwrite each other; build.log and run.out are shared and hold only the latest build and
    // run.
    const std::string binary = dir + "/check-" + compiler;
    const std::string build = compiler + " " + flags + " -Wall -Wextra -pedantic -Werror -o " +
                              binary + " " + dir + "/check.c 2>" + dir + "/build.log";
    // EXPECT rather than ASSERT, since the ASSERT macros can only be used in functions that return
    // void. After a failed build the function therefore goes on, and the run below adds its own
    // failure.
    EXPECT_EQ(std::system(build.c_str()), 0) << build << "\n" << readFile(dir + "/build.log");
    const std::string run = binary + " >" + dir + "/run.out";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    return readFile(dir + "/run.out");
}

TEST_P(CHeaderTest, CompilesAsCAndCppAndItsWordsGiveTheQuantisedCoefficients) {
    const std::string dir = freshDirectory("c-header-" + GetParam().name);
    std::vector<std::string> arguments{"design"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // The same design arguments go through the command twice, once for the header and once for the
    // JSON report, which serves as the reference for every number the compiled program prints.
    std::vector<std::string> header = arguments;
    header.insert(header.end(), {"--format", "c", "--output", "filter.h"});
    ASSERT_EQ(runZelmorin(header, dir).exitCode, 0);
    std::vector<std::string> json = arguments;
    json.insert(json.end(), {"--format", "json"});
    const CommandResult report = runZelmorin(json, dir);
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const nlohmann::json expected = nlohmann::json::parse(report.out);
    {
        // The inner scope closes the stream, which flushes the program to disk before the compiler
        // opens it.
        std::ofstream out(dir + "/check.c");
        out << kProgram;
    }
    // The source is called check.c in both builds, so -x names the language; without it the file's
    // extension would decide how the second compiler reads it.
    const std::string asC = compileAndRun(dir, "cc", "-std=c99 -x c");
    const std::string asCpp = compileAndRun(dir, "c++", "-std=c++17 -x c++");
    // Seventeen significant digits identify a double uniquely, so equal text means that both
    // languages saw exactly equal values.
    EXPECT_EQ(asC, asCpp);

    const std::vector<double> printed = numbersIn(asC);
    const nlohmann::json& sections = expected.at("sections");
    // Each section gives nine numbers, six coefficients and then two factors and a stability flag,
    // and the last line gives two more: 2 sections make 9 * 2 + 2 = 20. The test must stop here on
    // a mismatch, because the reads below index without a bound.
    ASSERT_EQ(printed.size(), 9 * sections.size() + 2);
    std::size_t at = 0;
    for (const nlohmann::json& section : sections) {
        // The names stand in the column order of a row of coefficient words, A2 at index 0 to B0
        // at index 5. The program prints all coefficient rows before any factor, hence two loops
        // over the sections with one running index.
        for (const char* name : {"A2", "A1", "A0", "B2", "B1", "B0"}) {
            // The analysis weighs each digit by exp(-i ln 2): within a few units of the last
            // place of the exact word.
            EXPECT_NEAR(printed[at++], section.at("quantised").at(name).at("value").get<double>(),
                        1e-14)
                << name;
        }
    }
    for (const nlohmann::json& section : sections) {
        // Exact equality is meant here: these factors are printed as doubles with 17 digits and
        // lose nothing on the way through text, unlike the coefficients above, which the report
        // derives by a sum.
        EXPECT_EQ(printed[at++], section.at("scalingFactor").get<double>());
        EXPECT_EQ(printed[at++], section.at("normFactor").get<double>());
        const nlohmann::json& unstable = section.at("unstable");
        // The header encodes the report's words as numbers: 2 for "before", 1 for "after" and 0
        // for whatever else the report holds.
        EXPECT_EQ(printed[at++], unstable == "before" ? 2.0 : unstable == "after" ? 1.0 : 0.0);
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

// The header quotes the command in its opening comment. The directory name ends in an asterisk, so
// the slash that follows it in the output path forms the very pair that closes a C comment.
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
    // The first closing pair must be the real end of the comment, so the include guard has to
    // start on the very next line. Had the quoted path closed it, the text after that line would
    // be the rest of the comment.
    const std::size_t commentEnd = header.find("*/");
    EXPECT_EQ(header.find("#ifndef"), header.find('\n', commentEnd) + 1)
        << "the comment must end only where the guard begins:\n"
        << header;
    // The path is still legible in the comment, with a space put between the asterisk and the
    // slash.
    EXPECT_NE(header.find("a* /filter.h"), std::string::npos) << header;
}

// Runs every line of samples read from standard input through the cascade from a cleared
// state and prints the outputs of each line on a line.
constexpr const char* kStepProgram = R"(#include <stdio.h>
#include <string.h>
#include "filter.h"

int main(void) {
    int32_t state[ZELMORIN_SECTION_COUNT][2];
    long x;
    int c;
    memset(state, 0, sizeof state);
    while ((c = getchar()) != EOF) {
        if (c == '\n') {
            memset(state, 0, sizeof state);
            printf("\n");
        } else if (c != ' ') {
            ungetc(c, stdin);
            if (scanf("%ld", &x) != 1) {
                return 1;
            }
            printf("%ld ", (long)zelmorin_step((int32_t)x, state));
        }
    }
    return 0;
}
)";

// The README's low-pass Chebyshev example: every sweep frequency's run, from a cleared
// cascade, through the simulator and through the header's zelmorin_step.
TEST(CHeaderStepTest, TheStepFunctionFollowsTheSimulatorOnTheExamplesSweep) {
    const std::vector<std::string> example{
        "--kind",   "lp",   "--approx",    "chebyshev", "--fs",          "8000",
        "--pass",   "1000", "--stop",      "1500",      "--attenuation", "40",
        "--ripple", "1",    "--amplitude", "1000",      "--sweep",       "100:4000:50"};
    const std::string dir = freshDirectory("c-header-step");
    std::vector<std::string> header{"design"};
    header.insert(header.end(), example.begin(), example.end());
    header.insert(header.end(), {"--format", "c", "--output", "filter.h"});
    ASSERT_EQ(runZelmorin(header, dir).exitCode, 0);

    // The design is repeated in this process from the same options the command received, which
    // gives access to the quantised cascade and the measured gains that the simulator needs.
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, example), *design);
    DesignState& s = design->state;
    std::string inputs;
    std::vector<std::vector<long>> simulated;
    RunOverflowLog overflows;
    for (const ResponseRow& row : responseRows(reportedDesign(*design))) {
        // Each frequency begins with its own registers. The newline appended after its samples
        // makes the C program clear its state at the same point, so both sides start every run
        // alike.
        CascadeRegisters r;
        simulated.emplace_back();
        // Sample numbers start at 1, for the signal and for the simulator's step alike.
        for (std::int32_t n = 1; n <= s.analysis.sampleCount; ++n) {
            const std::int16_t x =
                sweepSample(n, s.real.signalAmplitude, s.spec.sampleRateHz, row.frequencyHz);
            fixedStep(
                fixedPointCascadeOf(s.quantised.cascade, s.analysis.measuredGain, s.real.aluBits),
                r, x, n, overflows);
            // Sections are numbered from 1, so the entry one past the last section holds what the
            // whole cascade puts out.
            simulated.back().push_back(std::lround(r.sectionInput[s.design.sectionCount + 1]));
            inputs += std::to_string(x) + ' ';
        }
        inputs += '\n';
    }
    // Each stream is a temporary that is destroyed at the end of its statement, so both files are
    // complete before the compiler and the program read them.
    std::ofstream(dir + "/check.c") << kStepProgram;
    std::ofstream(dir + "/inputs.txt") << inputs;
    const std::string binary = dir + "/step";
    const std::string build = "cc -std=c99 -O2 -Wall -Wextra -pedantic -Werror -o " + binary + " " +
                              dir + "/check.c 2>" + dir + "/build.log";
    ASSERT_EQ(std::system(build.c_str()), 0) << readFile(dir + "/build.log");
    const std::string run = binary + " <" + dir + "/inputs.txt >" + dir + "/outputs.txt";
    // The program returns 1 when it meets a sample it cannot read, so malformed input is caught
    // here and not as a difference in the outputs.
    ASSERT_EQ(std::system(run.c_str()), 0);

    std::istringstream outputs(readFile(dir + "/outputs.txt"));
    long samples = 0;
    long differing = 0;
    long largest = 0;
    for (const std::vector<long>& expected : simulated) {
        std::string line;
        // One output line belongs to one frequency. A missing line or value ends the test at once,
        // since later comparisons would be out of step.
        ASSERT_TRUE(std::getline(outputs, line));
        std::istringstream values(line);
        for (const long y : expected) {
            long fromC = 0;
            ASSERT_TRUE(values >> fromC);
            ++samples;
            // Differences are counted and their largest size kept, so that a mismatch gives one
            // summary and not a failure for each of many thousand samples.
            differing += fromC != y ? 1 : 0;
            largest = std::max(largest, std::labs(fromC - y));
        }
    }
    std::cout << "zelmorin_step: " << differing << " of " << samples
              << " samples differ from the simulator, by at most " << largest << "\n";
    // Without a lower bound on the count, an empty sweep would pass with zero differences.
    EXPECT_GT(samples, 30000);
    // The step computes with the simulator's own doubles in its order: every sample is the same.
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(largest, 0);
}

// Two filters in one program: each header under its own name, both included in one
// translation unit, each giving its own words.
constexpr const char* kTwoFiltersProgram = R"(#include <stdio.h>
#include "default.h"
#include "named.h"

int main(void) {
    printf("%d %d\n", ZELMORIN_SECTION_COUNT, Low_pass2_SECTION_COUNT_CHECK);
    printf("%d %d\n", (int)zelmorin_coeff_words[0][4], (int)Low_pass2_coeff_words[0][4]);
    return 0;
}
)";

TEST(CHeaderNameTest, TwoHeadersOfDifferentNamesCompileTogether) {
    const std::string dir = freshDirectory("c-header-name");
    const std::vector<std::string> lowPass{
        "design", "--kind",   "lp",   "--approx", "chebyshev", "--fs",
        "8000",   "--pass",   "1000", "--stop",   "1500",      "--attenuation",
        "40",     "--ripple", "0.5",  "--format", "c"};
    std::vector<std::string> named = lowPass;
    // The two headers differ in coefficient width as well as in name, so the words printed at the
    // end show which header each array came from.
    named.insert(named.end(), {"--coeff", "10", "--name", "Low_pass2", "--output", "named.h"});
    ASSERT_EQ(runZelmorin(named, dir).exitCode, 0);
    std::vector<std::string> plain = lowPass;
    plain.insert(plain.end(), {"--output", "default.h"});
    ASSERT_EQ(runZelmorin(plain, dir).exitCode, 0);
    const std::string header = readFile(dir + "/named.h");
    EXPECT_NE(header.find("#ifndef LOW_PASS2_H\n#define LOW_PASS2_H\n"), std::string::npos);
    // Macros take the name in upper case while functions and arrays keep it as typed, hence
    // LOW_PASS2_SECTION_COUNT beside Low_pass2_step.
    EXPECT_NE(header.find("#define LOW_PASS2_SECTION_COUNT 4\n"), std::string::npos);
    EXPECT_NE(header.find("static inline int32_t Low_pass2_step("), std::string::npos);
    // The underscore belongs to the search: the bare command name still occurs in the quoted
    // command line, which is checked below.
    EXPECT_EQ(header.find("zelmorin_"), std::string::npos);
    EXPECT_EQ(header.find("ZELMORIN_"), std::string::npos);
    EXPECT_NE(header.find(" *   zelmorin design --kind lp"), std::string::npos)
        << "the command stays as typed";
    EXPECT_NE(readFile(dir + "/default.h").find("#ifndef ZELMORIN_H\n"), std::string::npos);

    std::string program = kTwoFiltersProgram;
    // The program's text spells the second macro with a token that the header is not asked to
    // define, so it is exchanged for the upper-case macro name before the file is written.
    program.replace(program.find("Low_pass2_SECTION_COUNT_CHECK"),
                    std::string("Low_pass2_SECTION_COUNT_CHECK").size(), "LOW_PASS2_SECTION_COUNT");
    std::ofstream(dir + "/check.c") << program;
    const std::string printed = compileAndRun(dir, "cc", "-std=c99 -x c");
    // B1 of the first section at 12 and at 6 fraction bits.
    const std::vector<double> numbers = numbersIn(printed);
    ASSERT_EQ(numbers.size(), 4U) << printed;
    EXPECT_EQ(numbers[0], 4);
    EXPECT_EQ(numbers[1], 4);
    // Dividing by 2^12 and 2^6 brings both words back to the coefficient: 1.5 would be 6144 in one
    // header and 96 in the other. The tolerance is one step of the coarser word.
    EXPECT_NEAR(numbers[2] / 4096, numbers[3] / 64, 1.0 / 64);
}

// The inner braces in the case lists below initialise the NamedCase base, and the members declared
// here follow in order.
struct NameCase : NamedCase {
    std::vector<std::string> arguments;
    std::string refusal;  // the line on stderr
};

class CHeaderNameRefusalTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CHeaderNameRefusalTest, ANameThatIsNoCIdentifierIsRefused) {
    // These arguments make a valid design by themselves, so a refusal can only come from what the
    // case appends.
    std::vector<std::string> arguments{"design", "--kind",        "lp",     "--approx", "chebyshev",
                                       "--fs",   "8000",          "--pass", "1000",     "--stop",
                                       "1500",   "--attenuation", "40",     "--ripple", "0.5"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const CommandResult result = runZelmorin(arguments);
    // Status 2 goes with arguments that are refused, while a failure found only after computing
    // gives 1, as the gain word test below expects.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().refusal + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, CHeaderNameRefusalTest,
    ::testing::Values(
        NameCase{{"LeadingDigit"},
                 {"--format", "c", "--name", "2nd"},
                 "zelmorin design: --name: «2nd» не имя C: латинские буквы, цифры и _, первой не "
                 "цифра (lowpass_1)"},
        NameCase{{"Hyphen"},
                 {"--format", "c", "--name", "low-pass"},
                 "zelmorin design: --name: «low-pass» не имя C: латинские буквы, цифры и _, "
                 "первой не цифра (lowpass_1)"},
        NameCase{{"Empty"},
                 {"--format", "c", "--name="},
                 "zelmorin design: --name: «» не имя C: латинские буквы, цифры и _, первой не "
                 "цифра (lowpass_1)"},
        NameCase{{"Cyrillic"},
                 {"--format", "c", "--name", "фнч"},
                 "zelmorin design: --name: «фнч» не имя C: латинские буквы, цифры и _, первой не "
                 "цифра (lowpass_1)"},
        NameCase{{"NoHeaderToName"},
                 {"--name", "lowpass", "--format", "json"},
                 "zelmorin design: --name: имя заголовка C задается только с --format c"}),
    CaseName());

// The first section's input gain word: 1.0002 quantises to 1, an exact zero at fs/2 that the
// high-pass test signal meets, though the cascade as given passes it at -98.5 dB.
TEST(CHeaderValuesTest, AGainWordBeyondThirtyTwoBitsWritesNoHeader) {
    const std::string dir = freshDirectory("c-header-gain");
    // At fs/2 z is -1, so the numerator is 1 - 1.0002 = -0.0002 as given and 1 - 1 = 0 once the
    // second coefficient is rounded to 1. A gain measured there has almost nothing to measure, and
    // its reciprocal becomes huge.
    std::ofstream(dir + "/zero.txt") << "1 1.0002 0 1 -0.7883364345850925 0\n";
    const CommandResult result =
        runZelmorin({"analyse", "--sos", "zero.txt", "--fs", "8000", "--kind", "hp", "--sweep",
                     "100:3900:500", "--format", "c", "--output", "filter.h"},
                    dir);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "zelmorin analyse: --format c: звено 1: множитель входа 4.503599627e+15 не "
              "помещается в 32 бита: испытательный сигнал ФВЧ (fs/2) попадает на нуль каскада\n");
    // The input file must be the only entry left: neither a finished nor a partly written header
    // may remain after the failure.
    EXPECT_EQ(directoryEntries(dir), std::vector<std::string>{"zero.txt"});
}

// A value the header cannot hold, put into an analysed design.
struct ValueCase : NamedCase {
    // Changes one value of a finished design just before it is formatted. A plain function pointer
    // is enough because the lambdas in the case list capture nothing.
    void (*spoil)(HeadlessDesign&);
    std::string refusal;
};

class CHeaderValueRefusalTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CHeaderValueRefusalTest, TheFirstValueThatDoesNotFitItsCTypeIsNamed) {
    const std::vector<std::string> arguments{
        "--kind", "lp",   "--approx",      "chebyshev", "--fs",     "8000", "--pass",   "1000",
        "--stop", "1500", "--attenuation", "40",        "--ripple", "0.5",  "--format", "c"};
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Design, arguments);
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    // The untouched design must format without an error first, which ties the exception expected
    // below to the changed value alone.
    ASSERT_NO_THROW(formatReport(reportedDesign(*design), options));
    GetParam().spoil(*design);
    try {
        formatReport(reportedDesign(*design), options);
        // Reached only when formatting did not throw; without it the test would pass on a header
        // that was written.
        ADD_FAILURE() << "a header was written";
    } catch (const ProgramError& failure) {
        EXPECT_EQ(failure.category, ErrorCategory::Failed);
        EXPECT_EQ(failure.what(), "--format c: " + GetParam().refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, CHeaderValueRefusalTest,
    ::testing::Values(
        ValueCase{{"CoefficientOfEight"},
                  [](HeadlessDesign& d) { d.state.quantised.cascade.sectionCoeffs[2].a1 = -8; },
                  "звено 2: B1 = -8, по модулю 8 или больше: не помещается в слово int16_t"},
        ValueCase{{"InfiniteOverallGain"},
                  [](HeadlessDesign& d) { d.state.design.overallGain = INFINITY; },
                  "ZELMORIN_OVERALL_GAIN: общий коэффициент inf не конечен"},
        ValueCase{{"NormFactorNotANumber"},
                  [](HeadlessDesign& d) { d.state.design.normFactor[3] = NAN; },
                  "звено 3: коэффициент нормировки nan не конечен"},
        ValueCase{{"GainOfRoundingNoise"},
                  [](HeadlessDesign& d) {
                      // The input factor is the normalising factor divided by the measured gain,
                      // so this gain gives normFactor / (normFactor / 1e12) = 1e12, far above the
                      // 2^31 - 1 a 32-bit word can hold.
                      d.state.analysis.measuredGain[1] = d.state.design.normFactor[1] / 1e12;
                  },
                  "звено 1: множитель входа 1e+12 не помещается в 32 бита: "
                  "испытательный сигнал ФНЧ (0 Гц) попадает на нуль каскада"}),
    CaseName());

}  // namespace
}  // namespace zel
