/*
 * Runs the explore command over grids of word lengths and checks its verdicts against figures
 * recomputed from separate design runs, or against the margins and limits the reports carry. Most
 * tests build a command line from one shared low-pass specification, pass it to runZelmorin and
 * read the captured JSON, CSV or text back through small parsing helpers. The failure test instead
 * calls parseHeadlessOptions, prepareCascade and exploreGrid in that order, because it needs to
 * throw from inside the progress callback. The limits of the specification reappear as plain
 * numbers in the checks, so they must change together. Refusals are table-driven, with a fresh
 * directory for every case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/json_reader.h"
#include "headless/report_numbers.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// The checks below repeat these values as literals: 1000 and 1500 Hz as band edges, 2 dB as the
// ripple limit, 40 dB as the attenuation limit. The sweep from 100 Hz in steps of 100 Hz lands
// exactly on both edges, so both bands include their edge point.
const Arguments kSpecification{
    "--kind", "lp",   "--approx",      "zolotarev", "--fs",     "8000", "--pass",  "1000",
    "--stop", "1500", "--attenuation", "40",        "--ripple", "2",    "--sweep", "100:3900:100"};

// The command name comes first, then the shared specification, then the caller's own options. A
// caller may name an option the specification already has, as the refusal cases do with --sweep,
// and it then stands after the specification's own.
Arguments command(const std::string& name, const Arguments& more) {
    Arguments arguments{name};
    arguments.insert(arguments.end(), kSpecification.begin(), kSpecification.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A wrong exit code is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value. Parsing therefore goes on after a failure, and the error text in the message
// tells why the report is unusable.
JsonValue jsonOf(const CommandResult& result) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return parseJson(result.out);
}

// A missing member fails the test rather than the test program.
double number(const JsonValue& object, const char* name) {
    const JsonValue* member = object.member(name);
    EXPECT_NE(member, nullptr) << name;
    // NaN is unequal to everything, itself included, so a later EXPECT_EQ on the result fails too,
    // and any ordering test on it is false.
    return member != nullptr ? member->number : std::nan("");
}

// The figures of one design run, measured the way explore states it measures them.
struct Figures {
    // Highest minus lowest level in the pass band, in dB.
    double ripple;
    // Highest pass-band level minus highest stop-band level, in dB, so it is measured from the
    // pass-band peak and not from 0 dB.
    double attenuation;
    // Sum of the overflow counts listed at all the measured frequencies, transition band included.
    double sweepOverflows;
    // Sum over the sections of the overflows in the reference run, which the report keeps apart
    // from the sweep.
    double referenceOverflows;
};

// Recomputes from a design report what explore claims for the same word lengths, using the band
// edges of kSpecification. It is valid just for reports made with that specification.
Figures designFigures(const JsonValue& report) {
    // The extremes start far outside any real level, so the first point of a band replaces them.
    // Both bands need at least one point, otherwise the differences returned below would be
    // meaningless huge numbers.
    double passHigh = -1e300, passLow = 1e300, stopHigh = -1e300, sweepOverflows = 0;
    for (const JsonValue& point : report.member("response")->member("points")->items) {
        const double hertz = number(point, "frequencyHz");
        const double db = number(point, "db");
        // Both band tests include their edge. With the shared sweep 1000 Hz counts as pass band,
        // 1500 Hz as stop band, and 1100 to 1400 Hz belong to neither, though their overflows are
        // still added.
        if (hertz <= 1000) {
            passHigh = std::max(passHigh, db);
            passLow = std::min(passLow, db);
        }
        if (hertz >= 1500) {
            stopHigh = std::max(stopHigh, db);
        }
        for (const JsonValue& count : point.member("overflows")->items) {
            sweepOverflows += count.number;
        }
    }
    double referenceOverflows = 0;
    for (const JsonValue& section : report.member("sections")->items) {
        referenceOverflows += number(section, "referenceOverflows");
    }
    // For example, pass-band levels from -1.5 to 0.2 dB and a stop-band peak of -41 dB give a
    // ripple of 1.7 dB and an attenuation of 41.2 dB.
    return {passHigh - passLow, passHigh - stopHigh, sweepOverflows, referenceOverflows};
}

// Every combination's figures are those of a design run with its word lengths, and the
// verdict is the cheapest holding combination of that table.
TEST(ExploreCommandTest, EachCombinationIsASingleDesignRunAndTheCheapestIsTheTablesCheapest) {
    // Four coefficient lengths, four arithmetic unit lengths and two converter lengths make 32
    // combinations, and the loop below starts a full design run for each of them.
    const JsonValue explored = jsonOf(runZelmorin(command(
        "explore", {"--coeff", "8:11", "--alu", "11:14", "--adc", "10:11", "--format", "json"})));
    const std::vector<JsonValue>& grid = explored.member("combinations")->items;
    ASSERT_EQ(grid.size(), 4u * 4u * 2u);
    std::optional<std::tuple<int, int, int>> cheapest;
    int holding = 0;
    for (const JsonValue& combination : grid) {
        const auto coeff = static_cast<int>(number(combination, "coeffBits"));
        const auto alu = static_cast<int>(number(combination, "aluBits"));
        const auto adc = static_cast<int>(number(combination, "adcBits"));
        const Figures expected = designFigures(jsonOf(runZelmorin(
            command("design", {"--coeff", std::to_string(coeff), "--alu", std::to_string(alu),
                               "--adc", std::to_string(adc), "--format", "json"}))));
        const std::string where =
            std::to_string(coeff) + "/" + std::to_string(alu) + "/" + std::to_string(adc);
        // The figures are compared without a tolerance, so explore has to reach the same doubles
        // as the single run, and both reports have to print them with enough digits to survive
        // parsing.
        EXPECT_EQ(number(combination, "rippleDb"), expected.ripple) << where;
        EXPECT_EQ(number(combination, "attenuationDb"), expected.attenuation) << where;
        EXPECT_EQ(number(combination, "sweepOverflows"), expected.sweepOverflows) << where;
        EXPECT_EQ(number(combination, "referenceOverflows"), expected.referenceOverflows) << where;
        // The verdict is rebuilt from the design run's figures with inclusive limits, so a ripple
        // of exactly 2 dB still holds. The count of unstable sections is the exception:
        // designFigures does not gather it, so it is read from the combination itself.
        const bool holds = expected.ripple <= 2 && expected.attenuation >= 40 &&
                           expected.sweepOverflows + expected.referenceOverflows == 0 &&
                           number(combination, "unstableSections") == 0;
        EXPECT_EQ(combination.member("holds")->boolean, holds) << where;
        if (holds) {
            ++holding;
            // Tuples compare member by member: the sum of coefficient and arithmetic bits decides
            // first, then the arithmetic bits, then the converter bits. With coeff/alu/adc of
            // 9/13/10 and 10/12/11 both sums are 22, so (22, 12, 11) beats (22, 13, 10) despite
            // its wider converter.
            const std::tuple<int, int, int> cost{coeff + alu, alu, adc};
            cheapest = cheapest ? std::min(*cheapest, cost) : cost;
        }
    }
    // The grid is chosen to have some combinations that hold and some that do not.
    ASSERT_TRUE(cheapest);
    EXPECT_LT(holding, static_cast<int>(grid.size()));
    const JsonValue& verdict = *explored.member("cheapest");
    const auto& [cost, alu, adc] = *cheapest;
    EXPECT_EQ(number(verdict, "aluBits"), alu);
    // The tuple holds the sum and not the coefficient length, so the length is recovered by
    // subtraction: 22 - 12 = 10 in the example above.
    EXPECT_EQ(number(verdict, "coeffBits"), cost - alu);
    EXPECT_EQ(number(verdict, "adcBits"), adc);
    EXPECT_EQ(explored.member("nearest")->type, JsonValue::Type::Null);
}

// Cuts the text from the "command" key to the end of its line, because that entry differs between
// runs with different --jobs values. The key has to be present: without it the second substr gets
// a position past the end and throws std::out_of_range.
std::string withoutCommand(const std::string& report) {
    const std::size_t start = report.find("\"command\"");
    return report.substr(0, start) + report.substr(report.find('\n', start));
}

TEST(ExploreCommandTest, OneThreadAndSeveralGiveTheSameReport) {
    // Seven by seven lengths give 49 combinations, which neither 3 nor 8 threads can share
    // equally, so the order in which the workers finish has a chance to show in the report.
    const Arguments grid{"--coeff", "6:12", "--alu", "10:16", "--format", "json"};
    std::vector<std::string> reports;
    for (const char* jobs : {"1", "3", "8"}) {
        Arguments arguments = command("explore", grid);
        arguments.insert(arguments.end(), {"--jobs", jobs});
        const CommandResult result = runZelmorin(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Not a terminal: no progress line.
        EXPECT_EQ(result.err, "");
        reports.push_back(withoutCommand(result.out));
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(reports[0], reports[2]);
}

// A failure in one analysis ends the search: the workers start no other and the failure
// reaches the caller.
TEST(ExploreCommandTest, AFailingAnalysisStopsEveryWorker) {
    // No command name goes in front here, since parseHeadlessOptions receives the command as its
    // first argument.
    Arguments arguments(kSpecification.begin(), kSpecification.end());
    arguments.insert(arguments.end(), {"--coeff", "6:15", "--alu", "10:13"});
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, arguments);
    auto base = std::make_unique<HeadlessDesign>();
    // This has to run before exploreGrid: it fills the base design and returns the completed
    // options, and the search takes both.
    const DesignOptions completed = prepareCascade(options, *base);
    std::atomic<int> reported{0};
    // Slow and late enough that both workers are busy.
    const auto failAtTheThird = [&](std::size_t, std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The increment and the comparison use the one value the atomic returns, so exactly one
        // call sees 3 and throws, even when two workers report at the same moment.
        if (++reported == 3) {
            throw std::runtime_error("stop");
        }
    };
    // An exception that escaped a thread function would end the whole program through
    // std::terminate, so this passes just when the search carries it back to the calling thread.
    EXPECT_THROW(exploreGrid(*base, completed, 2, failAtTheThird), std::runtime_error);
    // The other worker may finish the analysis it had begun, and no more of the 40.
    EXPECT_LE(reported.load(), 4);
}

// With no holding combination the roles swap: cheapest is null and nearest is an object whose
// failed list has at least one entry. Every shortfall must be strictly positive, because a
// condition met exactly at its limit is not a failed one.
TEST(ExploreCommandTest, WhenNoneHoldsTheNearestAndWhatItMissesAreNamed) {
    const JsonValue explored = jsonOf(
        runZelmorin(command("explore", {"--coeff", "6:9", "--alu", "12", "--format", "json"})));
    EXPECT_EQ(explored.member("cheapest")->type, JsonValue::Type::Null);
    const JsonValue& nearest = *explored.member("nearest");
    ASSERT_EQ(nearest.type, JsonValue::Type::Object);
    const std::vector<JsonValue>& failed = nearest.member("failed")->items;
    ASSERT_FALSE(failed.empty());
    for (const JsonValue& condition : failed) {
        EXPECT_GT(number(condition, "shortBy"), 0);
    }
    // The same grid runs again in the default text format. The expected sentence stops before the
    // word length, so the test fixes the wording but not which combination is nearest.
    const CommandResult text = runZelmorin(command("explore", {"--coeff", "6:9", "--alu", "12"}));
    EXPECT_NE(text.out.find("Ни одно сочетание не выполняет маску. Ближе всех коэффициенты "),
              std::string::npos)
        << text.out;
}

// The part in parentheses of the first line that contains `head`.
std::string reasonAfter(const std::string& text, const std::string& head) {
    const std::size_t at = text.find(head);
    if (at == std::string::npos) {
        // The returned text includes the head searched for. The caller compares two results whose
        // heads differ in the case of their first letter, so two missing lines give different
        // strings and cannot pass as equal.
        return "no line " + head;
    }
    const std::size_t open = text.find('(', at);
    const std::size_t end = text.find('\n', at);
    // Searching backwards from the line end finds the last closing parenthesis, which keeps nested
    // ones: a line ending in "512 (a (b) c)" gives "(a (b) c)". The line found is expected to have
    // a part in parentheses.
    return text.substr(open, text.rfind(')', end) - open + 1);
}

// The combinations all run the screens' rule, but their quantised cascades differ: the line
// that says why gives the slowest pole of the grid, that of the combination that needs most,
// as the text report of that one design says it, not the first combination's.
TEST(ExploreCommandTest, OneRunLengthForAllNamesTheSlowestPoleOfTheGrid) {
    std::string slowestBits;
    double slowest = 0;
    // Covers the same lengths, 6 to 16 inclusive, as the --coeff range given to explore below,
    // with the same arithmetic unit length. The two have to stay in step for the slowest pole to
    // be that of the grid.
    for (int bits = 6; bits <= 16; ++bits) {
        const JsonValue report = jsonOf(runZelmorin(command(
            "design", {"--coeff", std::to_string(bits), "--alu", "16", "--format", "json"})));
        const double radius = number(*report.member("realisation"), "slowestPoleRadius");
        // A pole of radius r dies away as r to the power n, so the largest radius needs the most
        // samples. On a tie the shorter coefficient length is kept.
        if (radius > slowest) {
            slowest = radius;
            slowestBits = std::to_string(bits);
        }
    }
    const CommandResult design =
        runZelmorin(command("design", {"--coeff", slowestBits, "--alu", "16"}));
    const CommandResult explored =
        runZelmorin(command("explore", {"--coeff", "6:16", "--alu", "16"}));
    ASSERT_EQ(explored.exitCode, 0) << explored.err;
    EXPECT_NE(explored.out.find("Отсчетов в прогоне: 512 ("), std::string::npos) << explored.out;
    EXPECT_EQ(reasonAfter(explored.out, "Отсчетов в прогоне: "),
              reasonAfter(design.out, "отсчетов в прогоне: "));
}

// Empty fields are dropped. That lets a table row padded with several spaces split into its cells,
// and removes blank lines when the separator is a line break. For CSV it means that columns keep
// their positions just as long as no cell is empty: "a,,b" gives two fields.
std::vector<std::string> fieldsOf(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        if (!field.empty()) {
            fields.push_back(field);
        }
    }
    return fields;
}

// The lines of a text starting with `head`, and the lines after each.
std::vector<std::string> linesAfter(const std::string& text, const std::string& head) {
    std::vector<std::string> lines = fieldsOf(text, '\n');
    const auto start = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(head);
    });
    // The line with the head is left out, and the rest runs to the end of the text, not to the end
    // of a section. A head that is not found gives an empty list, which the callers catch by
    // asserting on the size before they index.
    return {start == lines.end() ? lines.end() : start + 1, lines.end()};
}

// Every combination carries its margins in every format: how far its ripple stays below
// --ripple and its attenuation above --attenuation, in dB, negative where it falls short.
TEST(ExploreCommandTest, EveryCombinationReportsItsSignedMarginsInEveryFormat) {
    // The same grid is run three times, as JSON, CSV and text, and the results are matched by
    // index, so the three formats must list the combinations in the same order.
    const Arguments grid{"--coeff", "7:10", "--alu", "12:13"};
    Arguments json = command("explore", grid);
    json.insert(json.end(), {"--format", "json"});
    const JsonValue explored = jsonOf(runZelmorin(json));
    EXPECT_EQ(number(*explored.member("mask"), "marginDb"), 0);
    const std::vector<JsonValue>& combinations = explored.member("combinations")->items;
    bool positive = false, negative = false;
    for (const JsonValue& c : combinations) {
        EXPECT_EQ(number(c, "rippleMarginDb"), 2 - number(c, "rippleDb"));
        EXPECT_EQ(number(c, "attenuationMarginDb"), number(c, "attenuationDb") - 40);
        positive = positive || number(c, "attenuationMarginDb") > 0;
        negative = negative || number(c, "attenuationMarginDb") < 0;
    }
    // The grid is chosen to have margins of both signs.
    ASSERT_TRUE(positive && negative);

    Arguments csv = command("explore", grid);
    csv.insert(csv.end(), {"--format", "csv"});
    const CommandResult csvResult = runZelmorin(csv);
    ASSERT_EQ(csvResult.exitCode, 0) << csvResult.err;
    const std::vector<std::string> csvLines = linesAfter(csvResult.out, "# combinations");
    ASSERT_GT(csvLines.size(), combinations.size());
    const std::vector<std::string> columns = fieldsOf(csvLines[0], ',');
    // Finds a column by its heading, so the order of CSV columns is free. An unknown name gives
    // columns.size(), which the assertions after it rule out before a row is indexed.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                        columns.begin());
    };
    ASSERT_LT(column("attenuationMarginDb"), columns.size());
    ASSERT_LT(column("rippleMarginDb"), columns.size());

    const CommandResult text = runZelmorin(command("explore", grid));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> rows = linesAfter(text.out, " Коэф.");
    ASSERT_GT(rows.size(), combinations.size());
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        // csvLines[0] is the row of headings, so combination i stands at i + 1. In the text table
        // the heading is the line searched for and already left out, so there the row is plain i.
        const std::vector<std::string> fields = fieldsOf(csvLines[i + 1], ',');
        EXPECT_EQ(std::stod(fields.at(column("rippleMarginDb"))),
                  number(combinations[i], "rippleMarginDb"));
        EXPECT_EQ(std::stod(fields.at(column("attenuationMarginDb"))),
                  number(combinations[i], "attenuationMarginDb"));
        // The table: ripple, its margin, attenuation, its margin, each margin with its sign;
        // the rounding of the coefficients, then the SNR and the limit cycles.
        const std::vector<std::string> cells = fieldsOf(rows[i], ' ');
        // The cells are addressed by position, so a new column or a space inside a cell shifts the
        // indices 6, 8 and 12 used below.
        ASSERT_GE(cells.size(), 14u) << rows[i];
        // Neither --snr nor --no-limit-cycles: the noise run and the search did not run.
        EXPECT_EQ(cells[12], "---") << rows[i];
        for (const auto& [cell, name] :
             {std::pair{cells[6], "rippleMarginDb"}, std::pair{cells[8], "attenuationMarginDb"}}) {
            const double margin = number(combinations[i], name);
            // A margin of zero is expected with a plus sign. The tolerance of half a unit in the
            // third decimal allows for rounding: a cell of -0.123 matches a margin of -0.1234.
            EXPECT_EQ(cell.front(), margin < 0 ? '-' : '+') << rows[i];
            EXPECT_NEAR(std::stod(cell), margin, 0.0005) << rows[i];
        }
    }
}

// --margin: the mask must hold by that much, in ripple and in attenuation alike.
TEST(ExploreCommandTest, AMarginIsDemandedOfRippleAndAttenuationAlike) {
    const Arguments grid{"--coeff", "7:12", "--alu", "12:14", "--format", "json"};
    // Run without --margin as the yardstick: the attenuation figures of the later runs must equal
    // these, since a margin changes the judgement and not the measurement.
    const JsonValue plain = jsonOf(runZelmorin(command("explore", grid)));
    bool someHeld = false, noneHeld = false;
    for (const double margin : {0.0, 0.05, 0.5}) {
        Arguments arguments = command("explore", grid);
        arguments.insert(arguments.end(), {"--margin", shortNumber(margin)});
        const JsonValue explored = jsonOf(runZelmorin(arguments));
        EXPECT_EQ(number(*explored.member("mask"), "marginDb"), margin);
        const std::vector<JsonValue>& judged = explored.member("combinations")->items;
        ASSERT_EQ(judged.size(), plain.member("combinations")->items.size());
        int holding = 0;
        for (std::size_t i = 0; i < judged.size(); ++i) {
            const JsonValue& c = judged[i];
            // The figures themselves do not depend on the margin.
            EXPECT_EQ(number(c, "attenuationDb"),
                      number(plain.member("combinations")->items[i], "attenuationDb"));
            // A margin of 0.5 dB demands a ripple of at most 1.5 dB and an attenuation of at least
            // 40.5 dB. Overflows and unstable sections have no margin and must still be zero.
            const bool holds = number(c, "rippleMarginDb") >= margin &&
                               number(c, "attenuationMarginDb") >= margin &&
                               number(c, "sweepOverflows") + number(c, "referenceOverflows") == 0 &&
                               number(c, "unstableSections") == 0;
            EXPECT_EQ(c.member("holds")->boolean, holds) << i << " at " << margin;
            holding += holds ? 1 : 0;
        }
        EXPECT_EQ(explored.member("cheapest")->type == JsonValue::Type::Null, holding == 0);
        // A zero margin does not count here, since a combination holding without any margin would
        // not show that a demanded one can be met.
        someHeld = someHeld || (margin > 0 && holding > 0);
        noneHeld = noneHeld || holding == 0;
        // When none holds, the limits the nearest misses are the mask's moved by the margin.
        if (holding == 0) {
            for (const JsonValue& failed : explored.member("nearest")->member("failed")->items) {
                const std::string condition = failed.member("condition")->string;
                // The limits move in opposite directions: at 0.5 dB the ripple limit drops to 1.5
                // and the attenuation limit rises to 40.5. Failed conditions of other kinds are
                // passed over, as the margin does not shift them.
                if (condition == "ripple") {
                    EXPECT_EQ(number(failed, "limit"), 2 - margin);
                }
                if (condition == "attenuation") {
                    EXPECT_EQ(number(failed, "limit"), 40 + margin);
                }
            }
        }
    }
    // The margins are chosen so that one is met by some combination and one by none.
    EXPECT_TRUE(someHeld && noneHeld);
}

// The base holds the name of the case, hence the inner braces around it in the list below; the
// arguments and the expected start of the message follow.
struct Refusal : NamedCase {
    Arguments arguments;
    std::string mention;
};

class ExploreRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ExploreRefusalTest, ExitCodeTwoAndOneLineNamingTheOption) {
    // The directory is named after the case, so the files that one case writes cannot be picked up
    // by another.
    const std::string dir = freshDirectory(std::string("explore_") + GetParam().name);
    // This report is made with a ripple of 1 dB, not the 2 dB of kSpecification. A margin of 1.5
    // would fit under 2, so its refusal shows that the limit was taken from the report.
    const CommandResult designed =
        runZelmorin({"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass",
                     "1000", "--stop", "1500", "--attenuation", "40", "--ripple", "1", "--format",
                     "json", "--output", "d.json"},
                    dir);
    ASSERT_EQ(designed.exitCode, 0);
    std::filesystem::copy_file(
        std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_bandpass/sos.txt", dir + "/sos.txt");
    const CommandResult result = runZelmorin(GetParam().arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    // rfind with position 0 can match just at the start, so this tests a prefix: the message has
    // to begin with the program, the command and the option, while the text after the mention is
    // free.
    EXPECT_EQ(result.err.rfind("zelmorin explore: " + GetParam().mention, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// A mention is either the bare option or a longer part of the message. The longer form is needed
// where one option can be refused for several reasons, as --margin is for a word in place of a
// number and for a value out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExploreRefusalTest,
    ::testing::Values(
        Refusal{{"noPassBandPoint"}, command("explore", {"--sweep", "1100:3900:100"}), "--sweep"},
        Refusal{{"noStopBandPoint"}, command("explore", {"--sweep", "100:1400:100"}), "--sweep"},
        Refusal{{"aluRangeTooWide"}, command("explore", {"--alu", "8:40"}), "--alu"},
        Refusal{{"rangeBackwards"}, command("explore", {"--coeff", "12:8"}), "--coeff"},
        Refusal{{"noJobs"}, command("explore", {"--jobs", "0"}), "--jobs"},
        Refusal{{"negativeMargin"},
                command("explore", {"--margin", "-0.5"}),
                "--margin: запас не меньше 0 и меньше неравномерности 2 дБ, задано -0.5"},
        Refusal{{"marginNotANumber"},
                command("explore", {"--margin", "half"}),
                "--margin: «half» не число"},
        // No ripple stays that far below a limit of 2 dB.
        Refusal{{"marginAsLargeAsTheRipple"},
                command("explore", {"--margin", "2"}),
                "--margin: запас не меньше 0 и меньше неравномерности 2 дБ, задано 2"},
        Refusal{{"marginAboveTheReportsRipple"},
                {"explore", "--sos", "d.json", "--margin", "1.5"},
                "--margin: запас не меньше 0 и меньше неравномерности 1 дБ, задано 1.5"},
        Refusal{{"noHeaderFormat"}, command("explore", {"--format", "c"}), "--format"},
        Refusal{{"noGraph"}, command("explore", {"--graph", "g.png"}), "--graph"},
        Refusal{{"mapIntoTheReport"},
                command("explore", {"--output", "same.png", "--map", "same.png"}),
                "--output, --map"},
        Refusal{{"sosWithoutMask"},
                {"explore", "--sos", "sos.txt", "--fs", "8000", "--kind", "bp", "--pass",
                 "1000,1500", "--stop", "800,1800", "--ripple", "0.5"},
                "--attenuation"},
        // The mask of a cascade from a file keeps the design's edge order.
        Refusal{{"sosPassAndStopOverlap"},
                {"explore", "--sos", "sos.txt", "--fs", "8000", "--kind", "lp", "--pass", "1500",
                 "--stop", "1000", "--attenuation", "40", "--ripple", "1"},
                "--pass, --stop: граничные частоты не по порядку, нужно --pass < --stop"},
        Refusal{{"sosBandPassEdgesReversed"},
                {"explore", "--sos", "sos.txt", "--fs", "8000", "--kind", "bp", "--pass",
                 "1500,1000", "--stop", "800,1800", "--attenuation", "40", "--ripple", "1"},
                "--pass, --stop: граничные частоты не по порядку"},
        // A typed 0 is a level to refuse, not one left out.
        Refusal{{"sosAttenuationTypedZero"},
                {"explore", "--sos", "sos.txt", "--fs", "8000", "--kind", "lp", "--pass", "1000",
                 "--stop", "1500", "--attenuation", "0", "--ripple", "1"},
                "--attenuation, --ripple: нужно затухание > неравномерность > 0"},
        Refusal{{"sosWithApproximation"},
                {"explore", "--sos", "d.json", "--approx", "chebyshev"},
                "--approx"}),
    CaseName());

// A design report carries its mask: explore takes it from there.
TEST(ExploreCommandTest, ADesignReportGivesTheMask) {
    const std::string dir = freshDirectory("explore_report_mask");
    ASSERT_EQ(
        runZelmorin(command("design", {"--format", "json", "--output", "d.json"}), dir).exitCode,
        0);
    // Neither the mask nor the sweep is given here, so both must come from d.json. The whole CSV
    // output is compared with that of a run given the full specification, so a difference in any
    // figure or limit it prints fails the test.
    const CommandResult fromReport =
        runZelmorin({"explore", "--sos", "d.json", "--coeff", "8:10", "--format", "csv"}, dir);
    const CommandResult designed =
        runZelmorin(command("explore", {"--coeff", "8:10", "--format", "csv"}), dir);
    ASSERT_EQ(fromReport.exitCode, 0) << fromReport.err;
    EXPECT_EQ(fromReport.out, designed.out);
}

}  // namespace
}  // namespace zel
