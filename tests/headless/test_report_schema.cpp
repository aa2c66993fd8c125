/*
 * Holds the reports to their documented form: the JSON keys and the CSV specification fields, both
 * in order, null for edges a kind does not use, and the refusal to write a C header for too large
 * a coefficient. A fixture runs one band-stop design before each of its tests, and the reports are
 * made from that design together with its options. The CSV test reads the expected names out of
 * the document itself, while the JSON test spells them out. The test of unused edges runs a
 * high-pass design of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"

namespace zel {
namespace {

using Keys = std::vector<std::string>;

// Relies on ordered_json keeping the keys as they stand in the text; plain nlohmann::json would
// sort them and hide a change of order.
Keys keysOf(const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

class ReportSchemaTest : public ::testing::Test {
  protected:
    // Runs afresh for each test, so a test may change the design, as the header test does, without
    // touching the others.
    void SetUp() override {
        options = parseHeadlessOptions(
            HeadlessCommand::Design, {"--kind", "bs", "--approx", "zolotarev", "--fs", "8000",
                                      "--pass", "800,1800", "--stop", "1000,1500", "--attenuation",
                                      "30", "--ripple", "1", "--sweep", "500:2500:500"});
        design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
    }

    // Kept beside the design because the report functions take both, and the header test copies
    // them to change the format.
    DesignOptions options;
    std::unique_ptr<HeadlessDesign> design;
};

// The keys and their order are what docs/design-command.md documents for the schema name.
TEST_F(ReportSchemaTest, JsonKeysStandInTheDocumentedOrder) {
    const auto report = nlohmann::ordered_json::parse(jsonReport(reportedDesign(*design), options));
    EXPECT_EQ(keysOf(report),
              (Keys{"schema", "command", "specification", "realisation", "order", "sectionCount",
                    "overallGain", "sections", "response", "scaleCheck", "noise", "limitCycles"}));
    EXPECT_EQ(keysOf(report.at("specification")),
              (Keys{"kind", "approximation", "sampleRateHz", "passEdgeLowHz", "passEdgeHighHz",
                    "stopEdgeLowHz", "stopEdgeHighHz", "stopAttenuationDb", "passRippleDb"}));
    EXPECT_EQ(
        keysOf(report.at("realisation")),
        (Keys{"arithmetic", "adcBits", "aluBits", "coeffBits", "fractionBits", "quantise",
              "signalAmplitude", "sweepStartHz", "sweepEndHz", "sweepStepHz", "sweepPointCount",
              "periodCount", "sampleCount", "sampleCountReason", "ruleSampleCount",
              "neededSampleCount", "slowestPoleRadius", "scaling", "noiseLevelDbfs"}));
    // The first section stands for the others, as the first point does for the response below.
    const auto& section = report.at("sections").at(0);
    EXPECT_EQ(keysOf(section),
              (Keys{"section", "raw", "normalised", "normFactor", "quantised", "measuredGain",
                    "scalingFactor", "largestMagnitude", "referenceOverflows", "unstable",
                    "referenceWraps", "norms", "noise"}));
    EXPECT_EQ(keysOf(section.at("norms")), (Keys{"l1", "l2", "linf"}));
    EXPECT_EQ(keysOf(section.at("noise")),
              (Keys{"measuredDbfs", "predictedDbfs", "ownPredictedDbfs"}));
    const Keys coefficients{"A2", "A1", "A0", "B2", "B1", "B0"};
    EXPECT_EQ(keysOf(section.at("raw")), coefficients);
    EXPECT_EQ(keysOf(section.at("normalised")), coefficients);
    EXPECT_EQ(keysOf(section.at("quantised")), coefficients);
    // A quantised coefficient is an object of its own; B1 stands for the six.
    EXPECT_EQ(keysOf(section.at("quantised").at("B1")), (Keys{"value", "word", "digits"}));
    EXPECT_EQ(keysOf(report.at("response")),
              (Keys{"referenceAmplitude", "scalingDb", "shownPointCount", "points"}));
    EXPECT_EQ(keysOf(report.at("response").at("points").at(0)),
              (Keys{"frequencyHz", "amplitude", "relative", "db", "idealDb", "quantisedIdealDb",
                    "expectedDb", "overflows", "wraps"}));
    EXPECT_EQ(keysOf(report.at("scaleCheck")), (Keys{"impulseLength", "decayed", "refusal"}));
    EXPECT_EQ(keysOf(report.at("noise")),
              (Keys{"seed", "samples", "settleSamples", "signalDbfs", "measuredDbfs",
                    "predictedDbfs", "snrDb", "overflowSamples"}));
    EXPECT_EQ(keysOf(report.at("limitCycles")),
              (Keys{"trials", "zeroInputSamples", "found", "none"}));
    // Every edge is present: the band-stop kind uses all four.
    for (const char* edge :
         {"passEdgeLowHz", "passEdgeHighHz", "stopEdgeLowHz", "stopEdgeHighHz"}) {
        // The key check above would also pass with null values, so the edges are tested for
        // numbers here.
        EXPECT_TRUE(report.at("specification").at(edge).is_number()) << edge;
    }
}

// The names in backquotes of a stretch of the document, the kind's edges where it says so.
Keys documentedFields(const std::string& listed, const Keys& edges) {
    // Walks the text from left to right and takes whichever comes first, a quoted name or the
    // phrase about edges. A text with `kind`, then the phrase, then `passRippleDb` gives kind, the
    // given edges in their order, and passRippleDb.
    Keys fields;
    constexpr std::string_view kEdges = "the edges the kind uses";
    for (std::size_t at = 0; at < listed.size();) {
        const std::size_t quote = listed.find('`', at);
        const std::size_t phrase = listed.find(kEdges, at);
        // npos is the largest size_t, so a phrase that is not found never compares as earlier, and
        // a phrase after the last backquote is still taken.
        if (phrase < quote) {
            fields.insert(fields.end(), edges.begin(), edges.end());
            at = phrase + kEdges.size();
            continue;
        }
        // Neither a phrase nor a backquote remains. This has to come after the phrase check, or a
        // closing phrase would be lost.
        if (quote == std::string::npos) {
            break;
        }
        const std::size_t closing = listed.find('`', quote + 1);
        fields.push_back(listed.substr(quote + 1, closing - quote - 1));
        // Going on behind the closing backquote makes the next one found an opening one again.
        at = closing + 1;
    }
    return fields;
}

// The field names of the CSV table "specification", in their order.
Keys csvSpecificationFields(const std::string& csv) {
    // 28 is the length of the searched heading with its two newlines, so reading starts at the
    // first row of the table.
    std::istringstream lines(csv.substr(csv.find("# specification\nfield,value\n") + 28));
    Keys fields;
    // The empty line after the table ends it; without that stop, the rows of later tables would be
    // counted as fields.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        fields.push_back(line.substr(0, line.find(',')));
    }
    return fields;
}

// docs/design-command.md lists the fields of the CSV table "specification": the program writes
// exactly those, in that order.
TEST_F(ReportSchemaTest, CsvSpecificationHoldsTheDocumentedFields) {
    // The document is read from the source tree when the test runs, so a change to its list of
    // fields changes what is expected here.
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/docs/design-command.md");
    const std::string doc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t start = doc.find("`specification` (field,value:");
    const std::size_t end = doc.find("), `cascade`", start);
    // One check covers both searches: if the start is not found, it is npos, and a search from
    // there finds nothing either.
    ASSERT_NE(end, std::string::npos) << "the document lists the table";
    // 15 is the length of the table's own name with its backquotes; left in, it would be read as
    // the first field.
    const std::string listed = doc.substr(start + 15, end - start - 15);
    // Band-stop uses all four edges; its dialog asks them in this order.
    const Keys edges{"stopEdgeLowHz", "passEdgeLowHz", "stopEdgeHighHz", "passEdgeHighHz"};
    EXPECT_EQ(csvSpecificationFields(csvReport(reportedDesign(*design), options)),
              documentedFields(listed, edges));
}

TEST(ReportSchemaEdgesTest, EdgesTheKindDoesNotUseAreNull) {
    // A kind with one edge per band gives a single number to --pass and to --stop, and both land
    // in the low edges.
    const DesignOptions options = parseHeadlessOptions(
        HeadlessCommand::Design,
        {"--kind", "hp", "--approx", "butterworth", "--fs", "8000", "--pass", "2000", "--stop",
         "1000", "--attenuation", "30", "--ripple", "1", "--sweep", "1000:3000:500"});
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(options, *design);
    // Plain json is enough here, as the values are looked up by name and order plays no part.
    const auto spec =
        nlohmann::json::parse(jsonReport(reportedDesign(*design), options)).at("specification");
    EXPECT_EQ(spec.at("passEdgeLowHz").get<double>(), 2000.0);
    EXPECT_EQ(spec.at("stopEdgeLowHz").get<double>(), 1000.0);
    EXPECT_TRUE(spec.at("passEdgeHighHz").is_null());
    EXPECT_TRUE(spec.at("stopEdgeHighHz").is_null());
}

// A word of the digit tables has three integer digits: a coefficient of 8 or more has none,
// and a header with a wrong word would be worse than none.
TEST_F(ReportSchemaTest, AHeaderIsRefusedForACoefficientBeyondThreeIntegerDigits) {
    DesignOptions header = options;
    header.format = ReportFormat::C;
    // The untouched design must give a header first; this shows that the exceptions below come
    // from the changed coefficient.
    EXPECT_NE(formatReport(reportedDesign(*design), header).find("zelmorin_coeff_words"),
              std::string::npos);
    // 8.0 is the first value beyond three integer digits, since 7 is the largest whole number they
    // hold; -9.5 shows that the sign does not matter.
    for (const double coefficient : {8.0, -9.5}) {
        // Only this one quantised coefficient is overwritten, and the second pass replaces the
        // first value, so a single bad word is enough to refuse the whole header.
        design->state.quantised.cascade.sectionCoeffs[1].a1 = coefficient;
        EXPECT_THROW(formatReport(reportedDesign(*design), header), ProgramError) << coefficient;
    }
}

}  // namespace
}  // namespace zel
