/*
 * Runs the built program's `analyse` command on cascade files and checks its reports, exit codes
 * and exact messages. Each test makes its own fresh directory, puts the cascade there as text
 * rows, a JSON list or the report of a real `design` run, and passes the file through --sos.
 * Accepted cascades are compared with the design that wrote them, with numbers stored from scipy
 * or with the same cascade in another notation. Refused ones must end with the expected code and a
 * message naming the culprit. The parameterised cases give their name to the directory too, so
 * names within a suite must differ.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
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

// Ends in a slash, so a file name is appended directly.
const std::string kFixture = std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_bandpass/";

// Returns the full path of the file. The stream is a temporary that dies at the end of its
// statement, so the text is flushed and closed before a program is started on it.
std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// The report without the line that repeats the command which wrote it.
std::string withoutCommand(const std::string& report) {
    // The reports compared come from different commands, `design` with all its options and
    // `analyse` with only a file, so the line quoting the command must differ. It is dropped
    // whole, whatever comment sign the format puts before it, and the other lines keep their
    // order.
    std::istringstream lines(report);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("zelmorin design ") == std::string::npos &&
            line.find("zelmorin analyse ") == std::string::npos) {
            // Each kept line is ended anew, so two reports that differ only in a missing last line
            // break compare equal.
            kept += line + '\n';
        }
    }
    return kept;
}

// A directory holding the four font files, as the start script prepares one.
std::string directoryWithFonts(const std::string& name) {
    // The round trip is the test that has its graphs really drawn, so it works in such a
    // directory; the tests expecting a refusal do without the fonts.
    const std::string dir = freshDirectory(name);
    for (const char* font : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
        std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / font,
                                   std::filesystem::path(dir) / font);
    }
    return dir;
}

// The design's arguments begin with the subcommand itself, so they can be passed to runZelmorin as
// they stand, with the format and the outputs appended.
struct RoundTrip : NamedCase {
    Arguments design;
};

class AnalyseRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// A design's JSON report analysed again gives the very same reports in every format and the
// same graph: every number of the cascade, the words, the gains, the response and the
// overflow map.
TEST_P(AnalyseRoundTripTest, ADesignReportAnalysedAgainGivesEveryNumberOfTheOriginalRun) {
    const std::string dir = directoryWithFonts(std::string("roundtrip_") + GetParam().name);
    Arguments design = GetParam().design;
    // This report is written once and then read by the analysis in each of the four formats. No
    // width, edge or sweep is typed again there, so whatever the analysis prints about them has to
    // come out of this file.
    design.insert(design.end(), {"--format", "json", "--output", "design.json"});
    ASSERT_EQ(runZelmorin(design, dir).exitCode, 0);
    // The design is run afresh in each format, because its report in that format is what the
    // analysis must reproduce. Both graphs are overwritten in each round.
    for (const std::string format : {"json", "text", "csv", "c"}) {
        Arguments designed = GetParam().design;
        designed.insert(designed.end(), {"--format", format, "--graph", "designed.png"});
        const CommandResult original = runZelmorin(designed, dir);
        ASSERT_EQ(original.exitCode, 0) << original.err;
        const CommandResult analysed = runZelmorin(
            {"analyse", "--sos", "design.json", "--format", format, "--graph", "analysed.png"},
            dir);
        ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
        EXPECT_EQ(withoutCommand(analysed.out), withoutCommand(original.out)) << format;
        // The images are compared byte by byte, so a response differing enough to move one pixel
        // is already a failure.
        EXPECT_EQ(readFile(dir + "/analysed.png"), readFile(dir + "/designed.png"));
    }
}

// Each case departs from the defaults in another place: a 12-bit ALU instead of 24, 10-bit
// coefficients instead of 16, an 8-bit ADC instead of 12, and once a sweep of its own. If the
// report lost such a value, or the analysis ignored it, the default would come in and the outputs
// would differ.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnalyseRoundTripTest,
    ::testing::Values(RoundTrip{{"lowPassChebyshev"},
                                {"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000",
                                 "--pass", "1000", "--stop", "1500", "--attenuation", "40",
                                 "--ripple", "0.5", "--alu", "12"}},
                      RoundTrip{{"bandPassZolotarev"},
                                {"design", "--kind", "bp", "--approx", "zolotarev", "--fs", "8000",
                                 "--pass", "1000,1500", "--stop", "800,1800", "--attenuation", "40",
                                 "--ripple", "0.5", "--coeff", "10", "--sweep", "100:3900:100"}},
                      RoundTrip{{"highPassButterworth"},
                                {"design", "--kind", "hp", "--approx", "butterworth", "--fs",
                                 "8000", "--pass", "1500", "--stop", "1000", "--attenuation", "30",
                                 "--ripple", "1", "--adc", "8"}}),
    CaseName());

// Reads the fixtures with code of the test's own, so the expected numbers do not pass through the
// program's reader. Blank lines and lines starting with # give no row; the others give one row
// each, in file order.
std::vector<std::vector<double>> numberRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        // The row is added before its fields are read, so the numbers go straight into it through
        // rows.back().
        rows.emplace_back();
        for (double value = 0; fields >> value;) {
            rows.back().push_back(value);
        }
    }
    return rows;
}

// Only the pass band is typed, without stop edges. The sweep from 100 to 3900 Hz in steps of 50
// has 3800 / 50 + 1 = 77 points, and response.txt must hold a row for each of them in the same
// order. The exit code is tested with EXPECT because ASSERT returns without a value and so cannot
// stand in a function returning one.
JsonValue analysedFixture() {
    const CommandResult result =
        runZelmorin({"analyse", "--sos", kFixture + "sos.txt", "--fs", "8000", "--kind", "bp",
                     "--pass", "1000,1500", "--sweep", "100:3900:50", "--format", "json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return parseJson(result.out);
}

// The member must be present, as the pointer is followed without a test. Each caller asks for a
// field that the report is expected to hold.
double at(const JsonValue& object, const char* name) {
    return object.member(name)->number;
}

// The rows scaled as the design chain scales its sections: every term of a polynomial
// divided by the magnitude of its constant term; normFactor |b0| / |a0|.
TEST(AnalyseScipyFixtureTest, TheRowsAreNormalisedAsTheDesignChainNormalises) {
    const std::vector<std::vector<double>> rows = numberRows(kFixture + "sos.txt");
    const JsonValue report = analysedFixture();
    const std::vector<JsonValue>& sections = report.member("sections")->items;
    ASSERT_EQ(sections.size(), rows.size());
    double gain = 1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The columns are b0 b1 b2 a0 a1 a2 as scipy writes them, while the report calls the
        // numerator A and the denominator B. So r[0] to r[2] are checked against A0 to A2, and
        // r[3] to r[5] against B0 to B2.
        const std::vector<double>& r = rows[k];
        const JsonValue& normalised = *sections[k].member("normalised");
        // Dividing by the signed constant term gives the same as dividing by its magnitude only
        // when that term is positive, so the expectations here need fixture rows with positive b0
        // and a0.
        EXPECT_EQ(at(normalised, "A0"), 1.0);
        EXPECT_EQ(at(normalised, "A1"), r[1] / r[0]);
        EXPECT_EQ(at(normalised, "A2"), r[2] / r[0]);
        EXPECT_EQ(at(normalised, "B0"), 1.0);
        EXPECT_EQ(at(normalised, "B1"), r[4] / r[3]);
        EXPECT_EQ(at(normalised, "B2"), r[5] / r[3]);
        // The order of the operations counts, since the comparison is exact: the reciprocal is
        // rounded first and the product after it. With 49 for both terms this gives
        // 0.9999999999999999, where 49 / 49 gives 1.
        const double normFactor = 1 / r[3] * r[0];
        EXPECT_EQ(at(sections[k], "normFactor"), normFactor);
        // Multiplied up in section order, because a floating-point product can change in its last
        // bit when the factors are taken in another order, and the sum of it is compared exactly
        // below.
        gain = normFactor * gain;
    }
    EXPECT_EQ(at(report, "overallGain"), gain);
    // Bare rows do not tell which approximation they were designed with, so the report has a word
    // of its own for them.
    EXPECT_EQ(report.member("specification")->member("approximation")->string, "external");
}

TEST(AnalyseScipyFixtureTest, TheIdealResponseIsScipysSosfreqzAtEverySweepPoint) {
    const std::vector<std::vector<double>> expected = numberRows(kFixture + "response.txt");
    const JsonValue report = analysedFixture();
    const std::vector<JsonValue>& points = report.member("response")->member("points")->items;
    // Checked before the loop, which uses one index for both lists.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The frequencies must match exactly, so each level is compared with the one scipy gave
        // for that very frequency and not for a neighbour.
        EXPECT_EQ(at(points[i], "frequencyHz"), expected[i][0]);
        EXPECT_NEAR(at(points[i], "idealDb"), expected[i][1], 1e-9) << expected[i][0];
        // 16-bit coefficients move the response by far less than a decibel.
        EXPECT_NEAR(at(points[i], "quantisedIdealDb"), expected[i][1], 0.5) << expected[i][0];
        // The two curves must differ at every point. A report that merely copied the ideal level
        // would pass the half-decibel test above, but not this one.
        EXPECT_NE(at(points[i], "quantisedIdealDb"), at(points[i], "idealDb"));
    }
}

// The contents become cascade.txt as they stand. Every string in the list of mentions must occur
// somewhere in the message, in no particular order.
struct BadFile : NamedCase {
    std::string contents;
    std::vector<std::string> mentions;  // the section and the reason
};

class AnalyseRefusalTest : public ::testing::TestWithParam<BadFile> {};

// A section the program accepts, with b0 and a0 already 1. Put before a bad row, it makes that row
// section 2 or 3 and so shows that the message counts sections correctly.
const std::string kRow = "1 0.5 0.25 1 -0.5 0.25\n";

// Called with 21, one more than the 20 sections a cascade may have.
std::string rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kRow;
    }
    return text;
}

// The same section as kRow in JSON notation, joined by commas but without the outer brackets. The
// caller adds these, and so can leave the list unfinished on purpose.
std::string jsonRows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::string(i == 0 ? "" : ", ") + "[1, 0.5, 0.25, 1, -0.5, 0.25]";
    }
    return text;
}

TEST_P(AnalyseRefusalTest, ExitCodeTwoAndOneLineNamingTheSectionAndTheReason) {
    const std::string dir = freshDirectory(std::string("refusal_") + GetParam().name);
    writeFile(dir, "cascade.txt", GetParam().contents);
    const CommandResult result =
        runZelmorin({"analyse", "--sos", "cascade.txt", "--fs", "8000", "--kind", "lp"}, dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.empty());
    ASSERT_FALSE(result.err.empty());
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    // A search backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(result.err.rfind("zelmorin analyse: --sos: cascade.txt: ", 0), 0u) << result.err;
    for (const std::string& word : GetParam().mentions) {
        EXPECT_NE(result.err.find(word), std::string::npos) << result.err << " lacks " << word;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, AnalyseRefusalTest,
    ::testing::Values(
        BadFile{{"fiveNumbers"}, kRow + "1 2 3 1 0.5\n", {"звено 2 (строка 2)", "шесть", "5"}},
        BadFile{{"sevenNumbers"},
                "# two\n\n" + kRow + "1 2 3 1 0.5 0.2 9\n",
                {"звено 2 (строка 4)", "шесть", "7"}},
        BadFile{{"notANumber"}, "1 2 x 1 0.5 0.2\n", {"звено 1", "не все они числа"}},
        BadFile{{"infinite"}, kRow + kRow + "1 inf 1 1 0.5 0.2\n", {"звено 3", "не конечно"}},
        BadFile{{"notANumberValue"}, "1,nan,1,1,0.5,0.2\n", {"звено 1", "не конечно"}},
        BadFile{{"tooManySections"}, rows(21), {"звено 21", "больше 20"}},
        BadFile{{"zeroB0"}, kRow + "0 1 1 1 0.5 0.2\n", {"звено 2", "b0 = 0"}},
        BadFile{{"zeroA0"}, "1\t1\t1\t0\t0.5\t0.2\n", {"звено 1", "a0 = 0"}},
        BadFile{{"largeNormalisedCoefficient"},
                kRow + "0.1 0.9 0 1 0 0\n",
                {"звено 2", "A1", "9", "8 или больше"}},
        BadFile{{"largeDenominator"}, "1 0 0 0.5 4 0\n", {"звено 1", "B1", "8 или больше"}},
        // np.savetxt((b, a)) of a fifth-order Butterworth: the numerator read as section 1.
        BadFile{{"transferFunctionRows"},
                "0.00219 0.01097 0.02194 0.02194 0.01097 0.00219\n"
                "1 -2.9754 3.8060 -2.5453 0.8811 -0.1254\n",
                {"звено 1", "A2 после нормировки 10", "8 или больше",
                 "строки — это sos (b0 b1 b2 a0 a1 a2), например output='sos' в scipy"}},
        BadFile{{"empty"}, "# nothing\n", {"нет ни одного звена"}},
        BadFile{{"infiniteScale"},
                kRow + "1e300 0 0 1e-300 0 0\n",
                {"звено 2", "коэффициент нормировки не конечен"}},
        BadFile{{"subnormalRow"},
                "4.9e-324 4.9e-324 4.9e-324 4.9e-324 4.9e-324 4.9e-324\n",
                {"звено 1", "коэффициент нормировки не конечен"}},
        BadFile{{"vanishingScale"},
                "1e-300 0 0 1e300 0 0\n",
                {"звено 1", "коэффициент нормировки равен нулю"}},
        BadFile{{"vanishingOverallGain"},
                [] {
                    // Each row alone is acceptable, with a factor of 1e-200 / 1e100 = 1e-300. The
                    // product of two such factors, 1e-600, is below the smallest double and
                    // becomes 0, so only the check of the whole cascade can refuse this file.
                    std::string text;
                    // Twenty rows are the most allowed, so the refusal cannot come from the count
                    // of sections.
                    for (int i = 0; i < 20; ++i) {
                        text += "1e-200 0 0 1e100 0 0\n";
                    }
                    return text;
                }(),
                {"общий коэффициент каскада", "равен нулю"}},
        BadFile{{"infiniteOverallGain"},
                "1e200 0 0 1e-100 0 0\n1e200 0 0 1 0 0\n",
                {"общий коэффициент каскада", "не конечен"}},
        BadFile{{"jsonRowTooShort"},
                "[[1, 0.5, 0.25, 1, -0.5, 0.25], [1, 2]]",
                {"звено 2", "шесть", "2"}},
        BadFile{{"jsonNotJson"}, "[[1, 2, 3, 1, 0.5, 0.2],", {"JSON, строка 1"}},
        BadFile{{"jsonOtherSchema"}, R"({"schema": "other/1"})", {"zelmorin-design/1..7"}},
        // The reading ends at the first bad row or the first beyond 20, whatever follows.
        BadFile{{"jsonBadRowBeforeBrokenText"}, "[[1, 2], [", {"звено 1", "шесть", "2"}},
        BadFile{{"jsonListOfNumbers"}, "[0, 0, 0, 0, 0, 0, 0", {"звено 1", "шесть", "0"}},
        BadFile{{"jsonTwentyFirstRowBeforeBrokenText"},
                "[" + jsonRows(21) + ", [",
                {"звено 21", "больше 20"}}),
    CaseName());

// By default the exit code and the number in the message are both 5. The missing file sets both
// itself: the process ends with 66 while the message says 2, which is why they are separate
// fields.
struct NotAFile : NamedCase {
    std::string file;  // made by the test in its directory, or a device
    std::string reason;
    int exitCode = 5;  // access denied, as a directory where a file is to be written
    std::string runTimeError = "5";
};

class AnalyseNotAFileTest : public ::testing::TestWithParam<NotAFile> {};

// Binding creates the socket's name in the file system, and that name stays after the descriptor
// is closed. The address starts zeroed and at most one byte less than its size is copied, so the
// path ends in a null; a longer path would be cut, so the directory's name has to stay short.
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// As the fonts are, and with their run-time error: a pipe with no writer would wait for ever, a
// device could be read without end. The run is cut short by `timeout` where it would hang.
TEST_P(AnalyseNotAFileTest, IsRefusedBeforeAnythingIsRead) {
    // Every case gets the pipe, the folder and the socket, and its parameter picks one. No file
    // called x is made, which is what the missing case relies on.
    const std::string dir = freshDirectory(std::string("not_a_file_") + GetParam().name);
    ::mkfifo((dir + "/fifo").c_str(), 0600);
    std::filesystem::create_directory(dir + "/folder");
    makeSocket(dir + "/socket");
    // Here `timeout` is the program started, 10 is its limit in seconds and the binary is its
    // first operand. It hands on the exit code of a command that ends in time and gives 124 for
    // one it had to stop, so a hanging read fails the test instead of blocking it.
    const CommandResult result = runZelmorin(
        {"10", ZEL_BINARY, "analyse", "--sos", GetParam().file, "--fs", "8000", "--kind", "lp"},
        dir, "/usr/bin/timeout");
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    // The whole message is compared, so it must quote the name exactly as typed, relative or not.
    EXPECT_EQ(result.err, "Ошибка выполнения " + GetParam().runTimeError +
                              ": файл каскада --sos не открывается (файл " + GetParam().file +
                              "): " + GetParam().reason + "\n");
}

// The reason for the missing file is taken from the C library, since the program passes on the
// system's text there; the other reasons are its own wording.
INSTANTIATE_TEST_SUITE_P(
    Names, AnalyseNotAFileTest,
    ::testing::Values(
        NotAFile{{"namedPipe"}, "fifo", "это не обычный файл (канал, устройство или сокет)"},
        NotAFile{{"device"}, "/dev/zero", "это не обычный файл (канал, устройство или сокет)"},
        NotAFile{{"socket"}, "socket", "это не обычный файл (канал, устройство или сокет)"},
        NotAFile{{"directory"}, "folder", "это каталог, а не файл"},
        NotAFile{{"missing"}, "x", std::strerror(ENOENT), 66, "2"}),
    CaseName());

// The order of the arguments matters: the first is the subcommand and the last is the name of the
// output, which the test expects to find quoted in the message.
struct OverTheInput : NamedCase {
    Arguments arguments;  // after the cascade's file
    std::string option;   // the output named in the refusal
};

class AnalyseOverTheInputTest : public ::testing::TestWithParam<OverTheInput> {};

// An output into the cascade's own file would destroy the input: refused before anything is
// written, however the name is spelt.
TEST_P(AnalyseOverTheInputTest, AnOutputNamingTheCascadesFileIsRefused) {
    const std::string dir = freshDirectory(std::string("over_input_") + GetParam().name);
    // Needed for the spelling sub/../in.txt, which leads to the file only if sub exists.
    std::filesystem::create_directory(dir + "/sub");
    writeFile(dir, "in.txt", kRow);
    // The target is relative to the link's own directory, so it means the in.txt written beside
    // it.
    std::filesystem::create_symlink("in.txt", dir + "/link");
    // The cascade's options go between the subcommand and the rest: {"analyse", "--output",
    // "in.txt"} becomes analyse --sos in.txt --fs 8000 --kind lp --output in.txt.
    Arguments arguments{
        GetParam().arguments.front(), "--sos", "in.txt", "--fs", "8000", "--kind", "lp"};
    arguments.insert(arguments.end(), GetParam().arguments.begin() + 1, GetParam().arguments.end());
    const CommandResult result = runZelmorin(arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zelmorin " + GetParam().arguments.front() + ": " + GetParam().option +
                              ", --sos: " + GetParam().arguments.back() +
                              " - это файл каскада звеньев in.txt, он не перезаписывается\n");
    // The refusal must come before the output is opened, as opening it for writing would already
    // have emptied the cascade.
    EXPECT_EQ(readFile(dir + "/in.txt"), kRow);
    // Nothing may be added either, not even a temporary file. The runner has removed its own two
    // capture files by now, so the list holds just what this test made.
    EXPECT_EQ(directoryEntries(dir), (std::vector<std::string>{"in.txt", "link", "sub"}));
}

// The names cover the same spelling, a symbolic link, a detour through a folder and a leading ./,
// so comparing the two strings would not be enough. The last case shows that `explore` guards its
// map in the same way.
INSTANTIATE_TEST_SUITE_P(
    Names, AnalyseOverTheInputTest,
    ::testing::Values(
        OverTheInput{{"report"}, {"analyse", "--output", "in.txt"}, "--output"},
        OverTheInput{{"graph"}, {"analyse", "--graph", "in.txt"}, "--graph"},
        OverTheInput{{"graphThroughALink"}, {"analyse", "--graph", "link"}, "--graph"},
        OverTheInput{{"reportByAnotherPath"}, {"analyse", "--output", "sub/../in.txt"}, "--output"},
        OverTheInput{{"exploreMap"},
                     {"explore", "--pass", "1000", "--stop", "1500", "--attenuation", "40",
                      "--ripple", "1", "--coeff", "16", "--alu", "24", "--map", "./in.txt"},
                     "--map"}),
    CaseName());

// Commas or blanks, comments anywhere, and a JSON list of rows all give one cascade.
TEST(AnalyseFileFormsTest, CommaBlankTabAndJsonRowsGiveTheSameReport) {
    const std::string dir = freshDirectory("file_forms");
    // All five hold the same two sections. Between them they have comments on their own line and
    // behind a row, a blank line, carriage returns before the line ends, a byte order mark, plus
    // signs and an exponent.
    const std::vector<std::string> files = {
        writeFile(dir, "blank.txt", "# b a\n1 0.5 0.25 1 -0.5 0.25\n2 1 0 1 0.1 0\n"),
        writeFile(dir, "comma.csv", "1,0.5,0.25,1,-0.5,0.25 # first\n\n2,1,0,1,0.1,0\n"),
        writeFile(dir, "tab.tsv", "1\t0.5\t0.25\t1\t-0.5\t0.25\r\n2\t1\t0\t1\t0.1\t0\r\n"),
        writeFile(dir, "rows.json", "[[1, 0.5, 0.25, 1, -0.5, 0.25], [2, 1, 0, 1, 0.1, 0]]"),
        writeFile(dir, "marked.txt",
                  "\xEF\xBB\xBF+1 +0.5 0.25e0 1 -0.5 0.25\n+2 1 0 +1.0 0.1 0\n")};
    std::vector<std::string> reports;
    for (const std::string& file : files) {
        const CommandResult result = runZelmorin(
            {"analyse", "--sos", file, "--fs", "8000", "--kind", "lp", "--format", "csv"}, dir);
        ASSERT_EQ(result.exitCode, 0) << file << ": " << result.err;
        // The text before the first "kind," is cut off, because the command quoted there contains
        // the file's name and would differ from run to run.
        reports.push_back(result.out.substr(result.out.find("kind,")));
    }
    for (const std::string& report : reports) {
        EXPECT_EQ(report, reports.front());
    }
    // The second row has neither b2 nor a2 and so counts as first order: 2 + 1 = 3. This also
    // shows that both rows were read, which equal reports alone would not.
    EXPECT_NE(reports.front().find("order,3"), std::string::npos);
}

// Negating both polynomials leaves the section as it is; negating one inverts the output,
// which the overall gain's sign keeps.
TEST(AnalyseFileFormsTest, NegativeLeadingTermsLeaveA0AndB0AtPlusOne) {
    const std::string dir = freshDirectory("negative_leads");
    writeFile(dir, "plus.txt", "2 1 0.5 4 -1 0.5\n");
    writeFile(dir, "minus.txt", "-2 -1 -0.5 -4 1 -0.5\n");
    // Only the numerator of the first section is negated. The two further sections each have a
    // factor of 1 / -1 = -1 and cancel each other, so the sign has to be carried through every
    // product to come out negative at the end.
    writeFile(dir, "inverted.txt", "-2 -1 -0.5 4 -1 0.5\n1 0 0 -1 0 0\n1 0 0 -1 0 0\n");
    std::vector<JsonValue> reports;
    for (const char* file : {"plus.txt", "minus.txt", "inverted.txt"}) {
        const CommandResult result = runZelmorin(
            {"analyse", "--sos", file, "--fs", "8000", "--kind", "lp", "--format", "json"}, dir);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        reports.push_back(parseJson(result.out));
    }
    // Only the first section is compared. Its B1 is -0.25 in each file: -1 / 4 with the positive
    // denominator, 1 / -4 with the negated one.
    for (const JsonValue& report : reports) {
        const JsonValue& normalised = *report.member("sections")->items[0].member("normalised");
        EXPECT_EQ(at(normalised, "A0"), 1.0);
        EXPECT_EQ(at(normalised, "B0"), 1.0);
        EXPECT_EQ(at(normalised, "B1"), -0.25);
    }
    // The magnitude is 2 / 4 = 0.5 in all three files. These values are exact in binary, so
    // equality can be asked for.
    EXPECT_EQ(at(reports[0], "overallGain"), 0.5);
    EXPECT_EQ(at(reports[1], "overallGain"), 0.5);
    EXPECT_EQ(at(reports[2], "overallGain"), -0.5);
}

// The written text must stand in the report exactly so, spaces included, and its first occurrence
// is the one replaced.
struct ReportField : NamedCase {
    std::string written;  // a line of the design report
    std::string hostile;  // what replaces it
    std::string refusal;  // the line on standard error, after "zelmorin analyse: "
};

class AnalyseReportFieldTest : public ::testing::TestWithParam<ReportField> {};

// A value of the report goes through the very checks of the option it stands for, and the
// refusal names the file and the field, never an option the user did not type.
TEST_P(AnalyseReportFieldTest, IsCheckedAsTheTypedOptionAndNamedByItsField) {
    const std::string dir = freshDirectory(std::string("report_field_") + GetParam().name);
    // No word length is typed, so the report holds the defaults that the cases look for: 24 bits
    // for the ALU, 16 for the coefficients and 12 for the ADC.
    ASSERT_EQ(runZelmorin({"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000",
                           "--pass", "1000", "--stop", "1500", "--attenuation", "40", "--ripple",
                           "0.5", "--format", "json", "--output", "design.json"},
                          dir)
                  .exitCode,
              0);
    std::string report = readFile(dir + "/design.json");
    const std::size_t at = report.find(GetParam().written);
    // Stops the case when the report is no longer written in this form; otherwise replace would be
    // called with a position outside the string.
    ASSERT_NE(at, std::string::npos) << GetParam().written;
    report.replace(at, GetParam().written.size(), GetParam().hostile);
    writeFile(dir, "design.json", report);
    // Nothing but the file is typed, so every value refused here can only have come from the
    // report.
    const CommandResult result = runZelmorin({"analyse", "--sos", "design.json"}, dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zelmorin analyse: " + GetParam().refusal + "\n");
}

// The large integers would change if they were narrowed to 16 bits before the check: 65537 would
// become 1, a permitted ALU width, and 70000 would become 4464. The message must therefore show
// the number as written. The limits quoted follow from the other values of the same report: 4000
// Hz is half of its 8000 Hz rate, and 2048 is 2 to the 11th, the amplitude limit for a 12-bit ADC.
INSTANTIATE_TEST_SUITE_P(
    Fields, AnalyseReportFieldTest,
    ::testing::Values(
        ReportField{{"aluBitsBeyondSixteenBits"},
                    R"("aluBits": 24)",
                    R"("aluBits": 65537)",
                    "design.json: realisation.aluBits: разрядность АЛУ от 1 до 32, задано 65537"},
        ReportField{{"adcBitsBeyondSixteenBits"},
                    R"("adcBits": 12)",
                    R"("adcBits": 70000)",
                    "design.json: realisation.adcBits: разрядность АЦП от 1 до 16, задано 70000"},
        ReportField{{"coeffBitsNotAnInteger"},
                    R"("coeffBits": 16)",
                    R"("coeffBits": 12.9)",
                    "design.json: realisation.coeffBits: «12.9» не целое число от 4 до 16"},
        ReportField{{"aluBitsAWord"},
                    R"("aluBits": 24)",
                    R"("aluBits": "seven")",
                    "design.json: realisation.aluBits: «seven» не целое число от 1 до 32"},
        ReportField{{"adcBitsNotANumber"},
                    R"("adcBits": 12)",
                    R"("adcBits": nan)",
                    "design.json: realisation.adcBits: «nan» не целое число от 1 до 16"},
        ReportField{{"orderBeyondSixteenBits"},
                    R"("order": 7)",
                    R"("order": 70000)",
                    "design.json: order: порядок фильтра от 1 до 8, задано 70000"},
        ReportField{{"orderNegative"},
                    R"("order": 7)",
                    R"("order": -5)",
                    "design.json: order: порядок фильтра от 1 до 8, задано -5"},
        ReportField{{"orderAWord"},
                    R"("order": 7)",
                    R"("order": "seven")",
                    "design.json: order: «seven» не целое число от 1 до 8"},
        ReportField{{"infiniteAttenuation"},
                    R"("stopAttenuationDb": 40)",
                    R"("stopAttenuationDb": inf)",
                    "design.json: specification.stopAttenuationDb, design.json: "
                    "specification.passRippleDb: нужно затухание > неравномерность > 0"},
        ReportField{{"rippleNotANumber"},
                    R"("passRippleDb": 0.5)",
                    R"("passRippleDb": nan)",
                    "design.json: specification.stopAttenuationDb, design.json: "
                    "specification.passRippleDb: нужно затухание > неравномерность > 0"},
        ReportField{{"subnormalAmplitude"},
                    R"("signalAmplitude": 2048)",
                    R"("signalAmplitude": 5e-324)",
                    "design.json: realisation.signalAmplitude: амплитуда больше 0 и не более 2048 "
                    "при разрядности АЦП 12, задано 4.940656458e-324"},
        ReportField{{"sampleRateAText"},
                    R"("sampleRateHz": 8000)",
                    R"("sampleRateHz": "8000")",
                    "design.json: specification.sampleRateHz: «8000» не число"},
        ReportField{{"sampleRateNegative"},
                    R"("sampleRateHz": 8000)",
                    R"("sampleRateHz": -8000)",
                    "design.json: specification.sampleRateHz: частота дискретизации должна быть "
                    "больше 0"},
        ReportField{{"sampleRateZero"},
                    R"("sampleRateHz": 8000)",
                    R"("sampleRateHz": 0)",
                    "design.json: specification.sampleRateHz: частота дискретизации должна быть "
                    "больше 0"},
        ReportField{{"unknownKind"},
                    R"("kind": "lp")",
                    R"("kind": "notch")",
                    "design.json: specification.kind: «notch» не из списка: lp, hp, bp, bs"},
        ReportField{
            {"sweepAboveHalfTheRate"},
            R"("sweepEndHz": 4000)",
            R"("sweepEndHz": 1e9)",
            "design.json: realisation.sweepStartHz:sweepEndHz:sweepStepHz: нужно 0 <= "
            "НАЧАЛО <= КОНЕЦ <= 4000 Гц (половина частоты дискретизации), задано 60:1000000000"},
        ReportField{{"edgeAboveHalfTheRate"},
                    R"("stopEdgeHighHz": 1500)",
                    R"("stopEdgeHighHz": inf)",
                    "design.json: specification.stopEdgeHighHz: граничные частоты должны быть "
                    "больше 0 и меньше половины частоты дискретизации (4000 Гц)"},
        ReportField{{"edgesOutOfOrder"},
                    R"("stopEdgeHighHz": 1500)",
                    R"("stopEdgeHighHz": 900)",
                    "design.json: specification.passEdgeHighHz, design.json: "
                    "specification.stopEdgeHighHz: граничные частоты не по порядку, нужно "
                    "passEdgeHighHz < stopEdgeHighHz"},
        // A high-pass by the report, its pass edge left out: the low-pass sections block the
        // high-pass test signal, and the kind came from the file.
        ReportField{{"kindTheCascadeBlocks"},
                    R"("kind": "lp",
    "approximation": "chebyshev",
    "sampleRateHz": 8000,
    "passEdgeLowHz": null,
    "passEdgeHighHz": 1000,)",
                    R"("kind": "hp", "approximation": "chebyshev", "sampleRateHz": 8000,)",
                    "design.json: specification.kind: каскад почти не пропускает частоту теста "
                    "ФВЧ (fs/2): это не ФНЧ?"}),
    CaseName());

// A typed option stands in for the report's value, which is then neither taken nor checked.
TEST(AnalyseReportFieldTest, ATypedOptionReplacesTheReportsValue) {
    // A plain test may share the suite's name, because the cases above are registered with the
    // prefix Fields/.
    const std::string dir = freshDirectory("report_field_typed");
    ASSERT_EQ(runZelmorin({"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000",
                           "--pass", "1000", "--stop", "1500", "--attenuation", "40", "--ripple",
                           "0.5", "--format", "json", "--output", "design.json"},
                          dir)
                  .exitCode,
              0);
    std::string report = readFile(dir + "/design.json");
    // 13 is the length of the text searched for, quotes, colon and space included. The new value
    // is one that the case aluBitsBeyondSixteenBits shows to be refused when it is taken from the
    // report.
    report.replace(report.find(R"("aluBits": 24)"), 13, R"("aluBits": 65537)");
    writeFile(dir, "design.json", report);
    const CommandResult result =
        runZelmorin({"analyse", "--sos", "design.json", "--alu", "20", "--format", "json"}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The run succeeding shows that the bad width was not checked; the 20 here shows that the
    // typed one was really used.
    EXPECT_EQ(parseJson(result.out).member("realisation")->member("aluBits")->number, 20);
}

// Unlike in RoundTrip, the design's arguments leave out the subcommand, which the test puts in
// front itself.
struct OverReport : NamedCase {
    Arguments design;  // the design whose JSON report is the cascade file
    Arguments typed;   // typed beside --sos design.json
    std::string refusal;
};

class AnalyseOverReportTest : public ::testing::TestWithParam<OverReport> {};

// A typed value is checked as typed, and the refusal names the report's fields for the values
// that came from it, the options only where they were typed.
TEST_P(AnalyseOverReportTest, TypedAndReportValuesAreRefusedEachByItsName) {
    const OverReport& c = GetParam();
    const std::string dir = freshDirectory(std::string("over_report_") + c.name);
    Arguments design{"design"};
    design.insert(design.end(), c.design.begin(), c.design.end());
    design.insert(design.end(), {"--format", "json", "--output", "design.json"});
    // The design has to be valid on its own, so that the refusal below is due to what is typed
    // beside its report.
    ASSERT_EQ(runZelmorin(design, dir).exitCode, 0);
    Arguments arguments{"analyse", "--sos", "design.json"};
    arguments.insert(arguments.end(), c.typed.begin(), c.typed.end());
    const CommandResult result = runZelmorin(arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    // The whole line is compared, so it also fails when an option is named for a value that came
    // from the report, or the other way round.
    EXPECT_EQ(result.err, "zelmorin analyse: " + c.refusal + "\n");
}

const Arguments kLowPassDesign{"--kind",   "lp",     "--approx",      "chebyshev", "--fs",
                               "8000",     "--pass", "1000",          "--stop",    "1500",
                               "--ripple", "0.5",    "--attenuation", "40"};
// The stop edges lie outside the pass band, 500 < 1000 < 2000 < 2500, which is the order a
// band-pass needs. The cases below break it by changing the kind or one pair of edges.
const Arguments kBandPassDesign{"--kind",        "bp",     "--approx",  "chebyshev", "--fs",
                                "8000",          "--pass", "1000,2000", "--stop",    "500,2500",
                                "--attenuation", "40",     "--ripple",  "1"};

// Read as a band-stop, the report's edges would need 1000 < 500, so both pairs are at fault and
// both are named by their fields. With --pass 400,2000 the band-pass order would need 500 < 400;
// there the pass band is named by its option and the stop edges by the report. In rippleTypedZero
// the two names are mixed in one message in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyseOverReportTest,
    ::testing::Values(
        // A typed 0 is a value to refuse; the report's value does not stand in for it.
        OverReport{{"rateTypedZero"},
                   kLowPassDesign,
                   {"--fs", "0"},
                   "--fs: частота дискретизации должна быть больше 0"},
        OverReport{{"rippleTypedZero"},
                   kLowPassDesign,
                   {"--ripple", "0"},
                   "design.json: specification.stopAttenuationDb, --ripple: нужно затухание > "
                   "неравномерность > 0"},
        OverReport{{"bandEdgesOfTheReport"},
                   kBandPassDesign,
                   {"--kind", "bs"},
                   "design.json: specification.passEdgeLowHz, passEdgeHighHz, design.json: "
                   "specification.stopEdgeLowHz, stopEdgeHighHz: граничные частоты не по порядку, "
                   "нужно passEdgeLowHz < stopEdgeLowHz < stopEdgeHighHz < passEdgeHighHz"},
        OverReport{{"passTypedStopOfTheReport"},
                   kBandPassDesign,
                   {"--pass", "400,2000"},
                   "--pass, design.json: specification.stopEdgeLowHz, stopEdgeHighHz: граничные "
                   "частоты не по порядку, нужно stopEdgeLowHz < нижняя --pass < верхняя --pass < "
                   "stopEdgeHighHz"}),
    CaseName());

// The mention is the beginning of the message after the command's name. Where it is just an
// option, only the name is pinned and the wording of the reason is left open.
struct MissingOption : NamedCase {
    Arguments arguments;
    std::string mention;
};

class AnalyseOptionTest : public ::testing::TestWithParam<MissingOption> {};

TEST_P(AnalyseOptionTest, WhatTheAnalysisNeedsIsAskedForByName) {
    const std::string dir = freshDirectory(std::string("options_") + GetParam().name);
    // The cascade itself is acceptable, so the refusal must come from the options.
    writeFile(dir, "c.txt", kRow);
    Arguments arguments{"analyse", "--sos", "c.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const CommandResult result = runZelmorin(arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    // Compares the start of the message only, which lets a case stop after the part it cares
    // about.
    EXPECT_EQ(result.err.rfind("zelmorin analyse: " + GetParam().mention, 0), 0u) << result.err;
}

// A centre of 4000 Hz is exactly half the rate and is already refused, so the limit itself does
// not belong to the range. The order rule names both pairs of edges even when only --pass was
// given, and the attenuation and the ripple are likewise named together when one of them is typed.
// In bandStopInsidePass the rule for a band-stop would need 1000 < 500.
INSTANTIATE_TEST_SUITE_P(
    Options, AnalyseOptionTest,
    ::testing::Values(
        MissingOption{{"noKind"}, {"--fs", "8000"}, "--kind"},
        MissingOption{{"noRate"}, {"--kind", "lp"}, "--fs"},
        MissingOption{{"bandPassWithoutCentre"}, {"--fs", "8000", "--kind", "bp"}, "--centre"},
        MissingOption{{"centreAboveNyquist"},
                      {"--fs", "8000", "--kind", "bp", "--centre", "4000"},
                      "--centre"},
        MissingOption{
            {"edgeAboveNyquist"}, {"--fs", "8000", "--kind", "lp", "--pass", "5000"}, "--pass"},
        // The edges given go through the design's order rule, whichever of them are given.
        MissingOption{{"passAboveStop"},
                      {"--fs", "8000", "--kind", "lp", "--pass", "1500", "--stop", "1000"},
                      "--pass, --stop: граничные частоты не по порядку, нужно --pass < --stop"},
        MissingOption{{"bandPassEdgesReversed"},
                      {"--fs", "8000", "--kind", "bp", "--pass", "1500,1000"},
                      "--pass, --stop: граничные частоты не по порядку, нужно нижняя --stop < "
                      "нижняя --pass"},
        MissingOption{{"bandStopInsidePass"},
                      {"--fs", "8000", "--kind", "bs", "--pass", "1000,3000", "--stop", "500,2000"},
                      "--pass, --stop: граничные частоты не по порядку"},
        MissingOption{{"rippleAboveAttenuation"},
                      {"--fs", "8000", "--kind", "lp", "--attenuation", "1", "--ripple", "3"},
                      "--attenuation, --ripple: нужно затухание > неравномерность > 0"},
        MissingOption{{"sweepAboveHalfTheRate"},
                      {"--fs", "8000", "--kind", "lp", "--sweep", "5000:6000:100"},
                      "--sweep: нужно 0 <= НАЧАЛО <= КОНЕЦ <= 4000 Гц"},
        // A typed 0 is a value to refuse, not an option left out.
        MissingOption{{"rateTypedZero"},
                      {"--fs", "0", "--kind", "lp"},
                      "--fs: частота дискретизации должна быть больше 0"},
        MissingOption{{"attenuationTypedZero"},
                      {"--fs", "8000", "--kind", "lp", "--attenuation", "0"},
                      "--attenuation, --ripple: нужно затухание > неравномерность > 0"},
        MissingOption{{"rippleTypedZero"},
                      {"--fs", "8000", "--kind", "lp", "--ripple", "0"},
                      "--attenuation, --ripple: нужно затухание > неравномерность > 0"},
        MissingOption{{"approximationIsNotAnalysed"},
                      {"--fs", "8000", "--kind", "lp", "--approx", "chebyshev"},
                      "--approx"}),
    CaseName());

}  // namespace
}  // namespace zel
