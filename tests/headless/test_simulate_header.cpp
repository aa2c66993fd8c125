// The header's test vectors are what `zelmorin simulate` gives for the same samples, on every
// arithmetic: the header's self test holds its step to those vectors, so its step and the
// command agree sample for sample.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless/json_reader.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// Built from the source tree's root, because the commands are run for a fresh directory where
// their relative file names end up.
const std::string kFixture = std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_bandpass/sos.txt";

// The numbers of a header's array `name`, in order.
std::vector<long long> headerArray(const std::string& header, const std::string& name) {
    // The bracket passes over places that mention the name alone, or a longer name that begins
    // with it.
    const std::size_t start = header.find(name + "[");
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. A missing array marks the test failed here and the
    // caller's size checks follow.
    EXPECT_NE(start, std::string::npos) << name;
    const std::size_t open = header.find('{', start);
    const std::size_t close = header.find('}', open);
    std::string body = header.substr(open + 1, close - open - 1);
    for (char& ch : body) {
        // Stream extraction stops at a comma, so "1,-2,3" has to become "1 -2 3" before it is
        // read.
        ch = ch == ',' ? ' ' : ch;
    }
    std::istringstream numbers(body);
    std::vector<long long> values;
    // Reading ends at the first text that is not an integer. A short list shows up in the caller's
    // check for 400 values.
    for (long long v = 0; numbers >> v;) {
        values.push_back(v);
    }
    return values;
}

struct ArithmeticCase : NamedCase {
    Arguments words;
};

class SimulateHeaderTest : public ::testing::TestWithParam<ArithmeticCase> {};

// The inputs are taken out of the generated header and fed to the simulation, so both sides work
// on the same samples without the test knowing how they were chosen.
TEST_P(SimulateHeaderTest, TheHeadersVectorsAreWhatSimulateGives) {
    const std::string dir = freshDirectory(std::string("simulate-header-") + GetParam().name);
    Arguments cascade{"--sos", kFixture, "--fs",      "8000",    "--kind",
                      "bp",    "--pass", "1000,1500", "--sweep", "100:3900:100"};
    // The case's words join the shared list before either command is built, so both get the same
    // cascade and arithmetic.
    cascade.insert(cascade.end(), GetParam().words.begin(), GetParam().words.end());

    Arguments analyse{"analyse"};
    analyse.insert(analyse.end(), cascade.begin(), cascade.end());
    analyse.insert(analyse.end(), {"--format", "c", "--vectors", "400", "--output", "filter.h"});
    const CommandResult header = runZelmorin(analyse, dir);
    ASSERT_EQ(header.exitCode, 0) << header.err;
    const std::string text = readFile(dir + "/filter.h");
    const std::vector<long long> inputs = headerArray(text, "zelmorin_test_input");
    const std::vector<long long> outputs = headerArray(text, "zelmorin_test_output");
    ASSERT_EQ(inputs.size(), 400U);
    ASSERT_EQ(outputs.size(), 400U);

    std::ofstream samples(dir + "/samples.txt");
    for (const long long x : inputs) {
        samples << x << '\n';
    }
    // Closing flushes the stream; otherwise the command could read a file whose last samples are
    // still in the buffer.
    samples.close();
    Arguments simulate{"simulate"};
    simulate.insert(simulate.end(), cascade.begin(), cascade.end());
    simulate.insert(simulate.end(), {"--input", "samples.txt", "--format", "json"});
    const CommandResult simulated = runZelmorin(simulate, dir);
    ASSERT_EQ(simulated.exitCode, 0) << simulated.err;
    const JsonValue report = parseJson(simulated.out);
    const std::vector<JsonValue>& output = report.member("samples")->member("output")->items;
    // Equal lengths are settled first, since the loop indexes both lists with one counter.
    ASSERT_EQ(output.size(), outputs.size());
    // Stops at the first difference: the filter feeds its outputs back, so later samples would
    // mostly repeat the same error.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        ASSERT_EQ(static_cast<long long>(output[i].number), outputs[i]) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetics, SimulateHeaderTest,
    ::testing::Values(
        ArithmeticCase{{"Native"}, {"--alu", "14"}},
        ArithmeticCase{{"CmsisQ15"}, {"--arithmetic", "cmsis-q15"}},
        ArithmeticCase{{"CmsisFastQ15"}, {"--arithmetic", "cmsis-fast-q15"}},
        ArithmeticCase{{"CmsisQ31"}, {"--arithmetic", "cmsis-q31", "--amplitude", "1000"}},
        ArithmeticCase{{"CmsisFastQ31"}, {"--arithmetic", "cmsis-fast-q31"}},
        ArithmeticCase{{"Df1"},
                       {"--arithmetic", "df1", "--coeff", "12", "--data", "14", "--acc", "28",
                        "--overflow", "wrap"}},
        ArithmeticCase{{"Tdf2"},
                       {"--arithmetic", "tdf2", "--data", "16", "--rounding", "nearest"}}),
    CaseName{});

}  // namespace
}  // namespace zel
