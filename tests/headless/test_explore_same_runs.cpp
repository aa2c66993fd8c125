// The search analyses once the combinations whose runs are provably the same (every ALU width
// of the same largest word) and says which rows it took from which: every row is still exactly
// the single analysis of its own word lengths.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/explore_reports.h"
#include "headless/json_reader.h"
#include "headless/reported_design.h"
#include "tests/headless/command_runner.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// Takes the first list by value, so the caller's list stays as it was and can be reused for
// several commands.
Arguments joined(Arguments arguments, const Arguments& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A random small filter and a grid whose ALU range crosses 16 bits, at the converter's full
// scale (which overflows the narrow ALUs) or well below it.
struct RandomGrid {
    // Kept apart from the ranges because singleRun() needs the same filter with one fixed set of
    // word lengths in place of the grid.
    Arguments specification;
    Arguments ranges;
};

// Draws come from the caller's generator in a fixed order, as a braced list is evaluated from left
// to right. Adding, removing or moving a draw therefore changes every later grid of the test.
RandomGrid randomGrid(std::mt19937& random) {
    const auto pick = [&](int first, int last) {
        return std::uniform_int_distribution<int>(first, last)(random);
    };
    static const char* const kKinds[] = {"lp", "hp", "bp", "bs"};
    static const char* const kApproximations[] = {"butterworth", "chebyshev", "zolotarev"};
    // Indexed by the same kind as kKinds, pass edge first, then stop edge, so both tables must
    // keep one order: "hp" passes from 1500 and stops at 1000, the reverse of "lp".
    static const char* const kEdges[][2] = {
        {"1000", "1500"}, {"1500", "1000"}, {"1000,1500", "800,1800"}, {"800,1800", "1000,1500"}};
    const int kind = pick(0, 3);
    // The first width is at most 15 and the last at least 16, so width 16 is in every grid, and
    // wider rows have it to take their runs from.
    const int aluFirst = pick(9, 15);
    const int coeffFirst = pick(7, 12);
    Arguments specification{"--kind",        kKinds[kind],
                            "--approx",      kApproximations[pick(0, 2)],
                            "--fs",          "8000",
                            "--pass",        kEdges[kind][0],
                            "--stop",        kEdges[kind][1],
                            "--attenuation", std::to_string(pick(25, 45)),
                            "--ripple",      "1",
                            "--sweep",       "100:3900:300",
                            "--quantise",    pick(0, 1) == 0 ? "truncate" : "nearest"};
    if (pick(0, 1) == 0) {
        specification = joined(specification, {"--amplitude", "300"});
    }
    // Two coefficient widths, one converter width and 2 to 11 ALU widths give 4 to 22 rows, which
    // matters because the test designs the filter afresh for every row.
    return {specification,
            {"--coeff", std::to_string(coeffFirst) + ":" + std::to_string(coeffFirst + 1), "--alu",
             std::to_string(aluFirst) + ":" + std::to_string(pick(16, 19)), "--adc",
             std::to_string(pick(10, 14))}};
}

// The search gets the options returned by prepareCascade(), not the ones that were parsed.
ExploreResult explored(const Arguments& arguments) {
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, arguments);
    auto base = std::make_unique<HeadlessDesign>();
    const DesignOptions completed = prepareCascade(options, *base);
    return exploreGrid(*base, completed, 2, {});
}

// Computes one row independently of the search: it goes through the design command with the three
// word lengths fixed, then judges the finished design. The word lengths are read back from the
// design state, so a width that was not taken over would show in the compared row.
CombinationFigures singleRun(const Arguments& specification, const WordLengths& bits) {
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Design, joined(specification, {"--coeff", std::to_string(bits.coeffBits),
                                                        "--alu", std::to_string(bits.aluBits),
                                                        "--adc", std::to_string(bits.adcBits)}));
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    return judge(reportedDesign(*design), wordLengthsOf(design->state.real),
                 maskOf(design->state.spec, 0));
}

// Every figure the reports give of a row, as the CSV report writes it, but where it came from.
// The noise run and the limit-cycle search, which these grids do not ask for, are left out.
std::string reportedRow(CombinationFigures figures) {
    // A single run has no other row to refer to, so this field would differ for every taken row
    // even when all its figures agree.
    figures.sameRunsAs.reset();
    figures.snrDb = std::numeric_limits<double>::quiet_NaN();
    figures.limitCycles = 0;
    figures.limitCycleTrials = 0;
    ExploreResult result;
    result.grid = {figures};
    result.nearest = 0;
    const std::string csv = exploreCsvReport(result);
    // Skips two lines and returns the third: in "a\nb\nrow\n" the newlines before it are at 1 and
    // 3, so the row starts at 4.
    const std::size_t start = csv.find('\n', csv.find('\n') + 1) + 1;
    return csv.substr(start, csv.find('\n', start) - start);
}

TEST(ExploreSameRuns, EveryRowOfRandomGridsIsItsOwnSingleRun) {
    // The constant seed repeats the same grids on every run with a given standard library, so the
    // trial number in a failure message is enough to find the grid again.
    std::mt19937 random(27);
    int taken = 0;
    for (int trial = 0; trial < 8; ++trial) {
        const RandomGrid grid = randomGrid(random);
        const ExploreResult result = explored(joined(grid.specification, grid.ranges));
        for (const CombinationFigures& row : result.grid) {
            const std::string where = std::to_string(trial) + ": " +
                                      std::to_string(row.bits.coeffBits) + "/" +
                                      std::to_string(row.bits.aluBits);
            EXPECT_EQ(reportedRow(row), reportedRow(singleRun(grid.specification, row.bits)))
                << where;
            // Width 16 is in every grid and comes before the wider ones, so it is run itself, and
            // exactly the rows above it are taken.
            EXPECT_EQ(row.sameRunsAs.has_value(), row.bits.aluBits > 16) << where;
            taken += row.sameRunsAs ? 1 : 0;
        }
    }
    // A grid whose range ends at 16 has no taken rows. Were all eight like that, the checks above
    // would pass without testing any reuse.
    EXPECT_GT(taken, 0);
}

// Only the ALU widths of one largest word share their runs; the targets' words never do.
TEST(ExploreSameRuns, TheRowsOfOneLargestAluWordAndNoOthers) {
    const Arguments lowPass{"--kind",   "lp",     "--approx",      "chebyshev", "--fs",
                            "8000",     "--pass", "1000",          "--stop",    "1500",
                            "--ripple", "1",      "--attenuation", "40"};
    // An entry of sameRuns() is the index of the row whose runs are used, or the row's own index
    // if it is run itself. Here (8,17) at 4 and (8,18) at 6 both point to 2, which is (8,16); the
    // coefficient width must match too.
    const std::vector<WordLengths> native = combinations(parseHeadlessOptions(
        HeadlessCommand::Explore, joined(lowPass, {"--coeff", "8:9", "--alu", "15:18"})));
    // coefficients innermost: (8,15) (9,15) (8,16) (9,16) (8,17) (9,17) (8,18) (9,18)
    EXPECT_EQ(sameRuns(native), (std::vector<std::size_t>{0, 1, 2, 3, 2, 3, 2, 3}));
    // The same widths 16 to 18, given as --data for df1, are not merged: each row keeps its own
    // index.
    const std::vector<WordLengths> df1 = combinations(parseHeadlessOptions(
        HeadlessCommand::Explore,
        joined(lowPass, {"--arithmetic", "df1", "--coeff", "12", "--data", "16:18"})));
    EXPECT_EQ(sameRuns(df1), (std::vector<std::size_t>{0, 1, 2}));
}

// Each report says which rows were taken from which.
TEST(ExploreSameRuns, EveryFormatSaysWhichRowsAreTakenFromWhich) {
    // The ALU range gives rows 0, 1 and 2 for widths 15, 16 and 17, so only row 2 is taken, and it
    // is taken from row 1.
    const Arguments grid{
        "explore", "--kind", "lp",     "--approx", "chebyshev", "--fs",          "8000",
        "--pass",  "1000",   "--stop", "1500",     "--sweep",   "100:3900:300",  "--coeff",
        "10",      "--alu",  "15:17",  "--ripple", "1",         "--attenuation", "40"};
    const CommandResult text = runZelmorin(grid);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("АЛУ 17: те же прогоны, что при АЛУ 16 (тот же предел 32765), строки "
                            "взяты из них (CSV и JSON: sameRunsAs)"),
              std::string::npos)
        << text.out;

    const CommandResult json = runZelmorin(joined(grid, {"--format", "json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue report = parseJson(json.out);
    EXPECT_EQ(report.member("schema")->string, "zelmorin-explore/5");
    const std::vector<JsonValue>& rows = report.member("combinations")->items;
    // Must be an assertion that stops the test, since the lines below index the rows directly.
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].member("sameRunsAs")->type, JsonValue::Type::Null);
    EXPECT_EQ(rows[1].member("sameRunsAs")->type, JsonValue::Type::Null);
    // The value is the zero-based index of the source row, not its ALU width; rows that were run
    // themselves carry null.
    EXPECT_EQ(rows[2].member("sameRunsAs")->number, 1);

    const CommandResult csv = runZelmorin(joined(grid, {"--format", "csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_NE(csv.out.find(",accBits,sameRunsAs,snrDb,limitCycles,limitCycleTrials\n"),
              std::string::npos)
        << csv.out;
    // Searching for the newline as well ties the match to the start of a line, so the same digits
    // inside another row are not found. A missing row gives an empty string, which then fails the
    // expectations below.
    const auto rowOf = [&](const std::string& start) {
        const std::size_t at = csv.out.find("\n" + start);
        return at == std::string::npos
                   ? std::string()
                   : csv.out.substr(at + 1, csv.out.find('\n', at + 1) - at - 1);
    };
    // By the header's column order the field after accBits is sameRunsAs: empty for width 16,
    // which was run itself, and 1 for width 17. The closing comma keeps 1 from matching a longer
    // number such as 10.
    EXPECT_NE(rowOf("10,16,12,").find(",native,0,,"), std::string::npos) << csv.out;
    EXPECT_NE(rowOf("10,17,12,").find(",native,0,1,"), std::string::npos) << csv.out;
}

}  // namespace
}  // namespace zel
