/*
 * Checks emitted C step functions against the reference arithmetic, word for word. Random cascades
 * and inputs are drawn for each target and their expected outputs computed in C++. All the step
 * functions then go into one C program, which is compiled with the undefined behaviour sanitizer
 * and run once over a text file of all the runs. Its output has no markers between runs, so the
 * order of the run list ties each printed word to its expected value. A target's position in the
 * target list is also its case label in the C program.
 */
#include "headless/target_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/command_runner.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

// One emitted step function, and how the analysis computes what it should.
struct Target {
    // Becomes part of a C identifier: the program calls name_step, so it must be unique among the
    // targets and hold only letters, digits and underscores.
    std::string name;
    std::string word;  // the C type of its coefficients, state and samples
    std::string source;
    int stateWordsPerStage;
};

// One cascade's run: the C program reads its words and prints the outputs.
struct CascadeRun {
    // Index into the list of targets, printed as the first number of the run.
    int target;
    int stages;
    int parameter;  // postShift or fractionBits
    std::vector<std::int32_t> coefficients;
    std::vector<std::int32_t> inputs;
    // Computed when the run is drawn, before the C program exists.
    ReferenceRun expected;
};

// Reads "target stages parameter coefficients inputs" and the words, per run, and prints each
// output word of the run's target on a line of its own.
std::string programOf(const std::vector<Target>& targets) {
    std::string text = "#include <stdint.h>\n#include <stdio.h>\n\n";
    for (const Target& t : targets) {
        text += t.source + "\n";
    }
    // The C side reads into arrays of fixed size without checking the counts, so a run may hold at
    // most 64 coefficients and 512 inputs. The 200 samples used below fit; raise the array sizes
    // before raising that number beyond 512.
    text += R"(static int readWords(long words[], int count) {
    int i;
    for (i = 0; i < count; ++i) {
        if (scanf("%ld", &words[i]) != 1) {
            return 0;
        }
    }
    return 1;
}

int main(void) {
    int target, stages, parameter, coefficientCount, inputCount, i;
    long c[64], x[512];
    while (scanf("%d %d %d %d %d", &target, &stages, &parameter, &coefficientCount,
                 &inputCount) == 5) {
        if (!readWords(c, coefficientCount) || !readWords(x, inputCount)) {
            return 1;
        }
        switch (target) {
)";
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const Target& t = targets[k];
        text += "        case " + std::to_string(k) + ": {\n";
        // Declared inside the case, so the state starts from zero for each run and nothing carries
        // over from the cascade before.
        text += "            " + t.word + " words[64], state[64] = {0};\n";
        text +=
            "            for (i = 0; i < coefficientCount; ++i) words[i] = (" + t.word + ")c[i];\n";
        // One call per sample with the same state array, which is how the filter's memory passes
        // from one sample to the next.
        text += "            for (i = 0; i < inputCount; ++i) printf(\"%ld\\n\", (long)" + t.name +
                "_step(words, stages, parameter, state, (" + t.word + ")x[i]));\n";
        text += "            break;\n        }\n";
    }
    // An unknown target number returns 1, which the test sees as a failed run. The normal end is
    // the scanf that finds no further five numbers.
    text += "        default:\n            return 1;\n        }\n    }\n    return 0;\n}\n";
    return text;
}

std::string inputOf(const std::vector<CascadeRun>& runs) {
    std::string text;
    for (const CascadeRun& r : runs) {
        // The order must match the scanf in programOf. Target 0 with 1 stage, parameter 2,
        // coefficients 5 and -3 and the input 7 is written as "0 1 2 2 1 5 -3 7".
        text += std::to_string(r.target) + ' ' + std::to_string(r.stages) + ' ' +
                std::to_string(r.parameter) + ' ' + std::to_string(r.coefficients.size()) + ' ' +
                std::to_string(r.inputs.size());
        for (std::int32_t w : r.coefficients) {
            text += ' ' + std::to_string(w);
        }
        for (std::int32_t w : r.inputs) {
            text += ' ' + std::to_string(w);
        }
        text += '\n';
    }
    return text;
}

// The datapaths the general forms are emitted for: both rules and roundings, accumulators
// narrower than a product and as wide as 64 bits.
const std::vector<GeneralWords>& datapaths() {
    using enum NarrowingRounding;
    using enum WordOverflow;
    // For example, a product of 12 and 14 bit words needs 26 bits and meets a 24 bit accumulator,
    // while 16 by 16 bits just fits in 32.
    static const std::vector<GeneralWords> words = {
        {16, 16, 32, Floor, Saturate},   {16, 16, 32, Nearest, Wrap},
        {12, 14, 24, Nearest, Saturate}, {10, 12, 20, Floor, Wrap},
        {32, 32, 64, Nearest, Saturate}, {32, 32, 64, Floor, Wrap},
        {24, 20, 40, Nearest, Saturate}, {4, 8, 9, Floor, Wrap},
    };
    return words;
}

// Counts a run's saturated and wrapped samples into the target's totals.
void countEvents(const ReferenceRun& run, std::vector<int>& saturated, std::vector<int>& wrapped,
                 int target) {
    for (const std::string& letters : run.events) {
        // The comparison adds 0 or 1, so a sample with several S letters counts once. A sample
        // with both letters counts in both totals.
        saturated[static_cast<std::size_t>(target)] += letters.find('S') != std::string::npos;
        wrapped[static_cast<std::size_t>(target)] += letters.find('W') != std::string::npos;
    }
}

TEST(TargetStepsTest, TheEmittedCStepsAreTheReferenceStepsOnRandomCascades) {
    std::vector<Target> targets;
    std::vector<CascadeRun> runs;
    // The fixed seed makes a failure repeatable. All draws share this generator, so changing a
    // trial count or the order of the loops changes every cascade drawn afterwards.
    std::mt19937_64 rng(2599);
    constexpr std::size_t kSamples = 200;

    for (CmsisVariant v : kCmsisVariants) {
        std::string name(cmsisName(v));
        // A hyphen is not allowed in a C identifier, so a name like a-b becomes a_b.
        std::replace(name.begin(), name.end(), '-', '_');
        // Taken before the push_back, when the size is still the index the new target is about to
        // get.
        const int target = static_cast<int>(targets.size());
        targets.push_back({name, cmsisWordBits(v) == 16 ? "int16_t" : "int32_t",
                           cmsisStepSource(v, name), kCmsisStateWordsPerStage});
        for (int trial = 0; trial < 200; ++trial) {
            const CmsisCascade c = randomCmsisCascade(rng, v);
            const std::vector<std::int32_t> inputs = randomInputs(rng, cmsisWordBits(v), kSamples);
            runs.push_back({target, c.stageCount, c.postShift, c.coefficients, inputs,
                            referenceRunOf(c, inputs)});
        }
    }
    for (BiquadForm form : {BiquadForm::DirectFormI, BiquadForm::TransposedDirectFormII}) {
        for (std::size_t d = 0; d < datapaths().size(); ++d) {
            const GeneralWords& words = datapaths()[d];
            const std::string name = std::string(biquadFormName(form)) + "_" + std::to_string(d);
            const int target = static_cast<int>(targets.size());
            // 32 bit words serve every datapath, since none of the listed ones has coefficients or
            // data wider than that.
            targets.push_back({name, "int32_t", generalStepSource(form, words, name),
                               generalStateWordsPerStage(form)});
            for (int trial = 0; trial < 30; ++trial) {
                const GeneralCascade c = randomGeneralCascade(rng, form, words);
                const std::vector<std::int32_t> inputs =
                    randomInputs(rng, words.dataBits, kSamples);
                runs.push_back({target, c.stageCount, c.fractionBits, c.coefficients, inputs,
                                referenceRunOf(c, inputs)});
            }
        }
    }

    const std::string dir = freshDirectory("target-steps");
    std::ofstream(dir + "/steps.c") << programOf(targets);
    std::ofstream(dir + "/runs.txt") << inputOf(runs);
    // Undefined behaviour (a signed overflow, a shift of a negative value) ends the run.
    const std::string build =
        "cc -std=c99 -O2 -Wall -Wextra -pedantic -Werror -fsanitize=undefined "
        "-fno-sanitize-recover=undefined -o " +
        dir + "/steps " + dir + "/steps.c 2>" + dir + "/build.log";
    // With -Werror a mere warning in an emitted step fails the test too, and the compiler's
    // messages are shown from the log.
    ASSERT_EQ(std::system(build.c_str()), 0) << readFile(dir + "/build.log");
    const std::string run = dir + "/steps <" + dir + "/runs.txt >" + dir + "/outputs.txt";
    ASSERT_EQ(std::system(run.c_str()), 0);

    std::istringstream outputs(readFile(dir + "/outputs.txt"));
    std::vector<int> differing(targets.size()), saturated(targets.size()), wrapped(targets.size());
    for (const CascadeRun& r : runs) {
        // Reads exactly as many lines as the run has expected outputs. One line too few or too
        // many would shift all later runs, and running out of lines ends the test.
        for (std::int32_t expected : r.expected.outputs) {
            long fromC = 0;
            ASSERT_TRUE(outputs >> fromC);
            // Differences are counted per target and judged at the end, so one wrong step function
            // does not hide the results of the others.
            differing[static_cast<std::size_t>(r.target)] += fromC != expected;
        }
        countEvents(r.expected, saturated, wrapped, r.target);
    }
    for (std::size_t t = 0; t < targets.size(); ++t) {
        EXPECT_EQ(differing[t], 0) << targets[t].name;
        // The comparison covered the overflows the arithmetic has.
        EXPECT_GT(wrapped[t] + saturated[t], 0) << targets[t].name;
    }
}

}  // namespace
}  // namespace zel
