/*
 * Checks how second-order sections of a cascade are ordered and how numerators are paired with
 * poles. An elliptic design, or small hand-made sections with known pole radii and zero angles,
 * goes through sectionOrders, poleRadius, orderRefusal and nearestPairing. Orders and refusals are
 * compared exactly; where sections or numerators have moved, the magnitude response before and
 * after must also agree within a small tolerance. An order lists section numbers from 1, while the
 * vectors holding the sections count from 0. The tests share no mutable state, so they can run in
 * any order.
 */
#include "fixedpoint/section_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <set>
#include <span>
#include <vector>

#include "design/design_chain.h"
#include "fixedpoint/scaling_norms.h"
#include "fixedpoint/target_cascade.h"
#include "headless/ideal_response.h"
#include "model/section_terms.h"
#include "tests/support/example_designs.h"

namespace zel {
namespace {

// A four-section elliptic low-pass (order 8).
CascadeDesign ellipticDesign() {
    const DesignState s = specification(FilterKind::LowPass, Zolotarev, {1000, 1200}, 70, 0.5);
    return normaliseSections(rawCascadeOf(s.spec));
}

TEST(SectionOrders, AllTwentyFourOrdersOfFourSectionsTheGivenFirst) {
    const CascadeDesign design = ellipticDesign();
    // The 24 below is 4!, so a design with another number of sections must stop the test here.
    ASSERT_EQ(design.sectionCount, 4);
    const std::vector<SectionOrder> orders = sectionOrders(sectionsOf(design), OrderChoice::All);
    ASSERT_EQ(orders.size(), 24U);
    EXPECT_EQ(orders.front(), (SectionOrder{1, 2, 3, 4}));
    // The set drops repeats. 24 distinct orders, each a valid permutation of 1..4, can only be the
    // whole 4! of them.
    const std::set<SectionOrder> distinct(orders.begin(), orders.end());
    EXPECT_EQ(distinct.size(), 24U);
    for (const SectionOrder& order : orders) {
        EXPECT_EQ(orderRefusal(order, 4), "");
    }
}

// Every order gives the same ideal response at every sweep point.
TEST(SectionOrders, ReorderingLeavesTheIdealResponseAsItIs) {
    const CascadeDesign design = ellipticDesign();
    std::vector<Section> stored;
    std::vector<double> gains;
    // The design's arrays count sections from 1 and the vectors from 0, so section k lands at
    // index k - 1.
    for (int k = 1; k <= design.sectionCount; ++k) {
        stored.push_back(design.sectionCoeffs[k]);
        gains.push_back(design.normFactor[k]);
    }
    for (const SectionOrder& order : sectionOrders(sectionsOf(design), OrderChoice::All)) {
        CascadeDesign reordered = design;
        // Sections and factors go through the same order, so each section keeps its own factor.
        const std::vector<Section> sections = inOrder<Section>(stored, order);
        const std::vector<double> orderedGains = inOrder<double>(gains, order);
        double gain = 1;
        for (int k = 1; k <= design.sectionCount; ++k) {
            reordered.sectionCoeffs[k] = sections[static_cast<std::size_t>(k - 1)];
            // The product of the reordered factors stands in for overallGain. The comparison below
            // therefore also requires overallGain to equal the product of the normFactor values,
            // whatever the order of multiplication.
            gain *= orderedGains[static_cast<std::size_t>(k - 1)];
        }
        // The sampling rate is 8000, so the sweep runs from 0 up to and including half of it. The
        // tolerance of 1e-9 is in decibels and absorbs the rounding of products taken in another
        // order.
        for (double f = 0; f <= 4000; f += 50) {
            const double given =
                cascadeMagnitudeDb(sectionsOf(design), design.overallGain, f, 8000);
            const double other = cascadeMagnitudeDb(sectionsOf(reordered), gain, f, 8000);
            EXPECT_NEAR(other, given, 1e-9) << f;
        }
    }
}

// Sections whose pole radii are 0.5, 0.9 and 0.7.
const std::vector<Section> kRadii{
    {1, 0, 0, 1, 0, 0.25}, {1, 0, 0, 1, -1.8, 0.81}, {1, 0, 0, 1, -0.7, 0}};

TEST(SectionOrders, UpAndDownByPoleRadius) {
    // The given order comes first, then increasing and then decreasing pole radius. Radii 0.5,
    // 0.9, 0.7 increase as sections 1, 3, 2 and decrease as 2, 3, 1.
    EXPECT_EQ(sectionOrders(kRadii, OrderChoice::UpDown),
              (std::vector<SectionOrder>{{1, 2, 3}, {1, 3, 2}, {2, 3, 1}}));
    EXPECT_EQ(sectionOrders(kRadii, OrderChoice::Given), (std::vector<SectionOrder>{{1, 2, 3}}));
    // Already in increasing order: that order is the given one, listed once.
    const std::vector<Section> rising{kRadii[0], kRadii[2], kRadii[1]};
    EXPECT_EQ(sectionOrders(rising, OrderChoice::UpDown),
              (std::vector<SectionOrder>{{1, 2, 3}, {3, 2, 1}}));
}

TEST(SectionOrders, BeyondSixSectionsAllIsUpAndDown) {
    // The radii become 0.5, 0.9, 0.7, 0.5, 0.9, 0.7, 0.5. Seven sections would have 7! = 5040
    // orders, but the result holds just three: given, increasing and decreasing.
    std::vector<Section> seven(kRadii.begin(), kRadii.end());
    seven.insert(seven.end(), kRadii.begin(), kRadii.end());
    seven.push_back(kRadii[0]);
    EXPECT_EQ(sectionOrders(seven, OrderChoice::All), sectionOrders(seven, OrderChoice::UpDown));
    EXPECT_EQ(sectionOrders(seven, OrderChoice::All).size(), 3U);
    const std::vector<Section> six(seven.begin(), seven.begin() + 6);
    // 6! = 720 although each section occurs twice here: orders differ by section number, not by
    // coefficient values.
    EXPECT_EQ(sectionOrders(six, OrderChoice::All).size(), 720U);
}

TEST(PoleRadius, OfComplexRealFirstOrderAndNoPoles) {
    // 1.44 - 2 is negative, so the poles are a complex pair whose radius is the square root of a2.
    EXPECT_NEAR(poleRadius({1, 0, 0, 1, -1.2, 0.5}), std::sqrt(0.5), 1e-15);
    // The real poles are (1.5 ± 0.1) / 2, that is 0.8 and 0.7; the larger one counts.
    EXPECT_NEAR(poleRadius({1, 0, 0, 1, -1.5, 0.56}), 0.8, 1e-15);
    // With a0 = 2 the pole is at 1.8 / 2 = 0.9, so the coefficients have to be taken relative to
    // a0.
    EXPECT_NEAR(poleRadius({1, 0, 0, 2, -1.8, 0}), 0.9, 1e-15);
    EXPECT_EQ(poleRadius({1, 0, 0, 1, 0, 0}), 0);
    // With a0 = 0 as well there is nothing to divide by, and the radius must still be 0 rather
    // than NaN.
    EXPECT_EQ(poleRadius({1, 0, 0, 0, 0, 0}), 0);
}

TEST(OrderRefusal, APermutationOrWhyNot) {
    EXPECT_EQ(orderRefusal(std::vector<int>{3, 1, 2}, 3), "");
    const std::string refusal =
        "порядок звеньев должен назвать каждое из звеньев 1..3 ровно один раз";
    // A repeated number, a missing one, a number below 1 and one too many give the same text,
    // which names the range 1..3 from the count passed in.
    EXPECT_EQ(orderRefusal(std::vector<int>{1, 1, 2}, 3), refusal);
    EXPECT_EQ(orderRefusal(std::vector<int>{1, 2}, 3), refusal);
    EXPECT_EQ(orderRefusal(std::vector<int>{0, 1, 2}, 3), refusal);
    EXPECT_EQ(orderRefusal(std::vector<int>{1, 2, 3, 4}, 3), refusal);
}

// Zeros of a numerator at angle t on the unit circle: 1 - 2 cos t z^-1 + z^-2.
Section withZerosAt(double t, double a1, double a2) {
    // b1 depends on the angle alone, so the tests below can recognise a moved numerator by its b1.
    return {1, -2 * std::cos(t), 1, 1, a1, a2};
}
// Poles at radius r, angle t: 1 - 2 r cos t z^-1 + r^2 z^-2.
double poleA1(double r, double t) {
    // This gives a1 only; the caller must pass the matching a2 = r^2 itself, such as 0.36 for r =
    // 0.6.
    return -2 * r * std::cos(t);
}

// Compares two cascades by magnitude with unit gains, from 0 up to pi. The tolerance is relative
// to the magnitude, so deep stop-band values are held as tightly as those of the pass band.
void expectSameProduct(const std::vector<Section>& given, const std::vector<Section>& paired) {
    const std::vector<double> ones(given.size(), 1.0);
    const auto before = targetSections(given, ones).sections;
    const auto after = targetSections(paired, ones).sections;
    for (double w = 0; w <= std::numbers::pi; w += 0.05) {
        EXPECT_NEAR(cascadeMagnitude(after, w), cascadeMagnitude(before, w),
                    1e-12 * cascadeMagnitude(before, w))
            << w;
    }
}

TEST(NearestPairing, EachPolePairTakesTheNearestZerosTheSharpestFirst) {
    // Section 1: poles 0.6 at 0.5 rad, zeros at 0.6; section 2: poles 0.98 at 0.7, zeros at 2.5.
    // Both pole pairs lie nearest the zeros at 0.6; section 2's, nearer the unit circle, take
    // them first, and section 1 is left the zeros at 2.5.
    const std::vector<Section> given{withZerosAt(0.6, poleA1(0.6, 0.5), 0.36),
                                     withZerosAt(2.5, poleA1(0.98, 0.7), 0.98 * 0.98)};
    // The distance to the zeros at 0.6 is about 0.10 for section 2's poles and 0.41 for section
    // 1's. Serving the sections in their given order would hand those zeros to section 1 instead.
    const std::vector<Section> paired = nearestPairing(given);
    EXPECT_EQ(paired[0].b1, given[1].b1);
    EXPECT_EQ(paired[1].b1, given[0].b1);
    // The poles stay in their places; the numerators move between the sections.
    EXPECT_EQ(paired[0].a1, given[0].a1);
    EXPECT_EQ(paired[1].a1, given[1].a1);
    expectSameProduct(given, paired);
}

// An elliptic cascade: every numerator is used once, and the product is the same.
TEST(NearestPairing, MovesNumeratorsWholeInAnEllipticCascade) {
    const CascadeDesign design = ellipticDesign();
    const std::span<const Section> sections = sectionsOf(design);
    const std::vector<Section> given(sections.begin(), sections.end());
    const std::vector<Section> paired = nearestPairing(given);
    std::vector<double> before;
    std::vector<double> after;
    for (std::size_t k = 0; k < given.size(); ++k) {
        before.push_back(given[k].b1);
        after.push_back(paired[k].b1);
        EXPECT_EQ(paired[k].a1, given[k].a1);
    }
    // A numerator may end up in any section, so the sorted lists are compared. Exact equality
    // shows that the b1 values were moved, not recomputed, and that none was used twice.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // b1 says nothing about the rest of a numerator; a lost b0 or b2 would show up in the product.
    expectSameProduct(given, paired);
}

}  // namespace
}  // namespace zel
