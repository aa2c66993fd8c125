// The reports of an analysis on a target arithmetic: they name it and its words, list the
// coefficients as the target stores them, and a JSON report read back with --sos repeats the
// analysis exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/target_words.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

const Arguments kLowPass{"--kind",        "lp",      "--approx",    "chebyshev", "--fs",
                         "8000",          "--pass",  "1000",        "--stop",    "1500",
                         "--attenuation", "40",      "--ripple",    "1",         "--amplitude",
                         "1000",          "--sweep", "100:4000:300"};

// The options are added to the shared low-pass arguments, and the other two fields say what the
// reports must then show.
struct TargetCase : NamedCase {
    Arguments options;
    std::string arithmetic;
    // Selects which keys the realisation must have: postShift when true, dataBits when false, and
    // the other one must be absent.
    bool cmsis;
};

class TargetReportTest : public ::testing::TestWithParam<TargetCase> {
  protected:
    // The arguments are taken by value because the case's options are appended to them; the shared
    // kLowPass stays as it is for the next test.
    DesignOptions options(HeadlessCommand command, Arguments arguments) const {
        arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
        return parseHeadlessOptions(command, arguments);
    }
    // The run fills an existing object in place, and the caller becomes its owner. References into
    // the design, such as the target cascade below, hold only while that pointer lives.
    static std::unique_ptr<HeadlessDesign> run(const DesignOptions& options) {
        auto design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
        return design;
    }
};

TEST_P(TargetReportTest, EveryFormatNamesTheArithmeticAndItsWords) {
    const TargetCase& c = GetParam();
    const DesignOptions given = options(HeadlessCommand::Design, kLowPass);
    const auto design = run(given);
    // Must stop the test on failure, since the next line dereferences the optional and doing that
    // to an empty one is undefined.
    ASSERT_TRUE(design->arithmetic.target.has_value());
    const TargetCascade& target = *design->arithmetic.target;
    const ReportedDesign d = reportedDesign(*design);

    const auto json = nlohmann::json::parse(jsonReport(d, given));
    const auto& realisation = json.at("realisation");
    EXPECT_EQ(realisation.at("arithmetic"), c.arithmetic);
    EXPECT_EQ(realisation.at("inputShift"), target.inputShift);
    EXPECT_EQ(realisation.contains("postShift"), c.cmsis);
    EXPECT_EQ(realisation.contains("dataBits"), !c.cmsis);
    EXPECT_EQ(realisation.at("fractionBits"), targetFractionBits(target));
    // Expected of every case, including those that pass no --rounding option.
    EXPECT_EQ(realisation.at("quantise"), "nearest");
    // Sections are counted from 1 here, while the JSON array and targetWords count from 0, so k =
    // 1 checks element 0 of both.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        const auto& quantised =
            json.at("sections").at(static_cast<std::size_t>(k - 1)).at("quantised");
        // Both the stored integer and the value it stands for are compared, each looked up under
        // the word's own name, so a swapped pair of coefficients fails.
        for (const TargetWord& word : targetWords(target, k - 1)) {
            EXPECT_EQ(quantised.at(std::string(word.name)).at("word"), word.word) << k;
            EXPECT_EQ(quantised.at(std::string(word.name)).at("value"), word.value) << k;
        }
    }
    // The text after the name matters in both searches: " (" and the line break keep a longer name
    // that merely starts with this one from passing.
    EXPECT_NE(textReport(d, given).find("  арифметика: " + c.arithmetic + " ("), std::string::npos);
    EXPECT_NE(csvReport(d, given).find("\narithmetic," + c.arithmetic + "\n"), std::string::npos);
}

TEST_P(TargetReportTest, AJsonReportReadBackRepeatsTheAnalysis) {
    const DesignOptions given = options(HeadlessCommand::Design, kLowPass);
    const auto design = run(given);
    auto first = nlohmann::json::parse(jsonReport(reportedDesign(*design), given));
    // The case name keeps the cases from writing to one another's file when they run at the same
    // time.
    const std::string path = testing::TempDir() + "target-report-" + GetParam().name + ".json";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the options parser opens it.
    std::ofstream(path) << first.dump();
    // Nothing but the file: the arithmetic and its words come from the report.
    const DesignOptions again = parseHeadlessOptions(HeadlessCommand::Analyse, {"--sos", path});
    const auto analysed = run(again);
    auto second = nlohmann::json::parse(jsonReport(reportedDesign(*analysed), again));
    // Removed before the comparison, once the second run has finished, so a failed expectation
    // leaves no file behind.
    std::remove(path.c_str());
    // Only what may differ between a design and an analysis of its result is dropped, from both
    // reports alike. A new field that depends on the command would have to be added here.
    for (auto* report : {&first, &second}) {
        report->erase("command");
        (*report)["specification"].erase("approximation");
        for (auto& section : (*report)["sections"]) {
            section.erase("raw");  // the file holds the normalised cascade, not the raw one
        }
    }
    // An exact comparison with no tolerance, numbers included. It can hold because the JSON
    // library writes a double with enough digits to read back the same value.
    EXPECT_EQ(first, second);
}

// Two cases expect the cmsis keys and two the general ones. Df1 also sets rounding and overflow
// explicitly, so these settings have to survive the trip through the file.
INSTANTIATE_TEST_SUITE_P(
    Arithmetics, TargetReportTest,
    ::testing::Values(
        TargetCase{{"CmsisQ15"}, {"--arithmetic", "cmsis-q15"}, "cmsis-q15", true},
        TargetCase{{"CmsisFastQ31"}, {"--arithmetic", "cmsis-fast-q31"}, "cmsis-fast-q31", true},
        TargetCase{{"Df1"},
                   {"--arithmetic", "df1", "--coeff", "14", "--data", "20", "--acc", "36",
                    "--rounding", "nearest", "--overflow", "wrap"},
                   "df1",
                   false},
        TargetCase{{"Tdf2"}, {"--arithmetic", "tdf2", "--data", "24"}, "tdf2", false}),
    CaseName{});

// The counterpart without target options: the same low-pass arguments alone must leave the target
// empty and its shifts out of the report.
TEST(NativeReportTest, NamesTheProgramsOwnArithmeticAndNoTargetWords) {
    const DesignOptions given = parseHeadlessOptions(HeadlessCommand::Design, kLowPass);
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(given, *design);
    EXPECT_FALSE(design->arithmetic.target.has_value());
    const auto realisation =
        nlohmann::json::parse(jsonReport(reportedDesign(*design), given)).at("realisation");
    EXPECT_EQ(realisation.at("arithmetic"), "native");
    EXPECT_FALSE(realisation.contains("inputShift"));
    EXPECT_FALSE(realisation.contains("postShift"));
}

}  // namespace
}  // namespace zel
