// The C header of every arithmetic on random designed cascades: compiled by the system's C
// compiler, its self test passes and its step function gives what the program's own
// simulation gives for the same samples, overflows of every kind among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "fixedpoint/simulator.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "platform/program_error.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

// Counts accepted cascades, not attempts. The same number also limits the refusals a test
// tolerates.
constexpr int kCascades = 200;
constexpr int kSamples = 150;  // the test's own samples per cascade, besides the vectors
// Length of the self test built into each header, passed as --vectors and independent of the
// samples this test feeds to the step.
constexpr int kVectors = 48;

// Word widths in bits and two option values, all handed to the command line unchanged. The text
// members only point at string literals, so a copy of the struct stays valid.
struct Datapath {
    int coeff;
    int data;
    int acc;
    const char* rounding;
    const char* overflow;
};

// An arithmetic and, for df1 and tdf2, the datapaths its cascades take in turn.
// What overflows it has: saturations, wraps or both.
struct ArithmeticCase : NamedCase {
    // An empty datapath list means that no general biquad options are added. The two flags are
    // checked in both directions: a kind of overflow marked false must not occur even once. The
    // fixed seed makes a failing run repeatable.
    std::string arithmetic;
    std::vector<Datapath> datapaths;
    bool saturates;
    bool wraps;
    unsigned seed;
};

// Cascade number modulo 8 selects the entry, so 200 accepted cascades use each one 25 times. As 8
// and 3 share no factor, each datapath meets designed cascades as well as those analysed from a
// file.
const std::vector<Datapath> kDatapaths = {
    {16, 16, 32, "floor", "saturate"},   {12, 14, 24, "nearest", "saturate"},
    {10, 12, 20, "floor", "wrap"},       {24, 24, 48, "nearest", "wrap"},
    {32, 32, 64, "floor", "saturate"},   {8, 10, 14, "nearest", "wrap"},
    {20, 16, 40, "nearest", "saturate"}, {16, 12, 26, "floor", "wrap"},
};

double uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}
// Both ends are included, so between(rng, 0, 3) can index all four kinds. Each call advances the
// shared generator, and adding, removing or reordering calls changes every later cascade of the
// test.
int between(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}
// Six significant digits make a short command-line argument: 1234.567 becomes 1234.57. The design
// therefore works from the rounded text, not from the double that was drawn.
std::string number(double value) {
    std::ostringstream text;
    text.precision(6);
    text << value;
    return text.str();
}

// A random specification at 8 kHz, the edges of every kind in their order.
std::vector<std::string> randomSpecification(std::mt19937_64& rng) {
    const char* kinds[] = {"lp", "hp", "bp", "bs"};
    const char* approximations[] = {"butterworth", "chebyshev", "zolotarev"};
    const std::string kind = kinds[between(rng, 0, 3)];
    // A braced list is evaluated from left to right, so the draws inside it happen in a fixed
    // order and a seed gives the same specification each time.
    std::vector<std::string> spec{"--kind",        kind,
                                  "--approx",      approximations[between(rng, 0, 2)],
                                  "--fs",          "8000",
                                  "--attenuation", number(uniform(rng, 20, 70)),
                                  "--ripple",      number(uniform(rng, 0.1, 2))};
    // The edges rise strictly and stay under the 4000 Hz limit of an 8 kHz rate. The largest
    // possible c is 1200 * 1.6 * 1.8 = 3456, so d remains above c even when it is cut to 3900.
    const double a = uniform(rng, 250, 1200);
    const double b = a * uniform(rng, 1.15, 1.6);
    const double c = b * uniform(rng, 1.2, 1.8);
    const double d = std::min(3900.0, c * uniform(rng, 1.15, 1.6));
    // Kinds with a single transition use the first two edges doubled, which spreads them over more
    // of the band: 2b is at most 2 * 1200 * 1.6 = 3840, still below 4000.
    const std::string single[] = {number(a * 2), number(b * 2)};
    // The pass band decides which edge goes where. A band-pass has its stop edges outside, a and
    // d, and its pass edges inside, b and c; a band-stop exchanges them, as a high-pass does with
    // the low-pass pair.
    if (kind == "lp") {
        spec.insert(spec.end(), {"--pass", single[0], "--stop", single[1]});
    } else if (kind == "hp") {
        spec.insert(spec.end(), {"--stop", single[0], "--pass", single[1]});
    } else if (kind == "bp") {
        spec.insert(spec.end(),
                    {"--stop", number(a) + "," + number(d), "--pass", number(b) + "," + number(c)});
    } else {
        spec.insert(spec.end(),
                    {"--pass", number(a) + "," + number(d), "--stop", number(b) + "," + number(c)});
    }
    return spec;
}

// A random cascade of stable sections written elsewhere, for analyse: zeros anywhere, so that
// the gains the analysis folds in make some words large and the accumulators overflow.
std::vector<std::string> randomSosCascade(std::mt19937_64& rng, const std::string& path) {
    std::ofstream file(path);
    // Seventeen digits let the command read back exactly the doubles drawn here. The file closes
    // when the function returns, before the options that name it are used.
    file.precision(17);
    const int sections = between(rng, 1, 4);
    for (int k = 0; k < sections; ++k) {
        // The radius of the pole pair stays below 1, which keeps each section stable. The pair r *
        // exp(+-i * pole) gives the denominator 1, -2r cos(pole), r^2, so a radius of 0.9 ends the
        // line with 0.81.
        const double r = uniform(rng, 0.3, 0.97);
        const double pole = uniform(rng, 0.05, 3.1);
        // The zeros lie on or inside the unit circle at an arbitrary angle, and the gain
        // multiplies only the numerator, so it changes the section's level without moving a pole
        // or a zero.
        const double rho = uniform(rng, 0.5, 1.0);
        const double zero = uniform(rng, 0.0, 3.14);
        const double gain = uniform(rng, 0.1, 4);
        file << gain << ' ' << -2 * rho * std::cos(zero) * gain << ' ' << rho * rho * gain << " 1 "
             << -2 * r * std::cos(pole) << ' ' << r * r << '\n';
    }
    return {"--sos", path, "--fs", "8000", "--kind", between(rng, 0, 1) == 0 ? "lp" : "hp"};
}

// The words of the arithmetic: the native unit's at random, the datapath of a general biquad.
std::vector<std::string> randomWords(std::mt19937_64& rng, const ArithmeticCase& c, int index,
                                     int& adcBits) {
    std::vector<std::string> words{"--arithmetic", c.arithmetic};
    // The width is also handed back to the caller, which must draw its samples for the same
    // converter. This draw happens for every arithmetic, even where it is replaced below, so
    // dropping it would shift the random sequence.
    adcBits = between(rng, 6, 16);
    if (c.arithmetic == "native") {
        words.insert(words.end(), {"--alu", std::to_string(between(rng, 6, 24)), "--coeff",
                                   std::to_string(between(rng, 8, 16)), "--quantise",
                                   between(rng, 0, 1) == 0 ? "truncate" : "nearest"});
    } else if (!c.datapaths.empty()) {
        // A refused cascade is retried under the same index and so with the same datapath; an
        // entry cannot lose its turn to refusals.
        const Datapath& p = c.datapaths[static_cast<std::size_t>(index) % c.datapaths.size()];
        // The converter may not be wider than the data word it is left-aligned in: a 10-bit data
        // word allows 6 to 10 bits here, and 16 is the upper limit for wider ones.
        adcBits = between(rng, 6, std::min(16, p.data));
        words.insert(words.end(),
                     {"--coeff", std::to_string(p.coeff), "--data", std::to_string(p.data), "--acc",
                      std::to_string(p.acc), "--rounding", p.rounding, "--overflow", p.overflow});
    }
    words.insert(words.end(), {"--adc", std::to_string(adcBits)});
    return words;
}

// Converter samples of full scale, +2^(b-1) included (the input word saturates it): noise,
// then steps and a square wave at a random period, which drive the sections beyond their
// words where noise seldom does.
std::vector<std::int16_t> randomSamples(std::mt19937_64& rng, int adcBits) {
    // Full scale is one above the largest b-bit value: 12 bits give 2048 where the word ends at
    // 2047, so the input saturation is exercised. At 16 bits 32768 would not fit the sample type,
    // hence the limit of 32767.
    const int high = std::min(32767, 1 << (adcBits - 1));
    std::vector<std::int16_t> samples;
    const auto add = [&](int value) { samples.push_back(static_cast<std::int16_t>(value)); };
    // With 150 samples this gives 50 of noise, then 25 at the positive and 25 at the negative
    // extreme; the square wave fills the remaining 50.
    for (int i = 0; i < kSamples / 3; ++i) {
        add(between(rng, -high, high));
    }
    for (int i = 0; i < kSamples / 6; ++i) {
        add(high);
    }
    for (int i = 0; i < kSamples / 6; ++i) {
        add(-high);
    }
    const int halfPeriod = between(rng, 1, 12);
    while (static_cast<int>(samples.size()) < kSamples) {
        // The phase follows the index in the whole sequence, not in the square wave. With a half
        // period of 4 it starts at 100 / 4 = 25, an odd number, so four negative samples come
        // first and then four positive ones.
        add((samples.size() / static_cast<std::size_t>(halfPeriod)) % 2 == 0 ? high : -high);
    }
    return samples;
}

// The cascade's outputs for the samples in the program's own simulation, from a cleared
// cascade, and how many samples overflowed (saturated, wrapped).
struct Simulated {
    // One output per sample. The two counters count samples and not events, so several sections
    // that overflow in one step add only 1, though a sample may add to both counters.
    std::vector<std::int32_t> outputs;
    int saturated = 0;
    int wrapped = 0;
};

Simulated simulateNative(const HeadlessDesign& run, const std::vector<std::int16_t>& samples) {
    const DesignState& s = run.state;
    const FixedPointCascade cascade =
        fixedPointCascadeOf(s.quantised.cascade, s.analysis.measuredGain, s.real.aluBits);
    // The registers persist over all samples, as the state array does in the C program, and start
    // cleared.
    CascadeRegisters r{};
    Simulated simulated;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        // A new log for each step makes its counts answer whether this very sample overflowed; a
        // log kept over the run could not tell samples apart.
        RunOverflowLog overflows{};
        fixedStep(cascade, r, samples[n], static_cast<std::int32_t>(n + 1), overflows);
        simulated.outputs.push_back(
            static_cast<std::int32_t>(std::lround(r.sectionInput[s.design.sectionCount + 1])));
        bool any = false;
        // Sections are numbered from 1 in the log too. Only the saturated counter is touched, so a
        // native run reports no wrapped samples, which is what its case expects.
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            any = any || overflows[k].count > 0;
        }
        simulated.saturated += any ? 1 : 0;
    }
    return simulated;
}

// The whole-cascade reference step of the packed cascade on the samples left-aligned into the
// target's word and saturated there.
Simulated simulateTarget(const TargetCascade& target, const std::vector<std::int16_t>& samples) {
    std::vector<std::int32_t> words;
    // The 128-bit type leaves room for the shifted sample before it is limited, so the comparison
    // with the word's bounds sees the true value.
    const Int128 low = wordMin(target.wordBits());
    const Int128 high = wordMax(target.wordBits());
    for (const std::int16_t x : samples) {
        // A product is used because shifting a negative value left is undefined before C++20. A
        // sample of 2048 shifted by 4 gives 32768, which a 16-bit word limits to 32767; -2048
        // gives -32768 and fits.
        const Int128 word = static_cast<Int128>(x) * (Int128{1} << target.inputShift);
        words.push_back(static_cast<std::int32_t>(std::clamp(word, low, high)));
    }
    const ReferenceRun run =
        std::visit([&](const auto& c) { return referenceRunOf(c, words); }, target.packed);
    // Only the outputs are given here, and the counters keep their zero defaults until the events
    // are tallied below.
    Simulated simulated{run.outputs};
    for (const std::string& letters : run.events) {
        // W marks a wrap and S a saturation. An entry counts once per letter however often the
        // letter occurs in it, and it can count for both.
        simulated.wrapped += letters.find('W') != std::string::npos ? 1 : 0;
        simulated.saturated += letters.find('S') != std::string::npos ? 1 : 0;
    }
    return simulated;
}

// Per header: how the C program declares the state and calls the step on a sample x.
struct StepCall {
    // Both strings are C source text: the first is pasted in as a declaration, the second as an
    // expression that may use the sample variable x.
    std::string state;
    std::string call;
};

StepCall stepCallOf(const HeadlessDesign& run, const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Without a target the header is the native one: two state words per section, and a step that
    // takes the converter sample itself. For h0 the call is h0_step((int32_t)x, state).
    if (!run.arithmetic.target) {
        return {"int32_t state[" + upper + "_SECTION_COUNT][2] = {{0}};",
                name + "_step((int32_t)x, state)"};
    }
    // Null for a general biquad, and the two choices below rely on that. State words are 16 bits
    // wide only for a CMSIS variant of that width; the general arithmetics use 32-bit words
    // whatever their data width.
    const auto* cmsis = std::get_if<CmsisCascade>(&run.arithmetic.target->packed);
    const std::string word = cmsis && cmsisWordBits(cmsis->variant) == 16 ? "int16_t" : "int32_t";
    const std::string parameter = cmsis ? "_POST_SHIFT" : "_COEFF_FRACTION_BITS";
    // Target steps receive everything as arguments and expect an aligned input word, so the sample
    // first passes through the header's own conversion. A CMSIS call for h0 reads
    // h0_step(h0_coeffs, H0_SECTION_COUNT, H0_POST_SHIFT, state, h0_input_word((int32_t)x)).
    return {word + " state[" + upper + "_STATE_SIZE] = {0};",
            name + "_step(" + name + "_coeffs, " + upper + "_SECTION_COUNT, " + upper + parameter +
                ", state, " + name + "_input_word((int32_t)x))"};
}

// One header's part of the C program: its self test's result, then its step's output for
// every sample read.
std::string runnerOf(const std::string& name, const StepCall& step) {
    // The self test's result is printed before any input is read, and the reader of the output
    // depends on that order. The function returns 1 after a full run and 0 when the count or a
    // sample is missing.
    return "#include \"" + name + ".h\"\nstatic int run_" + name + "(void) {\n    " + step.state +
           "\n    long x;\n    int count, i;\n    printf(\"%d\\n\", " + name +
           "_self_test());\n    if (scanf(\"%d\", &count) != 1) {\n        return 0;\n    }\n"
           "    for (i = 0; i < count; ++i) {\n        if (scanf(\"%ld\", &x) != 1) {\n"
           "            return 0;\n        }\n        printf(\"%ld\\n\", (long)" +
           step.call + ");\n    }\n    return 1;\n}\n\n";
}

constexpr const char* kStrictC = "cc -std=c99";
// The language option has to precede the file name on the command line, because -x affects only
// the files named after it.
constexpr const char* kStrictCpp = "c++ -std=c++17 -x c++";

// `source` as dir/check.c, built by the system's C compiler as strict C99 (or by `compiler`)
// with warnings as errors and run on `input`: what it printed.
std::string buildAndRun(const std::string& dir, const std::string& source, const std::string& input,
                        const std::string& compiler = kStrictC) {
    // Each stream is a temporary closed at the end of its statement, so the compiler and the
    // program find complete files.
    std::ofstream(dir + "/check.c") << source;
    std::ofstream(dir + "/input.txt") << input;
    const std::string build = compiler + " -Wall -Wextra -pedantic -Werror -o " + dir + "/check " +
                              dir + "/check.c 2>" + dir + "/build.log";
    // A failed build is reported with the compiler's messages but does not end the function, which
    // has to return a string; the run that follows then normally fails as well.
    EXPECT_EQ(std::system(build.c_str()), 0) << readFile(dir + "/build.log");
    const std::string command = dir + "/check <" + dir + "/input.txt >" + dir + "/output.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(dir + "/output.txt");
}

class CHeaderArithmeticTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(CHeaderArithmeticTest, TheSelfTestPassesAndTheStepIsTheSimulationOnRandomCascades) {
    const ArithmeticCase& c = GetParam();
    const std::string dir = freshDirectory(std::string("c-header-") + c.name);
    // One generator serves the whole test, so each cascade depends on all draws before it,
    // including those spent on refused attempts.
    std::mt19937_64 rng(c.seed);
    std::string program = "#include <stdio.h>\n";
    // The leading 1 lets each cascade append " && run_hN()" in the same form. The finished
    // expression exits with 0 when every runner returned 1; a runner that lacks input stops the
    // chain, and the nonzero status is reported by buildAndRun.
    std::string main = "int main(void) {\n    return !(1";
    std::string input;
    std::vector<Simulated> expected;
    int refused = 0;
    while (static_cast<int>(expected.size()) < kCascades) {
        // The index counts accepted cascades and does not move on a refusal, so the next attempt
        // reuses the name and overwrites the same .sos file with new draws.
        const int index = static_cast<int>(expected.size());
        int adcBits = 0;
        const std::string name = "h" + std::to_string(index);
        // Every third cascade is analysed from a file, the others designed.
        const bool analysed = index % 3 == 2;
        std::vector<std::string> arguments =
            analysed ? randomSosCascade(rng, dir + "/" + name + ".sos") : randomSpecification(rng);
        const std::vector<std::string> words = randomWords(rng, c, index, adcBits);
        arguments.insert(arguments.end(), words.begin(), words.end());
        // A name for each cascade keeps its macros and functions apart, which is needed because
        // all the headers end up in a single translation unit.
        arguments.insert(arguments.end(),
                         {"--sweep", "100:3900:950", "--samples", "200", "--format", "c",
                          "--vectors", std::to_string(kVectors), "--name", name});
        auto run = std::make_unique<HeadlessDesign>();
        std::string header;
        // All that can be refused happens inside this block, before the program, the call chain,
        // the input or the expected results are extended. Those four therefore stay in step, one
        // entry for each accepted cascade.
        try {
            const DesignOptions options = parseHeadlessOptions(
                analysed ? HeadlessCommand::Analyse : HeadlessCommand::Design, arguments);
            runHeadlessDesign(options, *run);
            header = formatReport(reportedDesign(*run), options);
        } catch (const ProgramError&) {
            ++refused;  // a specification the design refuses, or a cascade the target cannot pack
            // Bounds the loop: the test gives up at the 200th refusal instead of drawing
            // specifications forever. Exceptions of other types are not caught and fail the test.
            ASSERT_LT(refused, kCascades) << "hardly a cascade is designed";
            continue;
        }
        std::ofstream(dir + "/" + name + ".h") << header;
        program += runnerOf(name, stepCallOf(*run, name));
        main += " && run_" + name + "()";
        const std::vector<std::int16_t> samples = randomSamples(rng, adcBits);
        // Each cascade's input is its sample count followed by the samples, the layout that its
        // runner reads.
        input += std::to_string(samples.size());
        for (const std::int16_t x : samples) {
            input += ' ' + std::to_string(x);
        }
        input += '\n';
        // The reference has to follow the same arithmetic as the header: the packed words for a
        // target, the native simulator otherwise.
        expected.push_back(run->arithmetic.target ? simulateTarget(*run->arithmetic.target, samples)
                                                  : simulateNative(*run, samples));
    }
    // All headers are built in one compilation and run in one process, so this also shows that 200
    // of them can be included together. The added text closes the return expression and main.
    std::istringstream output(buildAndRun(dir, program + main + ");\n}\n", input));
    int failedSelfTests = 0;
    int differing = 0;
    int saturated = 0;
    int wrapped = 0;
    for (const Simulated& simulated : expected) {
        // The output is read in the order in which the runners wrote it: a self test result, then
        // one value per sample. A missing number stops the test, as everything after it would be
        // misaligned.
        int selfTest = -1;
        ASSERT_TRUE(output >> selfTest);
        failedSelfTests += selfTest != 0 ? 1 : 0;
        for (const std::int32_t y : simulated.outputs) {
            long fromC = 0;
            ASSERT_TRUE(output >> fromC);
            differing += fromC != y ? 1 : 0;
        }
        saturated += simulated.saturated;
        wrapped += simulated.wrapped;
    }
    std::cout << c.arithmetic << ": " << refused << " cascades refused, " << saturated
              << " samples saturated, " << wrapped << " wrapped\n";
    EXPECT_EQ(failedSelfTests, 0) << "of " << kCascades << " headers";
    EXPECT_EQ(differing, 0) << "of " << kCascades * kSamples << " samples";
    // Comparing the two truth values makes the test fail when an expected kind of overflow never
    // occurred, and also when an unexpected one did. Agreement over samples that never overflow
    // would prove little.
    EXPECT_EQ(saturated > 0, c.saturates) << saturated << " samples saturated";
    EXPECT_EQ(wrapped > 0, c.wraps) << wrapped << " samples wrapped";
}

// The flags differ even within one library family: the plain 16-bit variant only saturates, its
// fast form does both, and the two 32-bit variants only wrap.
INSTANTIATE_TEST_SUITE_P(
    Arithmetics, CHeaderArithmeticTest,
    ::testing::Values(ArithmeticCase{{"Native"}, "native", {}, true, false, 1},
                      ArithmeticCase{{"CmsisQ15"}, "cmsis-q15", {}, true, false, 2},
                      ArithmeticCase{{"CmsisFastQ15"}, "cmsis-fast-q15", {}, true, true, 3},
                      ArithmeticCase{{"CmsisQ31"}, "cmsis-q31", {}, false, true, 4},
                      ArithmeticCase{{"CmsisFastQ31"}, "cmsis-fast-q31", {}, false, true, 5},
                      ArithmeticCase{{"Df1"}, "df1", kDatapaths, true, true, 6},
                      ArithmeticCase{{"Tdf2"}, "tdf2", kDatapaths, true, true, 7}),
    CaseName());

// ---- The words of the target headers and how the library takes them ----

const std::vector<std::string> kLowPass{
    "--kind", "lp",   "--approx",      "chebyshev", "--fs",     "8000", "--pass",   "1000",
    "--stop", "1500", "--attenuation", "40",        "--ripple", "1",    "--format", "c"};

// The design of the low-pass with more options, analysed in the test's own process, and its
// header.
struct MadeHeader {
    std::unique_ptr<HeadlessDesign> run = std::make_unique<HeadlessDesign>();
    std::string text;
};
// The extra options follow the common ones, and the design has to be run before the report is
// formatted. The run is returned with the text so that a test can compare the header with the
// packed words it came from.
MadeHeader headerOf(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = kLowPass;
    arguments.insert(arguments.end(), more.begin(), more.end());
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Design, arguments);
    MadeHeader made;
    runHeadlessDesign(options, *made.run);
    made.text = formatReport(reportedDesign(*made.run), options);
    return made;
}

// The integers of the array whose declaration begins with `declaration`.
std::vector<long> arrayIn(const std::string& header, const std::string& declaration) {
    // Takes the text between the first brace after the declaration and the next "};" and turns its
    // commas into spaces, so "{1, -2, 3};" yields 1, -2 and 3. Parsing ends at the first token
    // that is not an integer.
    const std::size_t at = header.find(declaration);
    EXPECT_NE(at, std::string::npos) << declaration;
    const std::size_t open = header.find('{', at);
    std::string body = header.substr(open + 1, header.find("};", open) - open - 1);
    std::replace(body.begin(), body.end(), ',', ' ');
    std::istringstream numbers(body);
    std::vector<long> values;
    for (long v; numbers >> v;) {
        values.push_back(v);
    }
    return values;
}

// Brings the packed words to the element type that arrayIn returns, so that the two vectors can be
// compared directly.
std::vector<long> widened(const std::vector<std::int32_t>& words) {
    return {words.begin(), words.end()};
}

// The line break is part of the search, so a value of 16 is not found in a line that defines 160.
// Values are compared as text, which also allows an expression such as a state size.
bool defines(const std::string& header, const std::string& macro, const std::string& value) {
    return header.find("#define " + macro + " " + value + "\n") != std::string::npos;
}

// Stands for CMSIS-DSP in the test: the library's types and the calls the header's comment
// names, with the signatures the library documents, recording what they were given.
constexpr const char* kLibraryStandIn = R"(#include <stdint.h>
typedef int16_t q15_t;
typedef int32_t q31_t;
typedef struct {
    int stages;
    const q15_t *coeffs;
    q15_t *state;
    int postShift;
} arm_biquad_casd_df1_inst_q15;
typedef struct {
    int stages;
    const q31_t *coeffs;
    q31_t *state;
    int postShift;
} arm_biquad_casd_df1_inst_q31;
static uint32_t filtered = 0;
static inline void arm_biquad_cascade_df1_init_q15(arm_biquad_casd_df1_inst_q15 *S, uint8_t numStages,
                                            const q15_t *pCoeffs, q15_t *pState, int8_t postShift) {
    S->stages = numStages;
    S->coeffs = pCoeffs;
    S->state = pState;
    S->postShift = postShift;
}
static inline void arm_biquad_cascade_df1_init_q31(arm_biquad_casd_df1_inst_q31 *S, uint8_t numStages,
                                            const q31_t *pCoeffs, q31_t *pState, int8_t postShift) {
    S->stages = numStages;
    S->coeffs = pCoeffs;
    S->state = pState;
    S->postShift = postShift;
}
static inline void arm_biquad_cascade_df1_q15(const arm_biquad_casd_df1_inst_q15 *S, const q15_t *pSrc,
                                       q15_t *pDst, uint32_t blockSize) {
    (void)S, (void)pSrc, (void)pDst;
    filtered = 15000 + blockSize;
}
static inline void arm_biquad_cascade_df1_fast_q15(const arm_biquad_casd_df1_inst_q15 *S,
                                            const q15_t *pSrc, q15_t *pDst, uint32_t blockSize) {
    (void)S, (void)pSrc, (void)pDst;
    filtered = 15100 + blockSize;
}
static inline void arm_biquad_cascade_df1_q31(const arm_biquad_casd_df1_inst_q31 *S, const q31_t *pSrc,
                                       q31_t *pDst, uint32_t blockSize) {
    (void)S, (void)pSrc, (void)pDst;
    filtered = 31000 + blockSize;
}
static inline void arm_biquad_cascade_df1_fast_q31(const arm_biquad_casd_df1_inst_q31 *S,
                                            const q31_t *pSrc, q31_t *pDst, uint32_t blockSize) {
    (void)S, (void)pSrc, (void)pDst;
    filtered = 31100 + blockSize;
}
)";

// The lines of the comment that show the library's calls, as C.
std::string libraryCalls(const std::string& header) {
    // The text is cut from the heading up to the remark about the cast. The first getline then
    // drops the heading itself, and only the lines of code remain.
    const std::size_t from = header.find("With the library:\n");
    const std::size_t to = header.find(" * (the cast", from);
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    std::istringstream lines(header.substr(from, to - from));
    std::string line;
    std::string code;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // Removes the three characters " * " that begin a comment line. substr throws when a line
        // is shorter than that, so the listing in the header may not contain a bare " *" line.
        code += "    " + line.substr(3) + "\n";
    }
    return code;
}

struct CmsisHeaderCase : NamedCase {
    std::string arithmetic;
    std::string word;
    // The test's library writes a base number for each filter plus the block size: 15000 + 4 =
    // 15004 for the plain 16-bit filter and 15100 + 4 = 15104 for the fast one, which shows which
    // function was called.
    long filtered;  // what the library's filter named in the comment records for a block of 4
};

class CHeaderCmsisTest : public ::testing::TestWithParam<CmsisHeaderCase> {};

TEST_P(CHeaderCmsisTest, TheWordsArePackedAsTheLibraryTakesThemAndTheCommentsCallsCompile) {
    const std::string dir = freshDirectory(std::string("c-header-cmsis-") + GetParam().name);
    const MadeHeader made = headerOf({"--arithmetic", GetParam().arithmetic, "--name", "lp1"});
    // Throws when the arithmetic was packed as another kind of cascade, so a wrong choice of
    // target fails here.
    const auto& packed = std::get<CmsisCascade>(made.run->arithmetic.target->packed);
    EXPECT_EQ(arrayIn(made.text, "static const " + GetParam().word + " lp1_coeffs["),
              widened(packed.coefficients));
    EXPECT_TRUE(defines(made.text, "LP1_POST_SHIFT", std::to_string(packed.postShift)));
    // The macro is compared as source text and not as a number: four state words for each section,
    // written in terms of the section count.
    EXPECT_TRUE(defines(made.text, "LP1_STATE_SIZE", "(4 * LP1_SECTION_COUNT)"));
    EXPECT_TRUE(defines(made.text, "LP1_INPUT_SHIFT",
                        std::to_string(made.run->arithmetic.target->inputShift)));
    EXPECT_EQ(made.text.find("zelmorin_"), std::string::npos);
    EXPECT_EQ(made.text.find("ZELMORIN_"), std::string::npos);

    // Placed beside check.c, this arm_math.h is the one found by the quoted include, so no
    // installed library is needed for the build.
    std::ofstream(dir + "/arm_math.h") << kLibraryStandIn;
    std::ofstream(dir + "/lp1.h") << made.text;
    const std::string q = GetParam().word == "int16_t" ? "q15_t" : "q31_t";
    // The program declares only what the caller would own, the two buffers and the block size. S
    // and state have to come from the lines taken out of the comment, so the build fails if the
    // listing leaves either of them undeclared.
    const std::string program =
        "#include <stdio.h>\n#include \"arm_math.h\"\n#include \"lp1.h\"\n"
        "int main(void) {\n    " +
        q + " input[4] = {0};\n    " + q + " output[4];\n    uint32_t blockSize = 4;\n" +
        libraryCalls(made.text) +
        "    printf(\"%d %d %d %d %ld\\n\", S.stages, "
        "S.coeffs == lp1_coeffs, S.postShift, S.state == state, "
        "(long)filtered);\n    return 0;\n}\n";
    const std::string printed = buildAndRun(dir, program, "");
    // The two 1s are pointer comparisons: the instance must refer to the header's coefficient
    // array and to the state array of the listing. The other fields are the section count, the
    // post shift and the filter's mark.
    EXPECT_EQ(printed, std::to_string(made.run->state.design.sectionCount) + " 1 " +
                           std::to_string(packed.postShift) + " 1 " +
                           std::to_string(GetParam().filtered) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Variants, CHeaderCmsisTest,
    ::testing::Values(CmsisHeaderCase{{"Q15"}, "cmsis-q15", "int16_t", 15004},
                      CmsisHeaderCase{{"FastQ15"}, "cmsis-fast-q15", "int16_t", 15104},
                      CmsisHeaderCase{{"Q31"}, "cmsis-q31", "int32_t", 31004},
                      CmsisHeaderCase{{"FastQ31"}, "cmsis-fast-q31", "int32_t", 31104}),
    CaseName());

struct GeneralHeaderCase : NamedCase {
    std::vector<std::string> words;
    std::string stateSize;
    std::string rounding;  // ROUNDING_NEAREST
    std::string overflow;  // OVERFLOW_WRAP
};

class CHeaderGeneralTest : public ::testing::TestWithParam<GeneralHeaderCase> {};

// The packed cascade held in memory is the reference for the widths and words, while the case
// supplies the texts for rounding, overflow and state size.
TEST_P(CHeaderGeneralTest, TheWordsAndTheDatapathAreInTheMacros) {
    const MadeHeader made = headerOf(GetParam().words);
    const auto& packed = std::get<GeneralCascade>(made.run->arithmetic.target->packed);
    EXPECT_EQ(arrayIn(made.text, "static const int32_t zelmorin_coeffs["),
              widened(packed.coefficients));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_COEFF_BITS", std::to_string(packed.words.coeffBits)));
    EXPECT_TRUE(
        defines(made.text, "ZELMORIN_COEFF_FRACTION_BITS", std::to_string(packed.fractionBits)));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_DATA_BITS", std::to_string(packed.words.dataBits)));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_ACC_BITS", std::to_string(packed.words.accBits)));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_ROUNDING_NEAREST", GetParam().rounding));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_OVERFLOW_WRAP", GetParam().overflow));
    EXPECT_TRUE(defines(made.text, "ZELMORIN_STATE_SIZE", GetParam().stateSize));
    // No case sets the converter width, and the shift expected is the data width less 12: 18 data
    // bits give 6 and 16 give 4.
    EXPECT_TRUE(
        defines(made.text, "ZELMORIN_INPUT_SHIFT", std::to_string(packed.words.dataBits - 12)));
}

// The first case names neither rounding nor overflow and so also fixes their defaults, 0 and 0.
// The state sizes differ by structure: df1 keeps four words for each section and tdf2 two.
INSTANTIATE_TEST_SUITE_P(Datapaths, CHeaderGeneralTest,
                         ::testing::Values(GeneralHeaderCase{{"Df1FloorSaturate"},
                                                             {"--arithmetic", "df1", "--coeff",
                                                              "14", "--data", "18", "--acc", "36"},
                                                             "(4 * ZELMORIN_SECTION_COUNT)",
                                                             "0",
                                                             "0"},
                                           GeneralHeaderCase{
                                               {"Tdf2NearestWrap"},
                                               {"--arithmetic", "tdf2", "--coeff", "20", "--data",
                                                "16", "--acc", "40", "--rounding", "nearest",
                                                "--overflow", "wrap"},
                                               "(2 * ZELMORIN_SECTION_COUNT)",
                                               "1",
                                               "1"}),
                         CaseName());

// ---- --vectors ----

struct VectorCase : NamedCase {
    // Options added to the common low-pass; an empty list leaves the arithmetic at its default.
    std::vector<std::string> words;
    int count;
};

class CHeaderVectorsTest : public ::testing::TestWithParam<VectorCase> {};

// The samples are the swept sine the comment gives, computed here from its formula, and the
// self test passes on them.
TEST_P(CHeaderVectorsTest, TheSamplesAreTheCommentsSweptSineAndTheSelfTestPassesInCAndCpp) {
    const std::string dir = freshDirectory(std::string("c-header-vectors-") + GetParam().name);
    std::vector<std::string> words = GetParam().words;
    words.insert(words.end(),
                 {"--sweep", "130:3700:100", "--vectors", std::to_string(GetParam().count)});
    const MadeHeader made = headerOf(words);
    const Realisation& real = made.run->state.real;
    // The frequency has to reach its end on the last sample, so the span is one less than the
    // count. For a single sample the lower limit of 1 avoids a division by zero, and that sample
    // is 0.
    const double span = std::max(GetParam().count - 1, 1);
    std::vector<long> sine;
    for (int n = 0; n < GetParam().count; ++n) {
        // Frequency rises linearly, so its running sum has a quadratic term. With 7 samples the
        // span is 6, and n = 1 gives 130 + 3570 / 12 = 427.5; divided by 8000 and scaled by 2048,
        // the sine is about 674.8 and rounds to 675.
        const double cycles =
            real.sweepStartHz * n + (real.sweepEndHz - real.sweepStartHz) * n * n / (2 * span);
        sine.push_back(std::lrint(real.signalAmplitude * std::sin(2 * M_PI * cycles / 8000)));
    }
    // Confirms that the --sweep option replaced the default start; otherwise the formula and the
    // header could agree on some other sweep.
    EXPECT_EQ(real.sweepStartHz, 130);
    EXPECT_NE(
        made.text.find(" * from the sweep's start 130 Hz to its end 3700 Hz at amplitude 2048:"),
        std::string::npos);
    EXPECT_EQ(arrayIn(made.text, "static const int16_t zelmorin_test_input["), sine);
    EXPECT_TRUE(defines(made.text, "ZELMORIN_TEST_COUNT", std::to_string(GetParam().count)));
    std::ofstream(dir + "/filter.h") << made.text;
    // C99 and C++ alike.
    for (const char* compiler : {kStrictC, kStrictCpp}) {
        // The same directory and source name serve both compilers in turn, each build replacing
        // the one before. A self test that passes returns 0, so the whole output is that digit and
        // a line break.
        EXPECT_EQ(buildAndRun(dir,
                              "#include <stdio.h>\n#include \"filter.h\"\nint main(void) {\n"
                              "    printf(\"%d\\n\", zelmorin_self_test());\n    return 0;\n}\n",
                              "", compiler),
                  "0\n")
            << compiler;
    }
}

// The counts include 1, where the span needs its lower limit, and 100000, the largest the option
// accepts according to the refusals further down.
INSTANTIATE_TEST_SUITE_P(
    Counts, CHeaderVectorsTest,
    ::testing::Values(VectorCase{{"OneNative"}, {}, 1},
                      VectorCase{{"SevenFastQ15"}, {"--arithmetic", "cmsis-fast-q15"}, 7},
                      VectorCase{{"AllQ31"}, {"--arithmetic", "cmsis-q31"}, 100000},
                      VectorCase{{"ThousandTdf2"},
                                 {"--arithmetic", "tdf2", "--data", "14", "--overflow", "wrap"},
                                 1000}),
    CaseName());

TEST(CHeaderVectorsTest, WithoutVectorsThereIsNoSelfTest) {
    // Covers the option left out, given as 0, and left out for a target arithmetic, since native
    // and target headers are separate layouts.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, std::vector<std::string>{"--vectors", "0"},
          std::vector<std::string>{"--arithmetic", "df1"}}) {
        const MadeHeader made = headerOf(words);
        // Searched without a prefix, so neither the function nor a mention of it in the comment
        // may remain.
        EXPECT_EQ(made.text.find("self_test"), std::string::npos);
        EXPECT_EQ(made.text.find("TEST_COUNT"), std::string::npos);
    }
}

struct VectorRefusalCase : NamedCase {
    std::vector<std::string> arguments;
    std::string refusal;  // the line on stderr
};

class CHeaderVectorsRefusalTest : public ::testing::TestWithParam<VectorRefusalCase> {};

TEST_P(CHeaderVectorsRefusalTest, ACountOutsideTheRangeOrWithoutAHeaderIsRefused) {
    std::vector<std::string> arguments{"design"};
    // Leaves out the last two common arguments, --format and c, because each case supplies its own
    // format. Anything appended to that list after them would break this cut.
    arguments.insert(arguments.end(), kLowPass.begin(), kLowPass.end() - 2);
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const CommandResult result = runZelmorin(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().refusal + "\n");
}

// The values -1 and 100001 lie just outside the accepted range of 0 to 100000, and 2.5 must be
// refused rather than cut to 2. In the last case the count is valid and only the JSON format makes
// it an error.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CHeaderVectorsRefusalTest,
    ::testing::Values(
        VectorRefusalCase{{"Negative"},
                          {"--format", "c", "--vectors", "-1"},
                          "zelmorin design: --vectors: «-1»: число отсчетов проверки - целое от 0 "
                          "до 100000"},
        VectorRefusalCase{{"BeyondTheLargest"},
                          {"--format", "c", "--vectors", "100001"},
                          "zelmorin design: --vectors: «100001»: число отсчетов проверки - целое "
                          "от 0 до 100000"},
        VectorRefusalCase{{"Fraction"},
                          {"--format", "c", "--vectors", "2.5"},
                          "zelmorin design: --vectors: «2.5»: число отсчетов проверки - целое от 0 "
                          "до 100000"},
        VectorRefusalCase{{"NoNumber"},
                          {"--format", "c", "--vectors", "many"},
                          "zelmorin design: --vectors: «many»: число отсчетов проверки - целое от "
                          "0 до 100000"},
        VectorRefusalCase{{"NoHeader"},
                          {"--format", "json", "--vectors", "10"},
                          "zelmorin design: --vectors: отсчеты проверки пишутся только в "
                          "заголовок C (--format c)"}),
    CaseName());

}  // namespace
}  // namespace zel
