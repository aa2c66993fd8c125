/*
 * Runs whole filter designs from command-line options and holds the text, JSON, CSV and C header
 * reports against the design state they were made from. The text report is compared with what the
 * interactive screens draw for that state, so a screen has to be drawn before its cells are read,
 * and read before the next one is drawn. The JSON and CSV reports are parsed back and their
 * numbers compared with the state's doubles, nearly all for exact equality. Helpers cut a block
 * out of a report by its heading; the state counts sections and sweep points from 1, the parsed
 * reports from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "model/section_terms.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "views/coefficient_screens.h"
#include "views/tables.h"

namespace zel {
namespace {

// One design as a command line would give it. The JSON test takes the expected kind from
// arguments[1], so each list has to begin with "--kind" and its value.
struct Example {
    std::string name;
    std::vector<std::string> arguments;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Example. Without it a failing test would show its parameter as raw bytes instead of the name.
void PrintTo(const Example& example, std::ostream* os) {
    *os << example.name;
}

// Designs of different kinds and approximations, each of at most five sections and fewer than
// 15 sweep points, so that every screen shows them on one page.
const std::vector<Example> kExamples{
    {"LowPassChebyshev",
     {"--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000", "--stop", "1500",
      "--attenuation", "40", "--ripple", "0.5", "--sweep", "100:3900:400"}},
    {"HighPassButterworth",
     {"--kind", "hp", "--approx", "butterworth", "--fs", "8000", "--pass", "2000", "--stop", "1000",
      "--attenuation", "30", "--ripple", "1", "--sweep", "250:3750:250", "--coeff", "10"}},
    {"BandPassZolotarev", {"--kind",         "bp",     "--approx",  "zolotarev", "--fs",
                           "8000",           "--pass", "1000,1500", "--stop",    "800,1800",
                           "--attenuation",  "40",     "--ripple",  "0.5",       "--sweep",
                           "500:2500:200.5", "--alu",  "12",        "--adc",     "10"}},
    {"BandStopChebyshev",
     {"--kind", "bs", "--approx", "chebyshev", "--fs", "8000", "--pass", "800,1800", "--stop",
      "1000,1500", "--attenuation", "20", "--ripple", "1", "--sweep", "600:2000:100", "--amplitude",
      "1000.5"}},
};

// The parameter comes through WithParamInterface and not TestWithParam, because ScreenTest already
// brings the ::testing::Test base and a second one would be ambiguous.
class ReportTest : public ScreenTest, public ::testing::WithParamInterface<Example> {
  protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests may rely on a
    // finished design that fits one page.
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::string> arguments = GetParam().arguments;
        options = parseHeadlessOptions(HeadlessCommand::Design, arguments);
        design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
        // The coefficient screen puts section k's denominator on row 4k + 1: section 5 ends on row
        // 21, while a sixth would need row 25, outside the page that screenRows expects.
        ASSERT_LE(design->state.design.sectionCount, 5);
    }

    // Refers into `design`, so it is valid from the end of SetUp for as long as the fixture holds
    // that object.
    const DesignState& s() const { return design->state; }

    DesignOptions options;
    // Kept for the whole test because the reports are made from it and the expected values are
    // read from it afterwards, both from `state` and from `arithmetic`.
    std::unique_ptr<HeadlessDesign> design;
};

// Splits at line feeds and keeps blank lines as empty strings, which csvTable needs to find the
// end of a table. A final line feed adds no extra entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Cuts trailing spaces only, not tabs or line ends. For a text of spaces alone find_last_not_of
// returns npos, npos + 1 wraps to 0 and the whole text goes; for "1.5  " the last kept index is 2
// and the erasing starts at 3.
std::string trimmedRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The report's rows of the block headed `title`: two per section, the section number and the
// six coefficient columns after it.
std::vector<std::string> cascadeRows(const std::string& report, const std::string& title,
                                     int sectionCount) {
    const std::vector<std::string> lines = linesOf(report);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 can match at the start of the line only, so this is
        // a prefix test: text may follow the title, but a title further along a line does not
        // count.
        if (lines[i].rfind(title, 0) == 0) {
            std::vector<std::string> rows;
            for (int r = 1; r <= 2 * sectionCount; ++r) {
                // The first six bytes hold the section number's column, which the screen rows do
                // not have. The right end is left as it is, so a report row with trailing spaces
                // would differ from the trimmed screen row. A report that ends too early makes
                // at() throw, which fails the test.
                rows.push_back(lines.at(i + static_cast<std::size_t>(r)).substr(6));
            }
            return rows;
        }
    }
    // With no such heading the result is empty, and the comparison with screenRows fails, since
    // that gives two rows for each section.
    return {};
}

// What the coefficient screen shows on one page: section k's numerator on row 4k - 1 and its
// denominator on row 4k + 1, columns 2 to 34.
std::vector<std::string> screenRows(int sectionCount) {
    std::vector<std::string> rows;
    // Section 1 is read from rows 3 and 5, section 2 from rows 7 and 9, section 5 from rows 19 and
    // 21. Numerator before denominator is also the order in which cascadeRows returns the report's
    // lines.
    for (int k = 1; k <= sectionCount; ++k) {
        rows.push_back(trimmedRight(screen().text(4 * k - 1, 2, 34)));
        rows.push_back(trimmedRight(screen().text(4 * k + 1, 2, 34)));
    }
    return rows;
}

// Three cascades are compared in turn: as designed, after normalisation and after quantisation.
// The screen and the report have to agree character by character, so a change of number format in
// one of them alone fails here.
TEST_P(ReportTest, TextCascadesReadAsTheCoefficientScreensShowThem) {
    const std::string report = textReport(reportedDesign(*design), options);
    // screenRows reads whatever is on the screen at that moment, so each cascade is drawn directly
    // before its own comparison.
    showSectionCoefficients(sectionsOf(s().raw));
    EXPECT_EQ(cascadeRows(report, "Звенья фильтра", s().design.sectionCount),
              screenRows(s().design.sectionCount));
    showSectionCoefficients(sectionsOf(s().design));
    EXPECT_EQ(cascadeRows(report, "Звенья после нормировки", s().design.sectionCount),
              screenRows(s().design.sectionCount));
    // The gain is taken from row 21, columns 47 to 69, with the padding cut off. The "\n" after it
    // in the search makes sure the report prints nothing more behind the value; a longer number
    // with the same beginning would not match.
    showOverallGain(s().design.overallGain);
    EXPECT_NE(report.find("Коэффициент: " + trimmedRight(screen().text(21, 47, 69)) + "\n"),
              std::string::npos);
    showSectionCoefficients(sectionsOf(s().quantised.cascade));
    EXPECT_EQ(cascadeRows(report, "Звенья после квантования", s().design.sectionCount),
              screenRows(s().design.sectionCount));
}

// Makes table rows comparable whatever their column widths: borders and runs of blanks both
// separate words. Differences in alignment are therefore not noticed by the tests that use it.
std::vector<std::string> wordsOf(std::string text) {
    // The border character takes several bytes in UTF-8, so its whole length is replaced by one
    // space. The replacement holds no border itself, so each pass removes one and the loop ends.
    for (std::size_t at; (at = text.find("│")) != std::string::npos;) {
        text.replace(at, std::string("│").size(), " ");
    }
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The lines of the report after the one starting with `title`, split into words, as many as
// asked; each line cut to its first `width` words.
std::vector<std::vector<std::string>> reportRows(const std::string& report,
                                                 const std::string& title, int count,
                                                 std::size_t width) {
    const std::vector<std::string> lines = linesOf(report);
    std::size_t i = 0;
    // If no line starts with the title, i stops at lines.size(), the loop below does not run and
    // the result is empty.
    while (i < lines.size() && lines[i].rfind(title, 0) != 0) {
        ++i;
    }
    std::vector<std::vector<std::string>> rows;
    // A report that ends early gives fewer rows than asked for instead of an error, so the
    // caller's comparison of sizes or contents has to catch it.
    for (int r = 1; r <= count && i + static_cast<std::size_t>(r) < lines.size(); ++r) {
        std::vector<std::string> words = wordsOf(lines[i + static_cast<std::size_t>(r)]);
        // The minimum lets resize only shorten a row; a larger size would append empty words to a
        // short one.
        words.resize(std::min(words.size(), width));
        rows.push_back(words);
    }
    return rows;
}

// Rows from screen row `first` on, columns 4 to 68 (the tables' body), split into words.
std::vector<std::vector<std::string>> tableRows(int first, int count) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < count; ++r) {
        rows.push_back(wordsOf(screen().text(first + r, 4, 68)));
    }
    return rows;
}

// The digits of each quantised coefficient have to be the same in the report and on the screen,
// although the screen sets three side by side and the report gives each its own line.
TEST_P(ReportTest, TextWordsReadAsTheQuantisedCoefficientScreenShowsThem) {
    const std::string report = textReport(reportedDesign(*design), options);
    showQuantisedCoefficients(s().quantised.digits.quantIntDigits,
                              s().quantised.digits.quantFracDigits, s().design.sectionCount,
                              s().real.coeffBits);
    // Per section a row of A2 A1 A0 and one of B2 B1 B0; the report lists one per line.
    const auto words = reportRows(report, "Разряды коэффициентов", 6 * s().design.sectionCount, 4);
    // The index computed below runs up to 6 * sectionCount - 1, so the number of rows has to be
    // right before any is used.
    ASSERT_EQ(words.size(), static_cast<std::size_t>(6 * s().design.sectionCount));
    for (int k = 1; k <= s().design.sectionCount; ++k) {
        for (int part = 1; part <= 2; ++part) {
            // Part 1 is the numerator on row 4k - 1 and part 2 the denominator on row 4k + 1. For
            // section 2 these are rows 7 and 9.
            const std::vector<std::string> shown =
                wordsOf(screen().text(4 * k - 3 + 2 * part, 3, 55));
            ASSERT_EQ(shown.size(), 3U) << "section " << k;
            for (int term = 1; term <= 3; ++term) {
                const auto& line =
                    words[static_cast<std::size_t>(6 * (k - 1) + 3 * (part - 1) + term - 1)];
                // The row was cut to at most four words, and the digits are the last but one of
                // those left.
                EXPECT_EQ(line.at(line.size() - 2), shown[static_cast<std::size_t>(term - 1)])
                    << "section " << k << " part " << part << " term " << term;
            }
        }
    }
}

// Both tables begin on screen row 8, and reportRows keeps four words a line to match them.
// Comparing whole rows checks the numbers as printed, rounding included, and not their underlying
// values.
TEST_P(ReportTest, TextFactorsAndResponseReadAsTheTablesShowThem) {
    const std::string report = textReport(reportedDesign(*design), options);
    showSectionTable(s().design, s().analysis);
    EXPECT_EQ(reportRows(report, "Звено  К.нормировки", s().design.sectionCount, 4),
              tableRows(8, s().design.sectionCount));
    // The table may show fewer points than were computed, so the expected number of rows comes
    // from shownPointCount and not from responseCount alone.
    const int shown = shownPointCount(s().real.sweepPointCount, s().analysis.responseCount);
    // The bounds keep the comparison meaningful: more than one row to compare, and few enough for
    // a single page of the table.
    ASSERT_GT(shown, 1);
    ASSERT_LT(shown, 15);
    showResponseTable(s().spec, s().real, s().analysis);
    EXPECT_EQ(reportRows(report, "     Частота", shown, 4), tableRows(8, shown));
}

// A section's coefficients with the names the reports give them, in the reports' order.
std::vector<std::pair<std::string, double>> namedCoefficients(const Section& s) {
    // The reports call the numerator A and the denominator B, the other way round from the fields
    // of Section: A2 is b2 and B2 is a2. Both the JSON and the CSV comparisons go through this
    // list, and the CSV one also depends on its order.
    return {{"A2", s.b2}, {"A1", s.b1}, {"A0", s.b0}, {"B2", s.a2}, {"B1", s.a1}, {"B0", s.a0}};
}

// Exact equality is meant: the report has to print enough digits for the parser to get the same
// double back. A missing name makes at() throw, which fails the test.
void expectCoefficients(const nlohmann::json& object, const Section& section) {
    for (const auto& [name, value] : namedCoefficients(section)) {
        EXPECT_EQ(object.at(name).get<double>(), value) << name;
    }
}

// Covers the specification, the realisation, the sections and the response. Most numbers are held
// to exact equality; only the quantised words get a tolerance.
TEST_P(ReportTest, JsonParsesAndEveryNumberReadsBackExactly) {
    const nlohmann::json report =
        nlohmann::json::parse(jsonReport(reportedDesign(*design), options));
    EXPECT_EQ(report.at("schema"), "zelmorin-design/7");
    EXPECT_EQ(report.at("command"), options.command);
    const nlohmann::json& spec = report.at("specification");
    // arguments[1] is the value after "--kind", so the report has to name the kind just as the
    // option spells it.
    EXPECT_EQ(spec.at("kind"), GetParam().arguments.at(1));
    EXPECT_EQ(spec.at("sampleRateHz").get<double>(), s().spec.sampleRateHz);
    EXPECT_EQ(spec.at("stopAttenuationDb").get<double>(), s().spec.stopAttenuationDb);
    EXPECT_EQ(report.at("order").get<int>(), s().design.order);
    EXPECT_EQ(report.at("sectionCount").get<int>(), s().design.sectionCount);
    EXPECT_EQ(report.at("overallGain").get<double>(), s().design.overallGain);
    const nlohmann::json& sections = report.at("sections");
    // Checked before the loop, so that a wrong number of sections stops the test here and not with
    // an exception from at().
    ASSERT_EQ(sections.size(), static_cast<std::size_t>(s().design.sectionCount));
    // k is the section number and the index into the state's arrays, whose first section is at 1;
    // the JSON array starts at 0, hence k - 1.
    for (int k = 1; k <= s().design.sectionCount; ++k) {
        const nlohmann::json& section = sections.at(static_cast<std::size_t>(k - 1));
        EXPECT_EQ(section.at("section").get<int>(), k);
        expectCoefficients(section.at("raw"), s().raw.sectionCoeffs[k]);
        expectCoefficients(section.at("normalised"), s().design.sectionCoeffs[k]);
        EXPECT_EQ(section.at("normFactor").get<double>(), s().design.normFactor[k]);
        EXPECT_EQ(section.at("measuredGain").get<double>(), s().analysis.measuredGain[k]);
        EXPECT_EQ(section.at("scalingFactor").get<double>(),
                  scalingFactor(s().analysis.measuredGain[k]));
        EXPECT_EQ(section.at("largestMagnitude").get<double>(),
                  design->arithmetic.largestMagnitude[k]);
        EXPECT_EQ(section.at("referenceOverflows").get<int>(),
                  design->arithmetic.referenceOverflows[k].count);
        EXPECT_EQ(section.at("unstable").get<bool>(), design->arithmetic.unstable[k]);
        for (const auto& [name, value] :
             namedCoefficients(s().quantised.cascade.sectionCoeffs[k])) {
            const nlohmann::json& q = section.at("quantised").at(name);
            EXPECT_EQ(q.at("value").get<double>(), value);
            // The word is the value in units of the last fraction digit. The analysis
            // adds the digits' weights as exp(-i ln 2), a few units of the last place off
            // the exact powers of two the word stands for.
            EXPECT_NEAR(std::ldexp(static_cast<double>(q.at("word").get<std::int64_t>()),
                                   4 - s().real.coeffBits),
                        value, 1e-14);
            // One digit for each bit of the coefficient word: the design run with "--coeff 10" has
            // to give ten.
            EXPECT_EQ(q.at("digits").get<std::string>().size(),
                      static_cast<std::size_t>(s().real.coeffBits));
        }
    }
    const nlohmann::json& realisation = report.at("realisation");
    EXPECT_EQ(realisation.at("adcBits").get<int>(), s().real.adcBits);
    EXPECT_EQ(realisation.at("coeffBits").get<int>(), s().real.coeffBits);
    // Four bits of the word are not fraction bits: a 10-bit coefficient has 6, so its unit is 2^-6
    // and the word 64 stands for 1.0. The ldexp above uses the same 4.
    EXPECT_EQ(realisation.at("fractionBits").get<int>(), s().real.coeffBits - 4);
    EXPECT_EQ(realisation.at("signalAmplitude").get<double>(), s().real.signalAmplitude);
    EXPECT_EQ(realisation.at("sweepStartHz").get<double>(), s().real.sweepStartHz);
    EXPECT_EQ(realisation.at("sweepStepHz").get<double>(), s().real.sweepStepHz);
    const nlohmann::json& response = report.at("response");
    EXPECT_EQ(response.at("referenceAmplitude").get<double>(), s().analysis.referenceAmplitude);
    const nlohmann::json& points = response.at("points");
    ASSERT_EQ(points.size(), static_cast<std::size_t>(s().analysis.responseCount));
    // The expected frequency is built up by repeated addition. The steps of the examples, 200.5
    // included, are exact in binary, so this equals start + (i - 1) * step to the last bit; a step
    // such as 0.1 would make the equality depend on how the report computes it.
    double frequency = s().real.sweepStartHz;
    for (int i = 1; i <= s().analysis.responseCount; ++i) {
        const nlohmann::json& point = points.at(static_cast<std::size_t>(i - 1));
        EXPECT_EQ(point.at("frequencyHz").get<double>(), frequency);
        EXPECT_EQ(point.at("amplitude").get<double>(), s().analysis.responseAmplitude[i]);
        EXPECT_EQ(point.at("relative").get<double>(),
                  s().analysis.responseAmplitude[i] / s().analysis.referenceAmplitude);
        // Decibels are taken against the input amplitude, while "relative" just above divides by
        // the reference amplitude. The two values are therefore not the same ratio in different
        // units.
        EXPECT_EQ(point.at("db").get<double>(),
                  gainDb(s().analysis.responseAmplitude[i], s().real.signalAmplitude));
        ASSERT_EQ(point.at("overflows").size(), static_cast<std::size_t>(s().design.sectionCount));
        for (int k = 1; k <= s().design.sectionCount; ++k) {
            EXPECT_EQ(point.at("overflows").at(static_cast<std::size_t>(k - 1)).get<int>(),
                      design->arithmetic.sweepOverflows[i][k].count);
        }
        frequency += s().real.sweepStepHz;
    }
}

// The rows of the CSV table headed "# name", without its head line.
std::vector<std::vector<std::string>> csvTable(const std::string& report, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = linesOf(report);
    std::size_t i = 0;
    // The whole line has to match, so "sections" cannot stop at a longer heading that begins with
    // the same word.
    while (i < lines.size() && lines[i] != "# " + name) {
        ++i;
    }
    // Two lines are skipped, the heading and the column names, and the table runs to the next
    // blank line or the end of the report. If the heading is missing, i is already past the end
    // and the result is empty.
    for (i += 2; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> fields;
        std::istringstream in(lines[i]);
        // Plain splitting at commas, with no regard to quotes, so it suits fields without commas
        // or line ends. The quoting of the command is checked on the raw text in a test further
        // down.
        for (std::string field; std::getline(in, field, ',');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST_P(ReportTest, CsvTablesHoldTheCascadeAndTheFactorsExactly) {
    const std::string report = csvReport(reportedDesign(*design), options);
    const auto cascade = csvTable(report, "cascade");
    ASSERT_EQ(cascade.size(), static_cast<std::size_t>(3 * s().design.sectionCount));
    const char* stages[] = {"raw", "normalised", "quantised"};
    for (int k = 1; k <= s().design.sectionCount; ++k) {
        // Same order as `stages`, since one index picks both the expected name and the expected
        // coefficients.
        const Section* sections[] = {&s().raw.sectionCoeffs[k], &s().design.sectionCoeffs[k],
                                     &s().quantised.cascade.sectionCoeffs[k]};
        for (int stage = 0; stage < 3; ++stage) {
            // Each section has three consecutive rows. The quantised row of section 2 is 3 * 1 + 2
            // = 5, counted from 0.
            const auto& row = cascade[static_cast<std::size_t>(3 * (k - 1) + stage)];
            ASSERT_EQ(row.size(), 8U);
            EXPECT_EQ(row[0], std::to_string(k));
            EXPECT_EQ(row[1], stages[stage]);
            // Fields 0 and 1 are the section number and the stage, and the six coefficients follow
            // in the order of namedCoefficients, which makes the eight fields asserted above.
            std::size_t column = 2;
            for (const auto& [name, value] : namedCoefficients(*sections[stage])) {
                EXPECT_EQ(std::strtod(row[column++].c_str(), nullptr), value) << name;
            }
        }
    }
    const auto factors = csvTable(report, "sections");
    ASSERT_EQ(factors.size(), static_cast<std::size_t>(s().design.sectionCount));
    for (int k = 1; k <= s().design.sectionCount; ++k) {
        const auto& row = factors[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(row.size(), 8U);
        EXPECT_EQ(std::strtod(row[1].c_str(), nullptr), s().design.normFactor[k]);
        EXPECT_EQ(std::strtod(row[2].c_str(), nullptr), s().analysis.measuredGain[k]);
        EXPECT_EQ(std::strtod(row[3].c_str(), nullptr),
                  scalingFactor(s().analysis.measuredGain[k]));
        EXPECT_EQ(std::strtod(row[4].c_str(), nullptr), design->arithmetic.largestMagnitude[k]);
        EXPECT_EQ(row[5], std::to_string(design->arithmetic.referenceOverflows[k].count));
        EXPECT_EQ(row[6], design->arithmetic.unstable[k] ? "true" : "false");
    }
    EXPECT_EQ(csvTable(report, "words").size(),
              static_cast<std::size_t>(6 * s().design.sectionCount));
    const auto spec = csvTable(report, "specification");
    const std::vector<std::string> shown{
        "shownPointCount",
        std::to_string(shownPointCount(s().real.sweepPointCount, s().analysis.responseCount))};
    // Looks for a row of exactly these two fields anywhere in the table, so other rows may be
    // added or moved without touching this test.
    EXPECT_NE(std::find(spec.begin(), spec.end(), shown), spec.end());
    const auto response = csvTable(report, "response");
    const auto overflows = csvTable(report, "overflows");
    ASSERT_EQ(response.size(), static_cast<std::size_t>(s().analysis.responseCount));
    ASSERT_EQ(overflows.size(), static_cast<std::size_t>(s().analysis.responseCount));
    for (int i = 1; i <= s().analysis.responseCount; ++i) {
        const auto& row = response[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(std::strtod(row.at(1).c_str(), nullptr), s().analysis.responseAmplitude[i]);
        const auto& counts = overflows[static_cast<std::size_t>(i - 1)];
        // The first field is the frequency, followed by one overflow count per section, so section
        // k stands at index k without a shift.
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(s().design.sectionCount + 1));
        // Compared as text: both tables have to print the frequency in the same way, so that their
        // rows can be joined on it.
        EXPECT_EQ(counts[0], row[0]) << "the same frequency";
        for (int k = 1; k <= s().design.sectionCount; ++k) {
            EXPECT_EQ(counts[static_cast<std::size_t>(k)],
                      std::to_string(design->arithmetic.sweepOverflows[i][k].count));
        }
    }
}

// The command is the one text in the reports that comes from outside as typed.
TEST(ReportTextTest, TheCommandSurvivesQuotesBackslashesAndLineEndsInJsonAndCsv) {
    std::vector<std::string> arguments = kExamples.front().arguments;
    // The value puts together what each format has to escape or quote: quotes, a backslash, a
    // comma, a line feed and a tab.
    arguments.insert(arguments.end(), {"--output", "a \"b\" \\c,\nd\te"});
    const DesignOptions typed = parseHeadlessOptions(HeadlessCommand::Design, arguments);
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(typed, *design);
    // The parser undoes the JSON escapes, so equality with the command as stored shows that
    // nothing was lost or changed.
    EXPECT_EQ(nlohmann::json::parse(jsonReport(reportedDesign(*design), typed)).at("command"),
              typed.command);
    const std::string csv = csvReport(reportedDesign(*design), typed);
    EXPECT_NE(csv.find("command,\"zelmorin design --kind lp"), std::string::npos) << csv;
    // In CSV only the quotes are doubled; the backslash, comma, line feed and tab stand as they
    // are inside the quoted field. The closing quote and line end in the search show that the
    // field ends there.
    EXPECT_NE(csv.find("a \"\"b\"\" \\c,\nd\te\"\n"), std::string::npos) << csv;
}

// With 6-bit coefficients the first section of the low-pass example gets a pole at z = 1.
struct StabilityCase : NamedCase {
    std::string coeffBits;
    // Its length is also the number of sections the design is expected to have.
    std::vector<bool> unstable;  // per section
    // The complete line of the text report, without its line ends.
    std::string textLine;
};

class ReportStabilityTest : public ::testing::TestWithParam<StabilityCase> {};

TEST_P(ReportStabilityTest, EveryFormatSaysWhichSectionsAreUnstableAfterQuantisation) {
    const StabilityCase& c = GetParam();
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Design,
        {"--kind",   "lp",        "--approx", "chebyshev",   "--fs",          "8000",
         "--pass",   "1000",      "--stop",   "1500",        "--attenuation", "40",
         "--ripple", "1",         "--adc",    "8",           "--alu",         "8",
         "--coeff",  c.coeffBits, "--sweep",  "100:3900:200"});
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    // Checked first, because the loop below indexes the JSON and CSV rows by the length of
    // `unstable`.
    ASSERT_EQ(design->state.design.sectionCount, static_cast<std::int16_t>(c.unstable.size()));
    EXPECT_GT(design->state.analysis.responseCount, 0) << "the analysis still runs";

    const std::string text = textReport(reportedDesign(*design), options);
    // The line ends on both sides require the verdict to be a line of its own, with nothing before
    // or after it.
    EXPECT_NE(text.find("\n" + c.textLine + "\n"), std::string::npos) << text;
    const auto sections =
        nlohmann::json::parse(jsonReport(reportedDesign(*design), options)).at("sections");
    const auto rows = csvTable(csvReport(reportedDesign(*design), options), "sections");
    std::string words;
    for (std::size_t i = 0; i < c.unstable.size(); ++i) {
        // A designed cascade is stable: only the quantisation can make it unstable.
        EXPECT_EQ(sections.at(i).at("unstable").dump(), c.unstable[i] ? "\"after\"" : "false") << i;
        EXPECT_EQ(rows.at(i).at(6), c.unstable[i] ? "after" : "false") << i;
        // Builds the initialiser of the C array: {true, false, false} becomes "1, 0, 0".
        words += (i > 0 ? ", " : "") + std::string(c.unstable[i] ? "1" : "0");
    }
    EXPECT_NE(cHeader(reportedDesign(*design), options)
                  .find("zelmorin_unstable_sections[ZELMORIN_SECTION_COUNT] = {" + words + "};"),
              std::string::npos);
}

// The cases differ only in coefficient length. At 4 bits, with 4 of them outside the fraction, no
// fraction bits are left and the coefficients are whole numbers, and all three sections lose their
// stability; at 16 bits none does.
INSTANTIATE_TEST_SUITE_P(
    Coefficients, ReportStabilityTest,
    ::testing::Values(
        StabilityCase{"SixBitsPutAPoleOnTheCircle",
                      "6",
                      {true, false, false},
                      "Звено 1: неустойчиво после квантования (полюс на единичной окружности "
                      "или вне ее)"},
        // Several sections: the verdict agrees with them.
        StabilityCase{"FourBitsPutEveryPoleOnOrOutsideTheCircle",
                      "4",
                      {true, true, true},
                      "Звенья 1, 2, 3: неустойчивы после квантования (полюса на единичной "
                      "окружности или вне ее)"},
        StabilityCase{"SixteenBitsKeepEveryPoleInside",
                      "16",
                      {false, false, false},
                      "Устойчивость: полюса всех звеньев внутри единичной окружности"}),
    CaseName());

// Each of the four designs runs through all five ReportTest tests, so an example added to the list
// has to meet the limits of every screen those tests read.
INSTANTIATE_TEST_SUITE_P(Designs, ReportTest, ::testing::ValuesIn(kExamples), CaseName());

}  // namespace
}  // namespace zel
