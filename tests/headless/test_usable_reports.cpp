// Every report a command writes can be used: no NaN or infinity in the text report, the reason
// of an instability said as it is.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The lines of `text` that hold `word`.
std::vector<std::string> linesWith(const std::string& text, const std::string& word) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(word) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The first line after the one that starts with `head`.
std::string lineAfter(const std::string& text, const std::string& head) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0) {
            std::getline(in, line);
            return line;
        }
    }
    return {};
}

struct StabilityCase : NamedCase {
    std::string rows;
    Arguments extra;
    std::vector<std::string> verdicts;    // the text report's lines of unstable sections
    std::vector<std::string> jsonValues;  // "unstable" per section, as JSON text
    bool hint;                            // the note that the rows may not be sections
};

class InstabilityOriginTest : public ::testing::TestWithParam<StabilityCase> {};

TEST_P(InstabilityOriginTest, EveryReportSaysWhetherTheSectionWasUnstableBeforeQuantisation) {
    const StabilityCase& c = GetParam();
    const std::string dir = freshDirectory(std::string("instability_") + c.name);
    writeText(dir + "/rows.txt", c.rows);
    Arguments arguments{"analyse", "--sos", "rows.txt", "--fs",         "8000",
                        "--kind",  "lp",    "--sweep",  "100:3900:1000"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());

    const CommandResult text = runZelmorin(arguments, dir);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(linesWith(text.out, "неустойчив"), c.verdicts) << text.out;
    const std::string hint = "строки — это sos (b0 b1 b2 a0 a1 a2), например output='sos' в scipy";
    EXPECT_EQ(text.out.find("\n" + hint + "\n") != std::string::npos, c.hint) << text.out;
    EXPECT_EQ(text.err.find(hint) != std::string::npos, c.hint) << text.err;

    Arguments json = arguments;
    json.insert(json.end(), {"--format", "json"});
    const CommandResult report = runZelmorin(json, dir);
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const nlohmann::json parsed = nlohmann::json::parse(report.out);
    EXPECT_EQ(parsed.at("schema"), "zelmorin-design/7");
    const nlohmann::json& sections = parsed.at("sections");
    ASSERT_EQ(sections.size(), c.jsonValues.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        EXPECT_EQ(sections[k].at("unstable").dump(), c.jsonValues[k]) << k;
    }
    // The report reads back as a cascade file: the newest schema is one analyse knows.
    std::ofstream(dir + "/report.json") << report.out;
    const CommandResult again =
        runZelmorin({"analyse", "--sos", "report.json", "--format", "json"}, dir);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out).at("sections"), sections);
}

INSTANTIATE_TEST_SUITE_P(
    Cascades, InstabilityOriginTest,
    ::testing::Values(
        // A pole at 1.1: no word length makes it stable; the rows may be scipy's `ba`.
        StabilityCase{{"PoleOutsideAsGiven"},
                      "1 0 0 1 -1.1 0\n",
                      {},
                      {"Звено 1: неустойчиво уже до квантования (полюс на единичной окружности "
                       "или вне ее)"},
                      {"\"before\""},
                      true},
        // The hint is for the first section only: a later one is no sign of `ba` rows.
        StabilityCase{{"SecondSectionAsGiven"},
                      "1 0 0 1 -0.5 0\n1 0 0 1 -1.1 0\n1 0 0 1 -1.2 0\n",
                      {},
                      {"Звенья 2, 3: неустойчивы уже до квантования (полюса на единичной "
                       "окружности или вне ее)"},
                      {"false", "\"before\"", "\"before\""},
                      false},
        // B1 = 1.95, B2 = 0.99 become 1.9375 and 0.9375 with 8-bit coefficients: a pole at -1.
        StabilityCase{{"PoleMovedOntoTheCircle"},
                      "1 0 0 1 -0.5 0\n1 0 0 1 1.95 0.99\n1 0 0 1 -1.1 0\n",
                      {"--coeff", "8"},
                      {"Звено 3: неустойчиво уже до квантования (полюс на единичной окружности "
                       "или вне ее)",
                       "Звено 2: неустойчиво после квантования (полюс на единичной окружности "
                       "или вне ее)"},
                      {"false", "\"after\"", "\"before\""},
                      false}),
    CaseName());

struct TextCase : NamedCase {
    Arguments arguments;
    std::string rows;         // the cascade file of analyse, none for a design
    std::string head;         // the table head above the row looked at
    std::size_t first, size;  // the column looked at
    std::string shown;
};

class TextReportNumbersTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextReportNumbersTest, NoColumnHoldsANanOrAnInfinityOrOverflowsItsWidth) {
    const TextCase& c = GetParam();
    const std::string dir = freshDirectory(std::string("text_numbers_") + c.name);
    if (!c.rows.empty()) {
        writeText(dir + "/rows.txt", c.rows);
    }
    const CommandResult result = runZelmorin(c.arguments, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* word : {"NAN", "INF", "nan", "inf"}) {
        EXPECT_EQ(result.out.find(word), std::string::npos) << word << " in\n" << result.out;
    }
    const std::string row = lineAfter(result.out, c.head);
    ASSERT_GE(row.size(), c.first + c.size) << row;
    EXPECT_EQ(row.substr(c.first, c.size), c.shown) << row;
}

INSTANTIATE_TEST_SUITE_P(Reports, TextReportNumbersTest,
                         ::testing::Values(
                             // Amplitude 4: every output rounds to 0, the reference amplitude too.
                             TextCase{{"RelativeToAZeroReference"},
                                      {"design", "--kind", "lp", "--approx", "chebyshev", "--fs",
                                       "8000", "--pass", "1000", "--stop", "1500", "--attenuation",
                                       "40", "--ripple", "0.5", "--amplitude", "4"},
                                      "",
                                      "     Частота",
                                      27,
                                      12,
                                      "         ---"},
                             // A pole at 1.1 grows by 10^248 over the run.
                             TextCase{{"GainOfARunawaySection"},
                                      {"analyse", "--sos", "rows.txt", "--fs", "8000", "--kind",
                                       "lp", "--sweep", "100:3900:1000"},
                                      "1 0 0 1 -1.1 0\n",
                                      "Звено  К.нормировки",
                                      20,
                                      12,
                                      " 1.023E+0249"},
                             // Rows scaled by 10^300: the fixed form had 300 digits.
                             TextCase{{"RawCoefficientOfAScaledRow"},
                                      {"analyse", "--sos", "rows.txt", "--fs", "8000", "--kind",
                                       "lp", "--sweep", "100:3900:1000"},
                                      "1e300 0 0 1e300 0.5e300 0\n",
                                      "Звенья фильтра (A2 A1 A0 / B2 B1 B0)",
                                      28,
                                      10,
                                      " 1.0E+0300"},
                             // b1 = -b0: an exact zero at 0 Hz, whose dB is no number.
                             TextCase{{"IdealDbOfAnExactZero"},
                                      {"analyse", "--sos", "rows.txt", "--fs", "8000", "--kind",
                                       "hp", "--sweep", "0:3000:1000"},
                                      "1 -1 0 1 0.5 0\n",
                                      "     Частота",
                                      57,
                                      12,
                                      "         ---"}),
                         CaseName());

struct KindCase : NamedCase {
    std::string rows;
    Arguments kind;
    std::string refusal;  // after "zelmorin analyse: --kind: "; empty: analysed
};

class WrongKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(WrongKindTest, ACascadeThatBlocksTheKindsTestSignalIsRefusedBeforeTheAnalysis) {
    const KindCase& c = GetParam();
    const std::string dir = freshDirectory(std::string("wrong_kind_") + c.name);
    writeText(dir + "/rows.txt", c.rows);
    Arguments arguments{"analyse", "--sos", "rows.txt", "--fs", "8000", "--sweep", "100:3900:1000"};
    arguments.insert(arguments.end(), c.kind.begin(), c.kind.end());
    const CommandResult result = runZelmorin(arguments, dir);
    if (c.refusal.empty()) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return;
    }
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zelmorin analyse: --kind: " + c.refusal + "\n");
}

const std::string kLowPass = "1 2 1 1 -0.5 0.1\n";   // a double zero at fs/2
const std::string kHighPass = "1 -2 1 1 0.5 0.1\n";  // a double zero at 0 Hz
const std::string kBandPass = "1 0 -1 1 0 0.5\n";    // zeros at 0 Hz and fs/2, a peak at fs/4
const std::string kBandStop = "1 0 1 1 0 0.5\n";     // a zero at fs/4

INSTANTIATE_TEST_SUITE_P(
    Cascades, WrongKindTest,
    ::testing::Values(
        // The first-order low-pass: a zero at fs/2 met by the high-pass test signal.
        KindCase{{"FirstOrderLowPassAsHighPass"},
                 "0.10583178270745373 0.10583178270745373 0 1 -0.7883364345850925 0\n",
                 {"--kind", "hp"},
                 "каскад почти не пропускает частоту теста ФВЧ (fs/2): это не ФНЧ?"},
        KindCase{{"LowPassAsHighPass"},
                 kLowPass,
                 {"--kind", "hp"},
                 "каскад почти не пропускает частоту теста ФВЧ (fs/2): это не ФНЧ?"},
        KindCase{{"HighPassAsLowPass"},
                 kHighPass,
                 {"--kind", "lp"},
                 "каскад почти не пропускает частоту теста ФНЧ (0 Гц): это не ФВЧ?"},
        KindCase{{"HighPassAsBandStop"},
                 kHighPass,
                 {"--kind", "bs", "--centre", "2000"},
                 "каскад почти не пропускает частоту теста ЗФ (0 Гц): это не ФВЧ?"},
        KindCase{{"BandPassAsLowPass"},
                 kBandPass,
                 {"--kind", "lp"},
                 "каскад почти не пропускает частоту теста ФНЧ (0 Гц): это не ПФ?"},
        KindCase{{"BandPassAsHighPass"},
                 kBandPass,
                 {"--kind", "hp"},
                 "каскад почти не пропускает частоту теста ФВЧ (fs/2): это не ПФ?"},
        KindCase{{"BandStopAsBandPass"},
                 kBandStop,
                 {"--kind", "bp", "--centre", "2000"},
                 "каскад почти не пропускает частоту теста ПФ (2000 Гц): это не ЗФ?"},
        // Two sections fall 155 dB from the peak at 1 Hz: the centre is outside the band.
        KindCase{{"BandPassTestedOutsideItsBand"},
                 kBandPass + kBandPass,
                 {"--kind", "bp", "--centre", "1"},
                 "каскад почти не пропускает частоту теста ПФ (1 Гц): задайте --centre в его "
                 "полосе пропускания"},
        // One section falls only 78 dB there: analysed as asked.
        KindCase{{"BandPassFarFromItsCentreButNotBlocked"},
                 kBandPass,
                 {"--kind", "bp", "--centre", "1"},
                 ""},
        KindCase{{"LowPassAsLowPass"}, kLowPass, {"--kind", "lp"}, ""},
        KindCase{{"HighPassAsHighPass"}, kHighPass, {"--kind", "hp"}, ""},
        KindCase{{"BandPassAsBandPass"}, kBandPass, {"--kind", "bp", "--centre", "2000"}, ""},
        KindCase{{"BandStopAsBandStop"}, kBandStop, {"--kind", "bs", "--centre", "2000"}, ""}),
    CaseName());

// The program with its standard output on `out` (a full device, a pipe nobody reads), in
// `dir`; how it ended, as a shell would show it.
int exitCodeWithStdout(const Arguments& arguments, const std::string& dir, int out) {
    std::vector<std::string> line{ZEL_BINARY};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argumentVector(line);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // As a shell starts it: a closed pipe's signal ends the program.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string directoryWithFonts(const std::string& name) {
    const std::string dir = freshDirectory(name);
    for (const char* font : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
        std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / font,
                                   std::filesystem::path(dir) / font);
    }
    return dir;
}

const Arguments kLowPassDesign{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                               "8000",          "--pass", "1000",     "--stop",    "1500",
                               "--attenuation", "40",     "--ripple", "0.5"};

struct StdoutCase : NamedCase {
    Arguments arguments;  // after the command, with the picture's option
    bool pipe;            // a pipe whose reader is gone, else /dev/full
    std::vector<int> exitCodes;
};

class StandardOutputFailsTest : public ::testing::TestWithParam<StdoutCase> {};

// The picture is prepared, then the report goes to standard output, and only then does the
// picture take its place: a report that cannot be delivered leaves no picture.
TEST_P(StandardOutputFailsTest, NoFileIsLeftWhenTheReportCannotBeDelivered) {
    const StdoutCase& c = GetParam();
    const std::string dir = directoryWithFonts(std::string("stdout_fails_") + c.name);
    int out = -1;
    int ends[2] = {-1, -1};
    if (c.pipe) {
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        out = ends[1];
    } else {
        out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(out, 0);
    }
    const int exitCode = exitCodeWithStdout(c.arguments, dir, out);
    ::close(out);
    EXPECT_NE(std::find(c.exitCodes.begin(), c.exitCodes.end(), exitCode), c.exitCodes.end())
        << exitCode;
    EXPECT_EQ(directoryEntries(dir),
              (std::vector<std::string>{"goth.chr", "litt.chr", "sans.chr", "trip.chr"}));
}

Arguments with(const std::string& command, Arguments extra) {
    Arguments arguments{command};
    arguments.insert(arguments.end(), kLowPassDesign.begin(), kLowPassDesign.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// A closed pipe ends the program by SIGPIPE (141), or where it is ignored by a write error.
INSTANTIATE_TEST_SUITE_P(
    Outputs, StandardOutputFailsTest,
    ::testing::Values(
        StdoutCase{
            {"DesignGraphToAFullDevice"}, with("design", {"--graph", "g.png"}), false, {101}},
        StdoutCase{{"DesignGraphToAClosedPipe"},
                   with("design", {"--graph", "g.png"}),
                   true,
                   {101, 128 + SIGPIPE}},
        StdoutCase{{"ExploreMapToAFullDevice"},
                   with("explore", {"--coeff", "10", "--alu", "16", "--map", "m.png"}),
                   false,
                   {101}},
        StdoutCase{{"ExploreMapToAClosedPipe"},
                   with("explore", {"--coeff", "10", "--alu", "16", "--map", "m.png"}),
                   true,
                   {101, 128 + SIGPIPE}}),
    CaseName());

// Whatever slips through to the text report, a value that is no number shows as "---".
struct SpoiledValue : NamedCase {
    void (*spoil)(HeadlessDesign&);
    std::string shownLine;
};

class TextReportSpoiledTest : public ::testing::TestWithParam<SpoiledValue> {};

TEST_P(TextReportSpoiledTest, AValueThatIsNoNumberShowsAsDashes) {
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Design,
        {"--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000", "--stop",
         "1500", "--attenuation", "40", "--ripple", "0.5", "--sweep", "100:3900:1000"});
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    GetParam().spoil(*design);
    const std::string text = textReport(reportedDesign(*design), options);
    for (const char* word : {"NAN", "INF", "nan", "inf"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
    }
    EXPECT_NE(text.find("\n" + GetParam().shownLine + "\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, TextReportSpoiledTest,
    ::testing::Values(
        SpoiledValue{{"InfiniteAttenuation"},
                     [](HeadlessDesign& d) { d.state.spec.stopAttenuationDb = INFINITY; },
                     "  затухание гарант., дБ: ---"},
        SpoiledValue{{"RippleNotANumber"},
                     [](HeadlessDesign& d) { d.state.spec.passRippleDb = NAN; },
                     "  неравномерность зат., дБ: ---"},
        SpoiledValue{{"InfiniteOverallGain"},
                     [](HeadlessDesign& d) { d.state.design.overallGain = -INFINITY; },
                     "Коэффициент: ---"}),
    CaseName());

// B1 = 0.46, B2 = -0.55 lie outside the stability triangle (|B1| < 1 + B2 fails); with 8-bit
// coefficients they become 0.4375 and -0.5, inside it. No word length makes the cascade as
// given a filter: explore counts the section unstable at every combination.
TEST(ExploreInstabilityTest, ASectionUnstableAsGivenFailsTheMaskWhateverTheQuantisation) {
    const std::string dir = freshDirectory("explore_unstable_as_given");
    writeText(dir + "/rows.txt", "1 0 0 1 -0.5 0\n1 0 0 1 0.46 -0.55\n");
    const CommandResult result =
        runZelmorin({"explore", "--sos",    "rows.txt",     "--fs",     "8000", "--kind",
                     "lp",      "--pass",   "1000",         "--stop",   "3000", "--attenuation",
                     "20",      "--ripple", "10",           "--coeff",  "8",    "--alu",
                     "16",      "--sweep",  "100:3900:200", "--format", "json"},
                    dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json explored = nlohmann::json::parse(result.out);
    const nlohmann::json& combination = explored.at("combinations").at(0);
    EXPECT_EQ(combination.at("unstableSections"), 1);
    EXPECT_EQ(combination.at("holds"), false);
    const CommandResult report = runZelmorin({"analyse", "--sos", "rows.txt", "--fs", "8000",
                                              "--kind", "lp", "--coeff", "8", "--format", "json"},
                                             dir);
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(nlohmann::json::parse(report.out).at("sections").at(1).at("unstable"), "before");
}

}  // namespace
}  // namespace zel
