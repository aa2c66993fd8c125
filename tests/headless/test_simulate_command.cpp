// `zelmorin simulate`: its refusals, its sample files, its sine, and the property that makes it
// worth having: its outputs are those of the cascade exactly as `design` and `analyse` realise
// it with the same options, in every format and on every arithmetic.
#include "headless/simulate_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"
#include "fixedpoint/simulator.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/json_reader.h"
#include "headless/simulate_input.h"
#include "platform/program_error.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// The base to which the tests add their own options. It leaves out the converter length, so
// messages speak of the 12-bit default, and its rate of 8000 Hz sets the 4000 Hz limit for a test
// sine.
const Arguments kLowPass{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                         "8000",          "--pass", "1000",     "--stop",    "1500",
                         "--attenuation", "40",     "--ripple", "1"};

// Takes the first list by value and appends to that copy, so kLowPass stays unchanged and calls
// can be nested, as in with(with({"simulate"}, kLowPass), more).
Arguments with(Arguments arguments, const Arguments& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The refusal of a run, or "" when it ran.
std::string refusalOf(const Arguments& arguments) {
    try {
        // Keeps the report of a run that succeeds out of the test log. gtest allows one stdout
        // capture at a time, so both the normal path and the handler have to end it before the
        // next case starts.
        testing::internal::CaptureStdout();
        runSimulateCommand(arguments);
        testing::internal::GetCapturedStdout();
    } catch (const ProgramError& error) {
        testing::internal::GetCapturedStdout();
        // An error of another category gives a text that equals no expected message, so a failure
        // of the wrong kind cannot pass for a refusal.
        return error.category == ErrorCategory::Refused ? error.what() : "not refused";
    }
    return "";
}

// `arguments` are added to kLowPass, and `message` is the complete text of the refusal, not a part
// of it.
struct RefusalCase : NamedCase {
    Arguments arguments;
    const char* message;
};

class SimulateRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Equality of the whole message also fails a run that is accepted, because refusalOf then returns
// an empty string.
TEST_P(SimulateRefusals, NameTheOptionAndWhy) {
    EXPECT_EQ(refusalOf(with(kLowPass, GetParam().arguments)), GetParam().message);
}

// Cases about an unknown option also give a valid sine, so the option itself is the one thing left
// to refuse. The limits are tried just beyond their edge: 4000.5 Hz at 8000 Hz, 10000001 samples,
// and an amplitude of 2049 with 12 bits. An amplitude of 200 would pass with 12 bits, but with
// "--adc 8" the limit falls to 2^7 = 128.
INSTANTIATE_TEST_SUITE_P(
    Options, SimulateRefusals,
    ::testing::Values(
        RefusalCase{{"NoSamples"},
                    {},
                    "--input, --signal: нужен один из них: файл отсчетов АЦП или синус "
                    "sine:ГЦ,АМПЛИТУДА,ОТСЧЕТОВ"},
        RefusalCase{{"BothSources"},
                    {"--input", "x.txt", "--signal", "sine:100,10,10"},
                    "--input, --signal: задается одно из двух: файл отсчетов или синус"},
        RefusalCase{{"Graph"},
                    {"--signal", "sine:100,10,10", "--graph", "g.png"},
                    "--graph: неизвестный параметр (список: zelmorin simulate --help)"},
        RefusalCase{{"Map"},
                    {"--signal", "sine:100,10,10", "--map", "m.png"},
                    "--map: неизвестный параметр (список: zelmorin simulate --help)"},
        RefusalCase{{"Jobs"},
                    {"--signal", "sine:100,10,10", "--jobs", "2"},
                    "--jobs: неизвестный параметр (список: zelmorin simulate --help)"},
        RefusalCase{{"Margin"},
                    {"--signal", "sine:100,10,10", "--margin", "1"},
                    "--margin: неизвестный параметр (список: zelmorin simulate --help)"},
        RefusalCase{{"Name"},
                    {"--signal", "sine:100,10,10", "--name", "f"},
                    "--name: неизвестный параметр (список: zelmorin simulate --help)"},
        RefusalCase{{"HeaderFormat"},
                    {"--signal", "sine:100,10,10", "--format", "c"},
                    "--format: «c» не из списка: text, json, csv"},
        RefusalCase{{"EmptyInputName"}, {"--input", ""}, "--input: пустое имя файла"},
        RefusalCase{{"NotASine"},
                    {"--signal", "cos:100,10,10"},
                    "--signal: нужно sine:ГЦ,АМПЛИТУДА,ОТСЧЕТОВ, например sine:1000,500,8000"},
        RefusalCase{{"TwoNumbers"},
                    {"--signal", "sine:100,10"},
                    "--signal: нужно sine:ГЦ,АМПЛИТУДА,ОТСЧЕТОВ, например sine:1000,500,8000"},
        RefusalCase{{"FrequencyNoNumber"}, {"--signal", "sine:x,10,10"}, "--signal: «x» не число"},
        RefusalCase{{"NoSamplesInTheSine"},
                    {"--signal", "sine:100,10,0"},
                    "--signal: «0»: число отсчетов - целое от 1 до 10000000"},
        RefusalCase{{"TooManySamplesInTheSine"},
                    {"--signal", "sine:100,10,10000001"},
                    "--signal: «10000001»: число отсчетов - целое от 1 до 10000000"},
        RefusalCase{{"FractionalCount"},
                    {"--signal", "sine:100,10,2.5"},
                    "--signal: «2.5»: число отсчетов - целое от 1 до 10000000"},
        RefusalCase{{"AboveHalfTheRate"},
                    {"--signal", "sine:4000.5,10,10"},
                    "--signal: частота от 0 до 4000 Гц (половина частоты дискретизации), "
                    "задано 4000.5"},
        RefusalCase{{"NegativeFrequency"},
                    {"--signal", "sine:-1,10,10"},
                    "--signal: частота от 0 до 4000 Гц (половина частоты дискретизации), "
                    "задано -1"},
        RefusalCase{{"AmplitudeBeyondTheConverter"},
                    {"--signal", "sine:100,2049,10"},
                    "--signal: амплитуда больше 0 и не более 2048 при разрядности АЦП 12, "
                    "задано 2049"},
        RefusalCase{{"AmplitudeBeyondAnEightBitConverter"},
                    {"--adc", "8", "--signal", "sine:100,200,10"},
                    "--signal: амплитуда больше 0 и не более 128 при разрядности АЦП 8, "
                    "задано 200"},
        RefusalCase{{"ZeroAmplitude"},
                    {"--signal", "sine:100,0,10"},
                    "--signal: амплитуда больше 0 и не более 2048 при разрядности АЦП 12, "
                    "задано 0"},
        RefusalCase{{"AluOfATarget"},
                    {"--signal", "sine:100,10,10", "--arithmetic", "cmsis-q15", "--alu", "16"},
                    "--alu: АЛУ есть только у арифметики native, задана cmsis-q15"}),
    CaseName{});

// simulate has to feed the filter the same sine that the program's own analysis uses, so each
// sample is compared with sweepSample and not with a formula written out here.
TEST(SimulateSine, IsTheProgramsTestSineFromTheFirstSample) {
    DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Simulate, with(kLowPass, {"--signal", "sine:1234.5,700.25,300"}));
    Specification spec;
    // Filled in by hand to agree with the options: the rate is the 8000 of kLowPass, and 12 bits
    // is the default converter length.
    spec.sampleRateHz = 8000;
    Realisation real;
    real.adcBits = 12;
    const std::vector<std::int32_t> samples = simulatedSamples(options, spec, real);
    ASSERT_EQ(samples.size(), 300U);
    for (std::int32_t n = 1; n <= 300; ++n) {
        // Sample numbers start at 1 and vector positions at 0, so sample n stands at n - 1. ASSERT
        // stops at the first difference instead of reporting up to 300 of them.
        ASSERT_EQ(samples[static_cast<std::size_t>(n - 1)], sweepSample(n, 700.25, 8000, 1234.5));
    }
    EXPECT_NE(samples[0], 0);  // n = 1 is the first, not the zero of n = 0
}

TEST(SimulateInput, ReadsOneIntegerALineWithBlanksAndComments) {
    // Eight lines with five samples. They cover a comment line, blanks around a number, a carriage
    // return before the line feed, an empty line, a comment after a number, a plus sign, an
    // indented comment and a last line without a line end.
    const std::string text =
        "# capture of 2027-01-03\n"
        "0\n"
        "  2048  \r\n"
        "\n"
        "-2048 # full scale below\n"
        "+17\n"
        "   # nothing here\n"
        "-1";
    EXPECT_EQ(parseSampleText("s.txt", text, 12),
              (std::vector<std::int32_t>{0, 2048, -2048, 17, -1}));
    // The range is symmetric: 2^15 = 32768 is accepted on both sides with a 16-bit converter,
    // although a signed 16-bit word ends at 32767. Samples are therefore held as 32-bit integers.
    EXPECT_EQ(parseSampleText("s.txt", "32768\n-32768\n", 16),
              (std::vector<std::int32_t>{32768, -32768}));
}

// `text` is the content of the file and `message` the complete refusal, which names the file as
// the test passes it to the parser.
struct InputCase : NamedCase {
    const char* text;
    std::int16_t adcBits;
    const char* message;
};

class SimulateInputRefusals : public ::testing::TestWithParam<InputCase> {};

TEST_P(SimulateInputRefusals, NameTheFileAndTheLine) {
    try {
        parseSampleText("samples.txt", GetParam().text, GetParam().adcBits);
        // Reached only if the text was accepted. Without it such a case would end without any
        // check and pass.
        FAIL() << "not refused";
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.category, ErrorCategory::Refused);
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SimulateInputRefusals,
    ::testing::Values(
        InputCase{{"BeyondTheConverter"},
                  "1\n# c\n\n70000\n",
                  12,
                  "--input: samples.txt:4: «70000» вне слова АЦП: нужно |x| <= 2048 при "
                  "разрядности АЦП 12"},
        InputCase{{"OneBeyondFullScaleBelow"},
                  "-2049",
                  12,
                  "--input: samples.txt:1: «-2049» вне слова АЦП: нужно |x| <= 2048 при "
                  "разрядности АЦП 12"},
        InputCase{{"OneBeyondASixteenBitConverter"},
                  "32769",
                  16,
                  "--input: samples.txt:1: «32769» вне слова АЦП: нужно |x| <= 32768 при "
                  "разрядности АЦП 16"},
        InputCase{{"Fraction"}, "1\n1.5\n", 12, "--input: samples.txt:2: «1.5» не целое число"},
        InputCase{{"TwoOnALine"}, "1 2\n", 12, "--input: samples.txt:1: «1 2» не целое число"},
        InputCase{{"Hexadecimal"}, "0x10\n", 12, "--input: samples.txt:1: «0x10» не целое число"},
        InputCase{{"BeyondAnyWord"},
                  "99999999999999999999\n",
                  12,
                  "--input: samples.txt:1: «99999999999999999999» не целое число"},
        InputCase{
            {"ControlCharacter"}, "\x1b[2J\n", 12, "--input: samples.txt:1: «?[2J» не целое число"},
        InputCase{{"LongLineCutBetweenCharacters"},
                  "Моделирование каскада по отсчетам\n",
                  12,
                  "--input: samples.txt:1: «Моделирование каскад...» не целое число"},
        InputCase{{"NoSamples"},
                  "# only a comment\n\n",
                  12,
                  "--input: samples.txt: нет ни одного отсчета (целое число на строке)"},
        InputCase{{"Empty"},
                  "",
                  12,
                  "--input: samples.txt: нет ни одного отсчета (целое число на строке)"}),
    CaseName{});

// Both sides of the limit on one text: exactly kMaxSimulatedSamples passes, and one more is
// refused.
TEST(SimulateInput, TakesTenMillionSamplesAndRefusesOneMore) {
    std::string text;
    for (int i = 0; i < kMaxSimulatedSamples; ++i) {
        text += "1\n";
    }
    EXPECT_EQ(parseSampleText("s.txt", text, 12).size(),
              static_cast<std::size_t>(kMaxSimulatedSamples));
    text += "# a comment is no sample\n2\n";
    try {
        parseSampleText("s.txt", text, 12);
        FAIL() << "not refused";
    } catch (const ProgramError& error) {
        EXPECT_EQ(std::string(error.what()), "--input: s.txt:10000002: отсчетов больше 10000000");
    }
}

// Three ways the file name can be wrong, each with its own exit code: a missing file, a directory,
// and an output that would overwrite the input.
TEST(SimulateInput, AFileThatIsNoneFailsAsTheCascadesFileFails) {
    const std::string dir = freshDirectory("simulate-input-files");
    // The temporary stream is destroyed at the end of this statement, which closes and flushes the
    // file before another process reads it.
    std::ofstream(dir + "/samples.txt") << "1\n2\n";
    const CommandResult missing =
        runZelmorin(with(with({"simulate"}, kLowPass), {"--input", "absent.txt"}), dir);
    EXPECT_EQ(missing.exitCode, 66);
    EXPECT_NE(missing.err.find("файл отсчетов --input не открывается"), std::string::npos)
        << missing.err;
    // "." names the working directory itself, a path that exists but has no samples to read.
    const CommandResult directory =
        runZelmorin(with(with({"simulate"}, kLowPass), {"--input", "."}), dir);
    EXPECT_EQ(directory.exitCode, 5);
    const CommandResult over = runZelmorin(
        with(with({"simulate"}, kLowPass), {"--input", "samples.txt", "--output", "samples.txt"}),
        dir);
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_EQ(over.err,
              "zelmorin simulate: --output, --input: samples.txt - это файл отсчетов "
              "samples.txt, он не перезаписывается\n");
    // The refusal has to come before the output is opened for writing, since opening it would
    // already have emptied the samples.
    EXPECT_EQ(readFile(dir + "/samples.txt"), "1\n2\n");
}

// The outputs the cascade realised by the design command gives for these samples, computed
// here from its quantised (or packed) cascade and its measured gains.
std::vector<std::int32_t> realisedOutputs(const Arguments& options,
                                          const std::vector<std::int32_t>& samples) {
    // The design run is used rather than simulate's own set-up, so the expected outputs do not
    // depend on the code under test.
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, options), *design);
    const DesignState& s = design->state;
    std::vector<std::int32_t> outputs;
    // Holds a value if the options chose one of the target arithmetics; the native arithmetic goes
    // on to the section-by-section model below.
    if (const auto& target = design->arithmetic.target) {
        std::vector<std::int32_t> state;
        std::vector<OverflowKind> events(static_cast<std::size_t>(target->stageCount()));
        // get_if gives null for the alternative that is not held, so one of the two pointers is
        // set. `cmsis` decides which form is used, both here for the initial state and at each
        // step.
        const auto* cmsis = std::get_if<CmsisCascade>(&target->packed);
        const auto* general = std::get_if<GeneralCascade>(&target->packed);
        state = cmsis ? cmsisInitialState(*cmsis) : generalInitialState(*general);
        // The largest positive word: for 16 bits, 2^15 - 1 = 32767.
        const std::int64_t top = (std::int64_t{1} << (target->wordBits() - 1)) - 1;
        for (const std::int32_t x : samples) {
            // A sample at positive full scale does not fit after the shift: 2048 shifted by 4 is
            // 32768, one more than a 16-bit word holds, so it is limited to 32767. The negative
            // end, -32768, fits and needs no limit. The shift is done in 64 bits so that it cannot
            // overflow before the comparison.
            const auto word = static_cast<std::int32_t>(
                std::min(static_cast<std::int64_t>(x) << target->inputShift, top));
            outputs.push_back(cmsis ? cmsisReferenceStep(*cmsis, state, word, events)
                                    : generalReferenceStep(*general, state, word, events));
        }
        return outputs;
    }
    // The measured gains enter the cascade here, which is why the scaling pass of the design has
    // to be the same as in simulate for the outputs to agree.
    const FixedPointCascade cascade =
        fixedPointCascadeOf(s.quantised.cascade, s.analysis.measuredGain, s.real.aluBits);
    // The registers carry the filter's history from one sample to the next, so they are created
    // once, outside the loop.
    CascadeRegisters r;
    RunOverflowLog log{};
    std::int32_t n = 0;
    for (const std::int32_t x : samples) {
        // The sample number is raised before the call, so the first sample is number 1, as it is
        // for the sine.
        fixedStep(cascade, r, x, ++n, log);
        // The input of the section after the last one is the output of the cascade: with three
        // sections it is sectionInput[4].
        outputs.push_back(static_cast<std::int32_t>(r.sectionInput[s.design.sectionCount + 1]));
    }
    return outputs;
}

// The JSON report without its line of the command that wrote it.
std::string withoutCommand(std::string report) {
    // The search starts with the line feed before the command, and the erasing stops at the next
    // one, so exactly one line goes and its neighbours stay on lines of their own. Line ends
    // inside a command are escaped in JSON and cannot cut this short. A report without the line
    // comes back unchanged.
    const std::size_t command = report.find("\n  \"command\": ");
    return command == std::string::npos
               ? report
               : report.erase(command, report.find('\n', command + 1) - command);
}

// The array has to be present, as the pointer is used without a check. A JSON number held as a
// double keeps every 32-bit integer exactly, so the cast loses nothing.
std::vector<std::int32_t> integers(const JsonValue* array) {
    std::vector<std::int32_t> values;
    for (const JsonValue& item : array->items) {
        values.push_back(static_cast<std::int32_t>(item.number));
    }
    return values;
}

// Options that choose the arithmetic; they go to the design and to simulate alike.
struct RealisedCase : NamedCase {
    Arguments arithmetic;
};

class SimulateRealises : public ::testing::TestWithParam<RealisedCase> {};

// The design's options with a short --samples, which changes the scaling pass and with it
// every section's gain: simulate must realise the cascade as the analysis does.
TEST_P(SimulateRealises, TheCascadeAsTheAnalysisDoesWithTheSameOptions) {
    // The options that both sides share. The sine and the format are added for simulate alone,
    // since realisedOutputs passes this list to the design command's parser.
    const Arguments options =
        with(with(kLowPass, {"--samples", "40", "--amplitude", "1500"}), GetParam().arithmetic);
    // The sine has the full amplitude of a 12-bit converter, 2048, above the 1500 used for the
    // analysis, so the top of the word range is exercised too.
    const CommandResult run = runZelmorin(
        with(with({"simulate"}, options), {"--signal", "sine:900,2048,400", "--format", "json"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue report = parseJson(run.out);
    EXPECT_EQ(report.member("schema")->string, "zelmorin-simulate/1");
    // The expected outputs are computed from the samples the report lists, so this test judges the
    // cascade alone; the sine has its own test above.
    const std::vector<std::int32_t> input = integers(report.member("samples")->member("input"));
    ASSERT_EQ(input.size(), 400U);
    EXPECT_EQ(integers(report.member("samples")->member("output")),
              realisedOutputs(options, input));
}

// Each arithmetic comes with options of its own. "--alu" appears only in the native case, because
// the others refuse it.
INSTANTIATE_TEST_SUITE_P(
    Arithmetics, SimulateRealises,
    ::testing::Values(RealisedCase{{"Native"}, {"--alu", "14", "--coeff", "12"}},
                      RealisedCase{{"CmsisQ15"}, {"--arithmetic", "cmsis-q15"}},
                      RealisedCase{{"CmsisFastQ31"}, {"--arithmetic", "cmsis-fast-q31"}},
                      RealisedCase{{"Df1"},
                                   {"--arithmetic", "df1", "--coeff", "12", "--data", "14", "--acc",
                                    "30", "--overflow", "wrap"}},
                      RealisedCase{{"Tdf2"}, {"--arithmetic", "tdf2", "--rounding", "nearest"}}),
    CaseName{});

// One file of samples through the built program in each format: the same words and the same
// overflows, the command and the arithmetic's words at the head.
TEST(SimulateFormats, GiveTheSameSamplesAndOverflowsInTextCsvAndJson) {
    const std::string dir = freshDirectory("simulate-formats");
    // A step to full scale and back: the ringing wraps a 12-bit word.
    std::vector<std::int32_t> step(20, 2048);
    // With the 20 samples of 2048 before them these make sample 21 the first at -2048; the text
    // check below looks for that row. Four zeros bring the total to 44.
    step.insert(step.end(), 20, -2048);
    step.insert(step.end(), 4, 0);
    std::string capture = "# a step to full scale and back\n";
    for (const std::int32_t x : step) {
        capture += std::to_string(x) + '\n';
    }
    std::ofstream(dir + "/capture.txt") << capture;
    // No format is given here, so each run below can add its own, and the run without one shows
    // that text is the default.
    const Arguments simulate = with(
        with({"simulate"}, kLowPass),
        {"--arithmetic", "df1", "--data", "12", "--overflow", "wrap", "--input", "capture.txt"});
    const CommandResult json = runZelmorin(with(simulate, {"--format", "json"}), dir);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue report = parseJson(json.out);
    EXPECT_EQ(report.member("arithmetic")->string, "df1");
    // Data words of 12 bits and a converter of 12 bits leave nothing to shift.
    EXPECT_EQ(report.member("inputShift")->number, 0);
    EXPECT_EQ(report.member("wordBits")->number, 12);
    EXPECT_EQ(report.member("overflow")->string, "wrap");
    // member() gives null for a name the report does not have: this arithmetic reports its
    // fraction length but no post-shift.
    EXPECT_NE(report.member("fractionBits"), nullptr);
    EXPECT_EQ(report.member("postShift"), nullptr);
    const std::vector<std::int32_t> input = integers(report.member("samples")->member("input"));
    const std::vector<std::int32_t> output = integers(report.member("samples")->member("output"));
    // The report lists the samples as they were read, so 2048 appears even though the largest
    // 12-bit word is 2047.
    EXPECT_EQ(input, step);
    const JsonValue* overflows = report.member("overflows");
    // Without an overflow the comparisons of the overflow tables below would have no rows to
    // compare.
    ASSERT_GT(overflows->items.size(), 0U) << "the step should wrap a 12-bit word";
    EXPECT_EQ(report.member("overflowCount")->number, static_cast<double>(overflows->items.size()));

    // CSV: the head, the samples row by row, the overflows row by row.
    const CommandResult csv = runZelmorin(with(simulate, {"--format", "csv"}), dir);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The CSV and the text expected below are built from the parsed JSON report, so the three
    // formats are tied to one run's numbers.
    std::string expected = "\n# samples\nn,input,output\n";
    for (std::size_t i = 0; i < input.size(); ++i) {
        expected += std::to_string(i + 1) + ',' + std::to_string(input[i]) + ',' +
                    std::to_string(output[i]) + '\n';
    }
    expected += "\n# overflows\nsample,section,kind\n";
    // Built alongside the CSV rows in the same loop, so that both lists hold the same overflows in
    // the same order.
    std::string text =
        "\nПереполнения: " + std::to_string(overflows->items.size()) + "\n   отсчет  звено  вид\n";
    for (const JsonValue& overflow : overflows->items) {
        const auto sample = static_cast<int>(overflow.member("sample")->number);
        const auto section = static_cast<int>(overflow.member("section")->number);
        const std::string kind = overflow.member("kind")->string;
        expected += std::to_string(sample) + ',' + std::to_string(section) + ',' + kind + '\n';
        char line[64];
        // The text report puts the kind in words: "wrapped" in the JSON becomes "перенос", and the
        // other kind "насыщение". The longest line takes fewer than 40 bytes in UTF-8, well within
        // the buffer.
        std::snprintf(line, sizeof line, "%9d%7d  %s\n", sample, section,
                      kind == "wrapped" ? "перенос" : "насыщение");
        text += line;
    }
    EXPECT_NE(csv.out.find("\ncommand,\"zelmorin simulate --kind lp"), std::string::npos);
    EXPECT_NE(csv.out.find("\narithmetic,df1\n"), std::string::npos);
    ASSERT_NE(csv.out.find(expected), std::string::npos) << csv.out;
    // The overflow table has to be the last thing in the file, with nothing after its final row.
    EXPECT_TRUE(csv.out.ends_with(expected.substr(expected.find("\n# overflows")))) << csv.out;

    // Text: the same rows in columns, then the overflows.
    const CommandResult plain = runZelmorin(simulate, dir);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("  арифметика: df1\n"), std::string::npos) << plain.out;
    char row[64];
    // Sample 21 stands at index 20. The columns are 9, 10 and 13 characters wide, and the line
    // ends on both sides require the row to be complete.
    std::snprintf(row, sizeof row, "\n       21     -2048%13d\n", output[20]);
    EXPECT_NE(plain.out.find(row), std::string::npos) << plain.out;
    EXPECT_TRUE(plain.out.ends_with(text)) << plain.out;

    // And into a file: what standard output had, nothing on it.
    const CommandResult filed =
        runZelmorin(with(simulate, {"--format", "json", "--output", "out.json"}), dir);
    ASSERT_EQ(filed.exitCode, 0) << filed.err;
    EXPECT_EQ(filed.out, "");
    // The two commands differ by the "--output" option, so that line is removed from both reports
    // before they are compared.
    EXPECT_EQ(withoutCommand(readFile(dir + "/out.json")), withoutCommand(json.out));
}

// An amplitude of 10 is far below full scale, so no word overflows. The report has to say so in a
// closing line and in the count at its head, instead of leaving the table out without a word.
TEST(SimulateFormats, SayWhenNothingOverflowed) {
    const CommandResult run =
        runZelmorin(with(with({"simulate"}, kLowPass), {"--signal", "sine:100,10,5"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with("\nПереполнений нет\n")) << run.out;
    EXPECT_NE(run.out.find("  переполнений: 0\n"), std::string::npos);
}

}  // namespace
}  // namespace zel
