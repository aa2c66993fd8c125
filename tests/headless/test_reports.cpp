#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "views/coefficient_screens.h"

namespace zel {
namespace {

struct Example {
    std::string name;
    std::vector<std::string> arguments;
};

void PrintTo(const Example& example, std::ostream* os) {
    *os << example.name;
}

// Designs of different kinds and approximations, each of at most five sections so that the
// coefficient screen shows them on one page.
const std::vector<Example> kExamples{
    {"LowPassChebyshev",
     {"--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000", "--stop", "1500",
      "--attenuation", "40", "--ripple", "0.5"}},
    {"HighPassButterworth",
     {"--kind", "hp", "--approx", "butterworth", "--fs", "8000", "--pass", "2000", "--stop", "1000",
      "--attenuation", "30", "--ripple", "1"}},
    {"BandPassZolotarev",
     {"--kind", "bp", "--approx", "zolotarev", "--fs", "8000", "--pass", "1000,1500", "--stop",
      "800,1800", "--attenuation", "40", "--ripple", "0.5"}},
    {"BandStopChebyshev",
     {"--kind", "bs", "--approx", "chebyshev", "--fs", "8000", "--pass", "800,1800", "--stop",
      "1000,1500", "--attenuation", "20", "--ripple", "1"}},
};

class ReportTest : public ScreenTest, public ::testing::WithParamInterface<Example> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::string> arguments = GetParam().arguments;
        options = parseDesignOptions(arguments);
        design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
        ASSERT_LE(design->state.sectionCount, 5);
    }

    const DesignState& s() const { return design->state; }

    DesignOptions options;
    std::unique_ptr<HeadlessDesign> design;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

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
        if (lines[i].rfind(title, 0) == 0) {
            std::vector<std::string> rows;
            for (int r = 1; r <= 2 * sectionCount; ++r) {
                rows.push_back(lines.at(i + static_cast<std::size_t>(r)).substr(6));
            }
            return rows;
        }
    }
    return {};
}

// What the coefficient screen shows on one page: section k's numerator on row 4k - 1 and its
// denominator on row 4k + 1, columns 2 to 34.
std::vector<std::string> screenRows(int sectionCount) {
    std::vector<std::string> rows;
    for (int k = 1; k <= sectionCount; ++k) {
        rows.push_back(trimmedRight(screen().text(4 * k - 1, 2, 34)));
        rows.push_back(trimmedRight(screen().text(4 * k + 1, 2, 34)));
    }
    return rows;
}

TEST_P(ReportTest, TextCascadesReadAsTheCoefficientScreensShowThem) {
    const std::string report = textReport(*design, options);
    showSectionCoefficients(design->rawCascade, s().sectionCount);
    EXPECT_EQ(cascadeRows(report, "Звенья фильтра", s().sectionCount),
              screenRows(s().sectionCount));
    showSectionCoefficients(design->normalisedCascade, s().sectionCount);
    EXPECT_EQ(cascadeRows(report, "Звенья после нормировки", s().sectionCount),
              screenRows(s().sectionCount));
    showOverallGain(s().overallGain);
    EXPECT_NE(report.find("Коэффициент: " + trimmedRight(screen().text(21, 47, 69)) + "\n"),
              std::string::npos);
}

void expectCoefficients(const nlohmann::json& object, const Biquad& section) {
    const char* names[2][3] = {{"A2", "A1", "A0"}, {"B2", "B1", "B0"}};
    for (int part = 1; part <= 2; ++part) {
        for (int term = 1; term <= 3; ++term) {
            EXPECT_EQ(object.at(names[part - 1][term - 1]).get<double>(), section.coef[part][term]);
        }
    }
}

TEST_P(ReportTest, JsonParsesAndEveryNumberReadsBackExactly) {
    const nlohmann::json report = nlohmann::json::parse(jsonReport(*design, options));
    EXPECT_EQ(report.at("schema"), "zelmorin-design/1");
    EXPECT_EQ(report.at("command"), options.command);
    const nlohmann::json& spec = report.at("specification");
    EXPECT_EQ(spec.at("kind"), GetParam().arguments.at(1));
    EXPECT_EQ(spec.at("sampleRateHz").get<double>(), s().sampleRateHz);
    EXPECT_EQ(spec.at("stopAttenuationDb").get<double>(), s().stopAttenuationDb);
    EXPECT_EQ(report.at("order").get<int>(), s().order);
    EXPECT_EQ(report.at("sectionCount").get<int>(), s().sectionCount);
    EXPECT_EQ(report.at("overallGain").get<double>(), s().overallGain);
    const nlohmann::json& sections = report.at("sections");
    ASSERT_EQ(sections.size(), static_cast<std::size_t>(s().sectionCount));
    for (int k = 1; k <= s().sectionCount; ++k) {
        const nlohmann::json& section = sections.at(static_cast<std::size_t>(k - 1));
        EXPECT_EQ(section.at("section").get<int>(), k);
        expectCoefficients(section.at("raw"), design->rawCascade[k]);
        expectCoefficients(section.at("normalised"), design->normalisedCascade[k]);
        EXPECT_EQ(section.at("normFactor").get<double>(), s().normFactor[k]);
    }
}

// The rows of the CSV table headed "# name", without its head line.
std::vector<std::vector<std::string>> csvTable(const std::string& report, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = linesOf(report);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "# " + name) {
        ++i;
    }
    for (i += 2; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> fields;
        std::istringstream in(lines[i]);
        for (std::string field; std::getline(in, field, ',');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST_P(ReportTest, CsvTablesHoldTheCascadeAndTheFactorsExactly) {
    const std::string report = csvReport(*design, options);
    const auto cascade = csvTable(report, "cascade");
    ASSERT_EQ(cascade.size(), static_cast<std::size_t>(2 * s().sectionCount));
    for (int k = 1; k <= s().sectionCount; ++k) {
        for (int stage = 0; stage < 2; ++stage) {
            const auto& row = cascade[static_cast<std::size_t>(2 * (k - 1) + stage)];
            ASSERT_EQ(row.size(), 8U);
            EXPECT_EQ(row[0], std::to_string(k));
            EXPECT_EQ(row[1], stage == 0 ? "raw" : "normalised");
            const Biquad& section =
                stage == 0 ? design->rawCascade[k] : design->normalisedCascade[k];
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(std::strtod(row[static_cast<std::size_t>(2 + i)].c_str(), nullptr),
                          section.coef[1 + i / 3][1 + i % 3]);
            }
        }
    }
    const auto factors = csvTable(report, "sections");
    ASSERT_EQ(factors.size(), static_cast<std::size_t>(s().sectionCount));
    for (int k = 1; k <= s().sectionCount; ++k) {
        EXPECT_EQ(std::strtod(factors[static_cast<std::size_t>(k - 1)][1].c_str(), nullptr),
                  s().normFactor[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ReportTest, ::testing::ValuesIn(kExamples), CaseName());

}  // namespace
}  // namespace zel
