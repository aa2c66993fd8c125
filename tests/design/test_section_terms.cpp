/*
 * Checks the tables that tie a section's coefficients to their screen positions, and the span that
 * presents the one-based section array from index zero. The layout test reads one section with six
 * distinct values through each place's member pointer, so a place tied to the wrong coefficient
 * yields a wrong number. The remaining tests cover the accepted section counts and expect a
 * ProgramError just outside the valid counts and parts.
 */
#include "model/section_terms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_error.h"

namespace zel {
namespace {

// Every coefficient a value of its own: b0..b2 = 1..3, a0..a2 = 4..6.
constexpr Section kDistinct{.b0 = 1, .b1 = 2, .b2 = 3, .a0 = 4, .a1 = 5, .a2 = 6};

struct ShownCoefficient {
    std::string name;
    int part, term;
    double value;
    bool operator==(const ShownCoefficient&) const = default;
};

// Applying each member pointer to kDistinct makes the places comparable by value: the one named A2
// must give 3, which only b2 holds.
std::vector<ShownCoefficient> shown(std::span<const CoefficientPlace> places) {
    std::vector<ShownCoefficient> coefficients;
    for (const CoefficientPlace& place : places) {
        coefficients.push_back(
            {std::string(place.name), place.part, place.term, kDistinct.*place.value});
    }
    return coefficients;
}

// As the screens show a section: A2 A1 A0 the numerator's z^-2, z^-1, z^0 terms (b2 b1 b0),
// over B2 B1 B0 the denominator's (a2 a1 a0).
TEST(SectionTermsTest, ThePlacesAreTheScreensLayoutOfTheNamedCoefficients) {
    const std::vector<ShownCoefficient> numerator{
        {"A2", 1, 1, 3}, {"A1", 1, 2, 2}, {"A0", 1, 3, 1}};
    const std::vector<ShownCoefficient> denominator{
        {"B2", 2, 1, 6}, {"B1", 2, 2, 5}, {"B0", 2, 3, 4}};
    std::vector<ShownCoefficient> all = numerator;
    all.insert(all.end(), denominator.begin(), denominator.end());
    EXPECT_EQ(shown(kCoefficientPlaces), all);
    EXPECT_EQ(shown(numeratorPlaces()), numerator);
    EXPECT_EQ(shown(denominatorPlaces()), denominator);
    EXPECT_EQ(shown(placesOfPart(1)), numerator);
    EXPECT_EQ(shown(placesOfPart(2)), denominator);
}

TEST(SectionTermsTest, TheSpanHoldsSectionsOneToTheCountFromIndexZero) {
    CascadeDesign design{};
    design.sectionCount = 2;
    design.sectionCoeffs[1].b0 = 10;
    design.sectionCoeffs[2].b0 = 20;
    design.sectionCoeffs[3].b0 = 30;  // beyond the count
    const std::span<const Section> sections = sectionsOf(design);
    ASSERT_EQ(sections.size(), 2U);
    EXPECT_EQ(sections[0].b0, 10);
    EXPECT_EQ(sections[1].b0, 20);
    EXPECT_EQ(sectionNumberOf(0), 1);
    // Comparing addresses proves the span views the design's own array: span index 1 is section 2,
    // so both sides must be the same object, not equal copies.
    EXPECT_EQ(&design.sectionCoeffs[sectionNumberOf(1)], &sections[1]);
    design.sectionCount = 0;
    EXPECT_TRUE(sectionsOf(design).empty());
    design.sectionCount = kMaxSections;
    EXPECT_EQ(sectionsOf(design).size(), static_cast<std::size_t>(kMaxSections));
}

// The plain function pointer accepts only lambdas without captures, so the value under test
// travels as the argument.
void expectRangeCheckError(void (*access)(int), int argument) {
    try {
        access(argument);
        ADD_FAILURE() << argument << ": no error";
    } catch (const ProgramError& e) {
        EXPECT_EQ(e.category, ErrorCategory::RangeCheckError) << argument;
    }
}

TEST(SectionTermsTest, ACountBeyondTheArrayOrAPartBeyondTwoIsARangeCheckError) {
    const auto sectionsOfCount = [](int count) {
        CascadeDesign design{};
        design.sectionCount = static_cast<std::int16_t>(count);
        (void)sectionsOf(design);
    };
    // These are the nearest counts outside the accepted range, 0 to kMaxSections.
    for (const int count : {kMaxSections + 1, -1}) {
        expectRangeCheckError(sectionsOfCount, count);
    }
    for (const int part : {0, 3}) {
        expectRangeCheckError([](int p) { (void)placesOfPart(p); }, part);
    }
}

}  // namespace
}  // namespace zel
