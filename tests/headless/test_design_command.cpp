/*
 * Runs the zelmorin binary with argument lists built from one valid low-pass design and checks
 * what a caller sees: exit code, standard output, standard error and the files left in the working
 * directory. The base lists are constants, and the helpers that change an option work on copies,
 * so a test does not alter another's arguments. Refused options are expected to end with 2, a
 * missing directory with 3, a target that may not be written with 5 and a failed write with 101.
 * The output tests use fresh directories, links, pipes, device nodes and mounted file systems, and
 * compare exact directory listings to show that a failed run leaves nothing new.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"
#include "tests/support/full_disk.h"
#include "tests/support/pipe_reader.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// The command word comes first, then options and values in strict pairs, 15 words in all. The
// helpers below rely on this pairing: they take the word after an option as its value. Half the
// sampling rate is 4000 Hz, the limit that the edge and sweep refusals quote.
const Arguments kLowPass{"design", "--kind",        "lp",     "--approx", "chebyshev",
                         "--fs",   "8000",          "--pass", "1000",     "--stop",
                         "1500",   "--attenuation", "40",     "--ripple", "0.5"};

// The arguments with one option's value replaced, or the option added at the end.
Arguments with(Arguments arguments, const std::string& option, const std::string& value) {
    // The bound i + 1 < size keeps arguments[i + 1] inside the list and also holds for an empty
    // list, where size() - 1 would wrap. With --fs and 0 the match is at index 5, so index 6
    // changes from 8000 to 0 and the length stays 15.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == option) {
            arguments[i + 1] = value;
            return arguments;
        }
    }
    // No match: the pair goes to the end, so --adc with 0 makes a list of 17 words. An option
    // already present is never doubled by this helper, which is why the test of a repeated option
    // appends its words itself.
    arguments.push_back(option);
    arguments.push_back(value);
    return arguments;
}

// Removes the first occurrence of the option together with its value, so the words left are still
// in pairs: without --fs the low-pass list has 13 words. A list that lacks the option comes back
// unchanged. Leaving the loop after the erase matters, because the indices behind it have moved by
// two.
Arguments without(Arguments arguments, const std::string& option) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == option) {
            arguments.erase(arguments.begin() + static_cast<long>(i),
                            arguments.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    return arguments;
}

// One command line that must be refused. The mentions are looked for one by one, so their order in
// the message is not checked, and a mention may be a fragment such as a limit or a part of a
// sentence.
struct Refusal {
    std::string name;
    Arguments arguments;
    std::vector<std::string> mentions;  // the option and the allowed range
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it a failing parameter would appear as a dump of the object's bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) {
    *os << refusal.name;
}

class RefusedOptionTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedOptionTest, OneLineOnStandardErrorNamingTheOptionAndExitCodeTwo) {
    const Refusal& refusal = GetParam();
    const CommandResult result = runZelmorin(refusal.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // This has to stop the test before the next check. For an empty string find returns npos, and
    // size() - 1 wraps to the same value, so the comparison would pass without any message at all.
    // With text present it holds just when the first newline is also the last character, which
    // means exactly one line.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    // Searching backwards from position 0 can match only at the beginning, so this is a prefix
    // test that does not scan the rest of the message.
    EXPECT_EQ(result.err.rfind("zelmorin design: ", 0), 0U) << result.err;
    for (const std::string& mention : refusal.mentions) {
        EXPECT_NE(result.err.find(mention), std::string::npos) << mention << " in " << result.err;
    }
}

// Built from the constant above, which is initialised first because both stand in one source file
// in this order. The stop edges 800 and 1800 enclose the pass edges 1000 and 1500, the order a
// band-pass needs; a band-stop would need it reversed.
const Arguments kBandPass =
    with(with(with(kLowPass, "--kind", "bp"), "--pass", "1000,1500"), "--stop", "800,1800");

// Each case starts from a valid list and changes just enough to reach one refusal. Limits that
// depend on other options show in the numbers: an 8-bit converter allows an amplitude of 2^7 =
// 128, the default 12 bits allow 2^11 = 2048. The sweep 1:4000:2 has 3999 / 2 + 1 = 2000 points,
// above the 1000 allowed. A stop edge of exactly 4000 Hz is refused, though a sweep may end there.
// Control characters come back as question marks, one for each, while the printable rest of the
// sequence stays.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOptionTest,
    ::testing::Values(
        Refusal{"UnknownOption", with(kLowPass, "--colour", "red"), {"--colour", "--help"}},
        Refusal{"MarginIsExplores", with(kLowPass, "--margin", "1"), {"--margin", "неизвестный"}},
        Refusal{"MissingValue", {"design", "--kind"}, {"--kind", "нет значения"}},
        Refusal{"MissingRequiredOption", without(kLowPass, "--fs"), {"--fs", "не задан"}},
        Refusal{"UnknownKind", with(kLowPass, "--kind", "notch"), {"--kind", "lp, hp, bp, bs"}},
        Refusal{"UnknownApproximation",
                with(kLowPass, "--approx", "bessel"),
                {"--approx", "butterworth, chebyshev, zolotarev"}},
        Refusal{"UnknownFormat", with(kLowPass, "--format", "xml"), {"--format", "text, json"}},
        Refusal{"NotANumber", with(kLowPass, "--fs", "8kHz"), {"--fs", "не число"}},
        Refusal{"ControlCharactersAreNotEchoed",
                with(kLowPass, "--fs", "\x1b[2J"),
                {"--fs", "«?[2J» не число"}},
        Refusal{"ControlCharactersOfAnUnknownOptionAreNotEchoed",
                with(kLowPass, "--\x1b]0;x\x07", "1"),
                {"--?]0;x?: неизвестный"}},
        Refusal{"LongerThanAField", with(kLowPass, "--fs", "8000.000001"), {"--fs", "10"}},
        Refusal{"TwoEdgesForLowPass", with(kLowPass, "--pass", "900,1000"), {"--pass", "одна"}},
        Refusal{"OneEdgeForBandPass", with(kBandPass, "--stop", "800"), {"--stop", "две"}},
        Refusal{"SampleRateZero", with(kLowPass, "--fs", "0"), {"--fs", "больше 0"}},
        Refusal{"EdgeAboveHalfTheRate",
                with(kLowPass, "--stop", "4000"),
                {"--pass, --stop", "4000 Гц"}},
        Refusal{"EdgesOutOfOrder",
                with(kLowPass, "--stop", "900"),
                {"--pass, --stop", "--pass < --stop"}},
        Refusal{"BandEdgesOutOfOrder",
                with(kBandPass, "--stop", "1100,1800"),
                {"--pass, --stop", "нижняя --stop < нижняя --pass"}},
        Refusal{"RippleAboveAttenuation",
                with(kLowPass, "--ripple", "50"),
                {"--attenuation, --ripple", "> 0"}},
        Refusal{"OrderTooLarge",
                with(with(kLowPass, "--approx", "butterworth"), "--stop", "1010"),
                {"--attenuation", "больше допустимого 30"}},
        Refusal{"AdcBitsZero", with(kLowPass, "--adc", "0"), {"--adc", "от 1 до 16"}},
        Refusal{"UnknownArithmetic",
                with(kLowPass, "--arithmetic", "q7"),
                {"--arithmetic", "native, cmsis-q15, cmsis-fast-q15", "df1, tdf2"}},
        Refusal{"AluOfATarget",
                with(with(kLowPass, "--arithmetic", "cmsis-q15"), "--alu", "16"),
                {"--alu", "только у арифметики native", "cmsis-q15"}},
        Refusal{"CoefficientWordOfCmsis",
                with(with(kLowPass, "--arithmetic", "cmsis-q31"), "--coeff", "16"),
                {"--coeff", "CMSIS-DSP", "cmsis-q31"}},
        Refusal{"QuantiseOfATarget",
                with(with(kLowPass, "--arithmetic", "df1"), "--quantise", "nearest"),
                {"--quantise", "только для native"}},
        Refusal{"DataWordOfNative", with(kLowPass, "--data", "24"), {"--data", "df1 и tdf2"}},
        Refusal{"OverflowRuleOfCmsis",
                with(with(kLowPass, "--arithmetic", "cmsis-q15"), "--overflow", "wrap"),
                {"--overflow", "df1 и tdf2"}},
        Refusal{"UnknownNarrowing",
                with(with(kLowPass, "--arithmetic", "df1"), "--rounding", "even"),
                {"--rounding", "floor, nearest"}},
        Refusal{"AccumulatorBeyondSixtyFourBits",
                with(with(kLowPass, "--arithmetic", "tdf2"), "--acc", "65"),
                {"--acc", "от 2 до 64"}},
        Refusal{"GeneralCoefficientWordBeyondThirtyTwoBits",
                with(with(kLowPass, "--arithmetic", "df1"), "--coeff", "33"),
                {"--coeff", "от 2 до 32"}},
        Refusal{"DataWordNarrowerThanTheConverter",
                with(with(kLowPass, "--arithmetic", "df1"), "--data", "10"),
                {"--arithmetic df1", "в слове данных (10) меньше разрядов, чем в слове АЦП (12)"}},
        Refusal{"AdcBitsSeventeen", with(kLowPass, "--adc", "17"), {"--adc", "от 1 до 16"}},
        Refusal{"AluBitsThirtyThree", with(kLowPass, "--alu", "33"), {"--alu", "от 1 до 32"}},
        Refusal{"CoeffBitsThree", with(kLowPass, "--coeff", "3"), {"--coeff", "от 4 до 16"}},
        Refusal{"CoeffBitsSeventeen", with(kLowPass, "--coeff", "17"), {"--coeff", "от 4 до 16"}},
        Refusal{"WordLengthNotAnInteger",
                with(kLowPass, "--adc", "12.5"),
                {"--adc", "не целое число от 1 до 16"}},
        // A whole number beyond 16 bits says its range and value, as a report's field does.
        Refusal{"AluBitsBeyondSixteenBits",
                with(kLowPass, "--alu", "65537"),
                {"--alu: разрядность АЛУ от 1 до 32, задано 65537"}},
        Refusal{"CoeffBitsNotAnInteger",
                with(kLowPass, "--coeff", "x"),
                {"--coeff", "не целое число от 4 до 16"}},
        Refusal{"EmptyOutputName", with(kLowPass, "--output", ""), {"--output", "пустое имя"}},
        Refusal{"EmptyGraphName", with(kLowPass, "--graph", ""), {"--graph", "пустое имя"}},
        Refusal{"AmplitudeZero", with(kLowPass, "--amplitude", "0"), {"--amplitude", "2048"}},
        Refusal{"AmplitudeAboveTheSamples",
                with(kLowPass, "--amplitude", "32768"),
                {"--amplitude", "не более 2048"}},
        Refusal{"AmplitudeAboveTheConverter",
                with(with(kLowPass, "--adc", "8"), "--amplitude", "1000"),
                {"--amplitude", "не более 128 при разрядности АЦП 8, задано 1000"}},
        Refusal{"SweepWithoutStep", with(kLowPass, "--sweep", "100:4000"), {"--sweep", "ШАГ"}},
        Refusal{"SweepStepZero", with(kLowPass, "--sweep", "100:4000:0"), {"--sweep", "1000"}},
        Refusal{"SweepOfMoreThanAThousandPoints",
                with(kLowPass, "--sweep", "1:4000:2"),
                {"--sweep", "1000"}},
        Refusal{"SweepEndBelowItsStart",
                with(kLowPass, "--sweep", "3000:100:50"),
                {"--sweep", "нужно 0 <= НАЧАЛО <= КОНЕЦ <= 4000 Гц", "задано 3000:100"}},
        // Below 2 Hz no whole hertz lies under half the rate: the default sweep has no start.
        Refusal{"DefaultSweepAboveHalfATinyRate",
                with(with(with(kLowPass, "--fs", "1.5"), "--pass", "0.2"), "--stop", "0.3"),
                {"--fs (развертка по умолчанию; задайте --sweep): нужно 0 <= НАЧАЛО"}},
        Refusal{"SweepStartBelowZero",
                with(kLowPass, "--sweep", "-6000:0:1000"),
                {"--sweep", "нужно 0 <= НАЧАЛО <= КОНЕЦ <= 4000 Гц", "задано -6000:0"}},
        Refusal{"SweepAboveHalfTheSamplingRate",
                with(kLowPass, "--sweep", "5000:6000:100"),
                {"--sweep", "<= 4000 Гц (половина частоты дискретизации), задано 5000:6000"}},
        Refusal{"SweepEndingJustAboveHalfTheSamplingRate",
                with(kLowPass, "--sweep", "100:4000.5:100"),
                {"--sweep", "<= 4000 Гц"}},
        Refusal{"SweepTooHighForTheSamplingRate",
                with(with(with(with(kLowPass, "--fs", "1e-300"), "--pass", "1e-302"), "--stop",
                          "2e-302"),
                     "--sweep", "1e37:2e37:1e37"),
                {"--sweep", "частоты дискретизации"}}),
    CaseName());

// The second --fs is appended by hand and is itself a valid rate, so the repetition is the sole
// reason for the refusal; a program that took the first or the last value would end with 0 here.
TEST(DesignCommandTest, AnOptionGivenTwiceIsRefused) {
    Arguments twice = kLowPass;
    twice.push_back("--fs");
    twice.push_back("9000");
    const CommandResult result = runZelmorin(twice);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--fs: задан дважды"), std::string::npos) << result.err;
}

TEST(DesignCommandTest, HelpListsEveryOptionAndTheProgramsHelpMentionsTheCommand) {
    const CommandResult help = runZelmorin({"design", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--kind", "--approx", "--fs", "--pass", "--stop", "--attenuation", "--ripple", "--adc",
          "--alu", "--coeff", "--amplitude", "--sweep", "--format", "--output", "--graph"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const CommandResult shortHelp = runZelmorin({"design", "-h"});
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    const CommandResult programHelp = runZelmorin({"--help"});
    EXPECT_EQ(programHelp.exitCode, 0);
    EXPECT_NE(programHelp.out.find("zelmorin design"), std::string::npos) << programHelp.out;
}

// The words of the example in the help, from "zelmorin design" to the end of its lines.
Arguments helpExample(const std::string& help) {
    // The two leading blanks pick the indented example rather than a mention of the command in
    // running text. A help without such a line makes find return npos and substr throw
    // out_of_range, which fails the calling test.
    const std::size_t start = help.find("  zelmorin design ");
    // The search begins at the example, so an earlier occurrence of this heading cannot end it too
    // soon. The text between the two positions may span several lines.
    const std::size_t end = help.find("\nКоды завершения", start);
    Arguments words;
    std::istringstream example(help.substr(start, end - start));
    for (std::string word; example >> word;) {
        // A lone backslash continues a shell line and is no argument. The words are split at white
        // space alone, with no shell quoting, so an example with quoted arguments would reach the
        // program with its quotes still on.
        if (word != "\\") {
            words.push_back(word);
        }
    }
    // Drops the program's own name, because runZelmorin takes just the arguments after it. There
    // must be at least one word, which the text found at the start position supplies.
    return Arguments(words.begin() + 1, words.end());
}

TEST(DesignCommandTest, TheExampleOfTheHelpRunsAsShown) {
    const CommandResult help = runZelmorin({"design", "--help"});
    const Arguments example = helpExample(help.out);
    // Guards the index in the next check, and shows the help text if the extraction went wrong.
    ASSERT_GE(example.size(), 2u) << help.out;
    EXPECT_EQ(example[0], "design");
    const std::string dir = freshDirectory("example");
    const CommandResult result = runZelmorin(example, dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The exact listing shows that the example wrote the one file it names and nothing beside it.
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"filter.json"}));
    EXPECT_NE(readFile(dir + "/filter.json").find("\"schema\": \"zelmorin-design/"),
              std::string::npos);
}

TEST(DesignCommandTest, TheReportGoesToTheOutputFileAndTheSettingsFileIsNeverTouched) {
    const std::string dir = freshDirectory("output");
    const CommandResult onScreen = runZelmorin(kLowPass, dir);
    // Both runs must have succeeded before the reports are compared: an empty report has no
    // newline, and substr would then throw instead of giving a readable failure.
    ASSERT_EQ(onScreen.exitCode, 0) << onScreen.err;
    const CommandResult toFile = runZelmorin(with(kLowPass, "--output", "report.txt"), dir);
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    const std::string written = readFile(dir + "/report.txt");
    // The report repeats the command, which differs by the --output option.
    EXPECT_EQ(written.substr(written.find('\n')), onScreen.out.substr(onScreen.out.find('\n')));
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"report.txt"}));
}

TEST(DesignCommandTest, AnExistingSettingsFileIsNeitherReadNorChanged) {
    const std::string dir = freshDirectory("settings");
    const std::string settings(72, '\x7f');  // nonsense a load would refuse or use
    {
        // The inner block closes the stream, so all 72 bytes are in the file before the program
        // starts. They are compared as a whole afterwards, which catches a rewritten file as well
        // as a removed one.
        std::ofstream out(dir + "/daduv1.ini", std::ios::binary);
        out << settings;
    }
    const CommandResult result = runZelmorin(kLowPass, dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir + "/daduv1.ini"), settings);
}

// A file name, relative to the directory the program runs in, that cannot be written, and the exit
// code expected for it. Shared by the tests of the report and of the graph.
struct UnwritableOutput {
    std::string target;
    int code;
};

// A missing directory is path not found (3), apart from the 2 of a refused option.
TEST(DesignCommandTest, AnUnwritableOutputIsARunTimeErrorAndLeavesNothingBehind) {
    const std::string dir = freshDirectory("unwritable");
    std::filesystem::create_directory(dir + "/adir");
    std::filesystem::create_directory(dir + "/locked");
    // Read and execute without write: the directory can be entered and listed, which the check at
    // the end needs, but no file can be created in it.
    std::filesystem::permissions(
        dir + "/locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::vector<UnwritableOutput> targets{{"missing/report.txt", 3}, {"adir", 5}};
    if (::geteuid() != 0) {
        targets.push_back({"locked/report.txt", 5});  // root writes into it anyway
    }
    for (const auto& [target, code] : targets) {
        const CommandResult result = runZelmorin(with(kLowPass, "--output", target), dir);
        EXPECT_EQ(result.exitCode, code) << target;
        EXPECT_NE(result.err.find("Ошибка выполнения"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(target), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The listings are taken while the directory is still locked. They must show just what the
    // test made itself, so a partial report beside any of the targets would fail here.
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"adir", "locked"}));
    EXPECT_TRUE(directoryEntries(dir + "/adir").empty());
    EXPECT_TRUE(directoryEntries(dir + "/locked").empty());
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::owner_all);
}

// The escape character becomes a question mark and the printable [2J after it stays, so the name
// remains recognisable but cannot drive a terminal. The missing directory makes the run fail,
// which puts the name into an error message.
TEST(DesignCommandTest, AFileNameIsReportedWithoutItsControlCharacters) {
    const CommandResult result =
        runZelmorin(with(kLowPass, "--output", "missing\x1b[2J/report.txt"));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("(файл missing?[2J/report.txt)"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

const std::string kOldReport = "the report of an earlier run\n";

// Replaces whatever the file held. The stream closes on return, so a program started next finds
// the complete contents.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// All outputs or none: a graph that cannot be written costs the report too, on standard
// output or in a file, and an earlier report stays as it was.
TEST(DesignCommandTest, AnOutputThatCannotBeWrittenLeavesEveryOutputAsItWas) {
    for (const UnwritableOutput& graph :
         {UnwritableOutput{"missing/g.png", 3}, UnwritableOutput{"adir", 5}}) {
        const std::string dir = freshDirectory("all-or-none");
        std::filesystem::create_directory(dir + "/adir");
        writeFile(dir + "/old.txt", kOldReport);
        // One name is new and one exists: the first must not appear after the failure, the second
        // must keep its old text. The run after this loop covers the third way, a report meant for
        // standard output.
        for (const std::string& report : {std::string("report.txt"), std::string("old.txt")}) {
            const CommandResult result =
                runZelmorin(with(with(kLowPass, "--output", report), "--graph", graph.target), dir);
            EXPECT_EQ(result.exitCode, graph.code) << graph.target << result.err;
        }
        const CommandResult onScreen = runZelmorin(with(kLowPass, "--graph", graph.target), dir);
        EXPECT_EQ(onScreen.exitCode, graph.code) << graph.target;
        EXPECT_EQ(onScreen.out, "") << graph.target;
        EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"adir", "old.txt"}));
        EXPECT_EQ(readFile(dir + "/old.txt"), kOldReport);
    }
}

// Two names that lead to one file, for the report and for the graph.
struct SameFile {
    std::string name;
    std::string output;  // empty: standard output
    std::string graph;
};

void PrintTo(const SameFile& same, std::ostream* os) {
    *os << same.name;
}

class SameFileTest : public ::testing::TestWithParam<SameFile> {};

// Two outputs into one file would leave only the picture: refused, nothing written.
TEST_P(SameFileTest, TwoOutputsIntoOneFileAreRefused) {
    const SameFile& same = GetParam();
    const std::string dir = freshDirectory("same-file");
    // The kernel resolves sub/../x.txt through sub, so that directory has to exist for this
    // spelling to mean x.txt. The link's target does not exist yet, so sameness must be recognised
    // before either file has been created.
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::create_symlink("x.txt", dir + "/link");
    Arguments arguments = with(kLowPass, "--graph", same.graph);
    // The option is left out for standard output; passing it with an empty value would be refused
    // for its empty name, and the case would then end with 2 for the wrong reason.
    if (!same.output.empty()) {
        arguments = with(arguments, "--output", same.output);
    }
    const CommandResult result = runZelmorin(arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("zelmorin design: ", 0), 0U) << result.err;
    EXPECT_NE(result.err.find("--graph"), std::string::npos) << result.err;
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"link", "sub"}));
}

// Comparing the names as text would catch just the first case. The others need the path resolved,
// the link followed, or the open standard output compared with the file behind the graph's name.
INSTANTIATE_TEST_SUITE_P(Names, SameFileTest,
                         ::testing::Values(SameFile{"OneName", "x.txt", "x.txt"},
                                           SameFile{"TwoSpellings", "x.txt", "sub/../x.txt"},
                                           SameFile{"ALinkAndItsTarget", "link", "x.txt"},
                                           SameFile{"StandardOutputThroughItsKernelName", "",
                                                    "/dev/stdout"},
                                           // The test runner puts standard output into this file.
                                           SameFile{"StandardOutputByItsFileName", "", ".stdout"}),
                         CaseName());

// What the report written to standard output looks like, for comparing reports written
// elsewhere (the command line repeated in its first line differs).
std::string reportBody(const std::string& report) {
    // The newline stays in the result, which does no harm as both sides of a comparison are cut
    // alike. A report without a newline, such as an empty one, makes substr throw and so fails the
    // test.
    return report.substr(report.find('\n'));
}

// A link stays a link, a pipe and a device are written, not replaced; a full device is a
// write error.
TEST(DesignCommandTest, TheReportFollowsLinksAndIsWrittenIntoPipesAndDevices) {
    const std::string dir = freshDirectory("not-regular");
    const std::string expected = reportBody(runZelmorin(kLowPass).out);
    std::filesystem::create_directory(dir + "/store");
    writeFile(dir + "/store/kept.txt", kOldReport);
    // A relative link target counts from the link's own directory, so both links lead into store.
    // One target exists and must be overwritten, the other does not and must be created through
    // the link.
    std::filesystem::create_symlink("store/kept.txt", dir + "/link");
    std::filesystem::create_symlink("store/new.txt", dir + "/dangling");
    for (const std::string& link : {std::string("link"), std::string("dangling")}) {
        const CommandResult result = runZelmorin(with(kLowPass, "--output", link), dir);
        EXPECT_EQ(result.exitCode, 0) << link << result.err;
        // is_symlink looks at the entry itself while the read below follows it. Together they tell
        // writing through the link from replacing it with a regular file, which would hold the
        // same text.
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + link)) << link;
        EXPECT_EQ(reportBody(readFile(dir + "/" + link)), expected) << link;
    }

    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // The reader has to be there before the program starts, because opening a pipe for writing
    // waits for a reader or fails without one.
    const PipeReader reader(dir + "/pipe");
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(runZelmorin(with(kLowPass, "--output", "pipe"), dir).exitCode, 0);
    EXPECT_EQ(reportBody(reader.arrived()), expected);
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe"));

    const CommandResult onStdout = runZelmorin(with(kLowPass, "--output", "/dev/stdout"), dir);
    EXPECT_EQ(onStdout.exitCode, 0) << onStdout.err;
    EXPECT_EQ(reportBody(onStdout.out), expected);

    // Device nodes of the test's own (only root may make them), never the machine's /dev.
    if (::mknod((dir + "/full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0 &&
        ::mknod((dir + "/null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        // On Linux the character devices 1:7 and 1:3 are full and null: the first answers every
        // write with no space left, the second accepts everything. Where the nodes cannot be made,
        // this block is passed over and the checks after it still run.
        const CommandResult full = runZelmorin(with(kLowPass, "--output", "full"), dir);
        EXPECT_EQ(full.exitCode, 101) << full.err;
        EXPECT_NE(full.err.find("Ошибка выполнения 101"), std::string::npos) << full.err;
        EXPECT_EQ(runZelmorin(with(kLowPass, "--output", "null"), dir).exitCode, 0);
        for (const char* node : {"full", "null"}) {
            EXPECT_TRUE(std::filesystem::is_character_file(dir + "/" + node)) << node;
        }
    }
    EXPECT_EQ(readFile(dir + "/store/kept.txt").find("the report of"), std::string::npos);
    // A temporary file would lie beside the link's target, in store, rather than beside the link,
    // so that is the directory to search for leftovers.
    for (const std::string& entry : directoryEntries(dir + "/store")) {
        EXPECT_EQ(entry.find(".tmp-"), std::string::npos) << entry;
    }
}

// A file system mounted read-only takes neither output, and the report is not printed either.
TEST(DesignCommandTest, AReadOnlyFileSystemGetsNoOutputAtAll) {
    const std::string dir = freshDirectory("read-only");
    // The program runs here, on a writable file system, so the relative report.txt could well be
    // created. Its absence shows that the graph's failure held the report back too.
    const std::string elsewhere = freshDirectory("read-only-runner");
    const auto observed = observeOnFullDisk(
        dir, [] {},
        [&] {
            // A remount changes the flags of the mounted file system in place, so source and type
            // are not needed. If it fails, the text returned differs from the expected one and
            // shows up in the comparison, instead of the test passing on a writable disk.
            if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                return std::string("not remounted");
            }
            const CommandResult result = runZelmorin(
                with(with(kLowPass, "--output", "report.txt"), "--graph", dir + "/g.png"),
                elsewhere);
            // The callback hands back one string, so all findings are packed into it: the exit
            // code, standard output between the bars, then the directory's entries.
            std::string seen = std::to_string(result.exitCode) + " |" + result.out + "|";
            for (const std::string& entry : directoryEntries(dir)) {
                seen += " " + entry;
            }
            return seen + (directoryEntries(elsewhere).empty() ? "" : " (a report elsewhere)");
        });
    if (!observed) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    // Exit code 5, nothing between the bars, and filler as the one entry; a report written to the
    // other directory would have added its remark at the end.
    EXPECT_EQ(*observed, "5 || filler");
}

// A full disk is a write error: the earlier report stays whole and no temporary file is left.
TEST(DesignCommandTest, AFullDiskIsAWriteErrorAndKeepsTheEarlierReport) {
    const std::string dir = freshDirectory("full-disk");
    const std::string elsewhere = freshDirectory("full-disk-runner");
    const auto observed = observeOnFullDisk(
        dir, [&] { writeFile(dir + "/report.txt", kOldReport); },
        [&] {
            // The report's path is absolute because the program works in the other directory,
            // while the file to be replaced lies on the full disk.
            const CommandResult result =
                runZelmorin(with(kLowPass, "--output", dir + "/report.txt"), elsewhere);
            std::string seen =
                std::to_string(result.exitCode) + " | " + readFile(dir + "/report.txt") + " |";
            for (const std::string& entry : directoryEntries(dir)) {
                seen += " " + entry;
            }
            return seen;
        });
    if (!observed) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    // The old report ends with a newline, so the expected text breaks before the second bar. A
    // truncated report would change the middle part, and a leftover temporary file would add a
    // name to the two at the end.
    EXPECT_EQ(*observed, "101 | " + kOldReport + " | filler report.txt");
}

TEST(DesignCommandTest, AReportThatCannotReachStandardOutputIsAWriteError) {
    std::string command = ZEL_BINARY;
    // The words are joined with blanks and not quoted, which works because none of them holds a
    // blank or a character special to the shell.
    for (std::size_t i = 0; i < kLowPass.size(); ++i) {
        command += " " + kLowPass[i];
    }
    // The shell is used to connect standard output to the full device, where writes fail for lack
    // of space. Buffered output may meet that error as late as the final flush, so the program has
    // to check it before choosing its exit code.
    const int status = std::system((command + " >/dev/full 2>/dev/null").c_str());
    // The exit status has a meaning only after a normal exit; a process ended by a signal must
    // stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
}

}  // namespace
}  // namespace zel
