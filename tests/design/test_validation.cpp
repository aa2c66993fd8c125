/*
 * Exercises the checks that a filter design has to pass, from the specification through the order,
 * the prototype and the sections to the final scaling. A check returns an empty optional when it
 * has nothing against its input, or a DesignRefusal with the reason and the filter kind; a kind
 * outside the known four is thrown as a ProgramError instead. The scaling returns a variant
 * holding either the scaled cascade or the refusal. Tables that need a full specification are
 * written as Spec rows, which specificationOf() converts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "design/design_chain.h"
#include "design/validation.h"
#include "platform/program_error.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

// Rows fill these fields by position, with the edges in the rising order of a band-pass. A
// low-pass row is judged by passHigh and stopHigh, a high-pass row by stopLow and passLow. A
// band-stop has its pass edges outside, so 1200, 1000, 1900, 1600 means pass up to 1000, stop from
// 1200 to 1600 and pass again from 1900.
struct Spec {
    FilterKind kind;
    double stopLow, passLow, passHigh, stopHigh, fs, as, ap;
};

Specification specificationOf(const Spec& spec) {
    Specification s;
    s.filterKind = spec.kind;
    s.stopEdgeLowHz = spec.stopLow;
    s.passEdgeLowHz = spec.passLow;
    s.passEdgeHighHz = spec.passHigh;
    s.stopEdgeHighHz = spec.stopHigh;
    s.sampleRateHz = spec.fs;
    s.stopAttenuationDb = spec.as;
    s.passRippleDb = spec.ap;
    return s;
}

TEST(ValidationTest, ConsistentSpecificationsOfEveryKindPass) {
    const Spec specs[] = {
        {FilterKind::LowPass, 0, 0, 1000, 1500, 8000, 40, 1},
        {FilterKind::HighPass, 1000, 1500, 0, 0, 8000, 40, 1},
        {FilterKind::BandPass, 800, 1000, 1500, 1800, 8000, 40, 1},
        {FilterKind::BandStop, 1200, 1000, 1900, 1600, 8000, 40, 1},
        // The unused edges of a low-pass or high-pass design are not looked at.
        {FilterKind::LowPass, -5, 9000, 1000, 1500, 8000, 40, 1},
        {FilterKind::HighPass, 1000, 1500, 1e9, -1, 8000, 40, 1},
    };
    for (const auto& spec : specs) {
        EXPECT_EQ(checkSpecification(specificationOf(spec)), std::nullopt) << int(spec.kind);
    }
}

// A kind that is none of the four (none chosen yet, or a stray number) stops with a range check
// error instead of being checked as a band-stop design.
TEST(ValidationTest, AKindOutsideTheFourIsARangeCheckError) {
    for (const int number : {0, 5}) {
        Specification spec =
            specificationOf({FilterKind::BandStop, 1200, 1000, 1900, 1600, 8000, 40, 1});
        // The cast makes a kind with no named value while edges and levels stay those of a valid
        // band-stop, so nothing but the kind can cause the error.
        spec.filterKind = static_cast<FilterKind>(number);
        try {
            checkSpecification(spec);
            ADD_FAILURE() << "kind " << number << " was checked";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.category, ErrorCategory::RangeCheckError) << "kind " << number;
        }
    }
}

TEST(ValidationTest, BrokenSpecificationsAreRefusedWithTheirReason) {
    struct Case {
        Spec spec;
        Reason reason;
    };
    // The limits themselves are refused too: an edge at 0 or at 4000, half of the 8000 Hz rate,
    // two equal edges, and a stop attenuation equal to the pass ripple. With a rate of 0 or −8000
    // the edges in use are out of range as well, so the expected reason shows that the rate is
    // judged first.
    const Case cases[] = {
        {{FilterKind::LowPass, 0, 0, 1000, 1500, 0, 40, 1}, Reason::BadSampleRate},
        {{FilterKind::LowPass, 0, 0, 1000, 1500, -8000, 40, 1}, Reason::BadSampleRate},
        {{FilterKind::LowPass, 0, 0, 0, 1500, 8000, 40, 1}, Reason::EdgeOutOfRange},
        {{FilterKind::LowPass, 0, 0, 1000, 4000, 8000, 40, 1}, Reason::EdgeOutOfRange},
        {{FilterKind::HighPass, -100, 1500, 0, 0, 8000, 40, 1}, Reason::EdgeOutOfRange},
        {{FilterKind::BandPass, 800, 1000, 1500, 4000, 8000, 40, 1}, Reason::EdgeOutOfRange},
        {{FilterKind::LowPass, 0, 0, 1500, 1000, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::LowPass, 0, 0, 1000, 1000, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::HighPass, 1500, 1000, 0, 0, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::BandPass, 800, 1000, 1000, 1800, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::BandPass, 1000, 800, 1500, 1800, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::BandPass, 800, 1000, 1500, 1400, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        // Band-stop edges in band-pass order.
        {{FilterKind::BandStop, 800, 1000, 1500, 1800, 8000, 40, 1}, Reason::EdgesOutOfOrder},
        {{FilterKind::LowPass, 0, 0, 1000, 1500, 8000, 40, 0}, Reason::BadLevels},
        {{FilterKind::LowPass, 0, 0, 1000, 1500, 8000, 40, -1}, Reason::BadLevels},
        {{FilterKind::LowPass, 0, 0, 1000, 1500, 8000, 1, 1}, Reason::BadLevels},
        {{FilterKind::LowPass, 0, 0, 1000, 1500, 8000, 0.5, 1}, Reason::BadLevels},
    };
    for (const auto& c : cases) {
        const auto refusal = checkSpecification(specificationOf(c.spec));
        // The assertion leaves the test before an empty optional could be dereferenced.
        ASSERT_TRUE(refusal.has_value()) << int(c.spec.kind) << " " << c.spec.passHigh;
        EXPECT_EQ(refusal->reason, c.reason);
        EXPECT_EQ(refusal->filterKind, c.spec.kind);
        // No order has been worked out when a specification is checked, so the refusal carries 0.
        EXPECT_EQ(refusal->order, 0);
    }
}

TEST(ValidationTest, OrdersMustFitThePolesAndTheTwentySections) {
    struct Case {
        FilterKind kind;
        std::uint8_t approximation;
        int order;
        std::optional<Reason> reason;
        int limit;
    };
    // A low-pass or high-pass of order n needs n/2 sections, rounded up, so order 40 fills all
    // twenty. Butterworth and Chebyshev already end at 30, where sections are still free. The band
    // kinds double the order, so order 20 takes twenty second-order sections. An order that is too
    // small reports a limit of 0.
    const Case cases[] = {
        {FilterKind::LowPass, Butterworth, 1, std::nullopt, 0},
        {FilterKind::LowPass, Butterworth, 30, std::nullopt, 0},
        {FilterKind::LowPass, Butterworth, 31, Reason::OrderTooLarge, 30},
        {FilterKind::HighPass, Chebyshev, 31, Reason::OrderTooLarge, 30},
        {FilterKind::LowPass, Zolotarev, 40, std::nullopt, 0},
        {FilterKind::HighPass, Zolotarev, 41, Reason::OrderTooLarge, 40},
        {FilterKind::BandPass, Butterworth, 20, std::nullopt, 0},
        {FilterKind::BandPass, Zolotarev, 21, Reason::OrderTooLarge, 20},
        {FilterKind::BandStop, Chebyshev, 21, Reason::OrderTooLarge, 20},
        {FilterKind::LowPass, Chebyshev, 0, Reason::OrderTooSmall, 0},
        {FilterKind::BandStop, Zolotarev, -3, Reason::OrderTooSmall, 0},
    };
    for (const auto& c : cases) {
        Specification spec;
        spec.filterKind = c.kind;
        spec.approximationKind = c.approximation;
        const auto refusal = checkOrder(spec, static_cast<std::int16_t>(c.order));
        ASSERT_EQ(refusal.has_value(), c.reason.has_value()) << c.order;
        if (refusal) {
            EXPECT_EQ(refusal->reason, *c.reason);
            EXPECT_EQ(refusal->order, c.order);
            EXPECT_EQ(refusal->limit, c.limit);
        }
    }
}

TEST(ValidationTest, ANonFinitePrototypeOrSectionIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Specification spec;
    spec.approximationKind = Zolotarev;
    spec.filterKind = FilterKind::BandStop;
    CascadeDesign design;
    design.order = 4;
    design.complexPairCount = 2;
    design.sectionCount = 2;
    // A default design with only its counts set is finite throughout, so the refusals below come
    // from the value spoiled just before each of them. zeroFreq[2] and poleIm[2] are put back to 0
    // so that they cannot cause the next refusal.
    EXPECT_EQ(checkPrototype(spec, design), std::nullopt);
    EXPECT_EQ(checkSections(spec, design), std::nullopt);

    design.zeroFreq[2] = inf;
    EXPECT_EQ(checkPrototype(spec, design)->reason, Reason::NotFinite);
    design.zeroFreq[2] = 0;
    design.poleIm[2] = nan;
    EXPECT_EQ(checkPrototype(spec, design)->reason, Reason::NotFinite);
    design.poleIm[2] = 0;
    // Pairs beyond complexPairCount are not part of the design.
    design.poleRe[3] = nan;
    EXPECT_EQ(checkPrototype(spec, design), std::nullopt);
    design.bilinearConstant = inf;
    EXPECT_EQ(checkPrototype(spec, design),
              (DesignRefusal{Reason::NotFinite, FilterKind::BandStop, 4, 0}));

    design.sectionCoeffs[2].a0 = nan;
    EXPECT_EQ(checkSections(spec, design),
              (DesignRefusal{Reason::NotFinite, FilterKind::BandStop, 4, 0}));
    design.sectionCoeffs[2].a0 = 1;
    design.sectionCoeffs[3].b2 = inf;  // beyond sectionCount
    // bilinearConstant is still infinite and poleRe[3] still NaN here, yet the sections pass:
    // checkSections judges the coefficients up to sectionCount and leaves the prototype to
    // checkPrototype.
    EXPECT_EQ(checkSections(spec, design), std::nullopt);
}

// A high-pass with a subnormal pass edge (2.2e-310 Hz can be typed) gives a denominator whose
// reciprocal overflows: the normalisation refuses it rather than hand on an infinite gain.
TEST(ValidationTest, ACascadeWhoseScalingOverflowsIsRefused) {
    struct Case {
        const char* name;
        double constantTerm;  // a0 of every section
        int sections;
        bool refused;
    };
    // 1 / 4.16572e-315 is about 2.4e314, above the largest double of about 1.8e308, while 1 /
    // 1e-300 still fits. In the third row each reciprocal is only 1e20, but twenty of them
    // multiply to 1e400. The last row multiplies to 2 to the power 20, about a million.
    for (const Case& c : {
             Case{"subnormal", 4.16572e-315, 1, true},
             Case{"small but invertible", 1e-300, 1, false},
             Case{"gains overflow together", 1e-20, 20, true},
             Case{"ordinary", 0.5, 20, false},
         }) {
        CascadeDesign design;
        design.sectionCount = static_cast<std::int16_t>(c.sections);
        for (int k = 1; k <= c.sections; ++k) {
            design.sectionCoeffs[k] = {
                .b0 = 1, .b1 = -1, .a0 = c.constantTerm, .a1 = c.constantTerm};
        }
        // The coefficients are finite as they stand, the subnormal one included, so this check
        // passes for all four rows and only the scaling can refuse.
        EXPECT_EQ(checkSections(Specification{}, design), std::nullopt) << c.name;
        const NormalisedOrRefusal normalised = normaliseCascade(Specification{}, design);
        const auto* refused = std::get_if<DesignRefusal>(&normalised);
        EXPECT_EQ(refused != nullptr, c.refused) << c.name;
        if (refused) {
            EXPECT_EQ(refused->reason, Reason::NotFinite) << c.name;
        } else {
            EXPECT_TRUE(std::get<CascadeDesign>(normalised) == normaliseSections(design)) << c.name;
        }
    }
}

// A cascade read from a file comes with some of its edges or none: those given (not 0) must
// stand in the order of the kind all the same.
TEST(ValidationTest, TheEdgesGivenStandInTheOrderOfTheKind) {
    struct Case {
        Spec spec;
        bool refused;
    };
    // Attenuation and ripple are 0 in these rows, which checkSpecification would refuse;
    // checkEdgeOrder looks at the edges alone. A missing edge drops out and the rest are still
    // compared: the last row keeps 500 and 2000, which are in order, while the seventh is refused
    // for 1500 before 1000 although both its stop edges are missing.
    const Case cases[] = {
        {{FilterKind::LowPass, 0, 0, 1000, 0, 8000, 0, 0}, false},
        {{FilterKind::LowPass, 0, 0, 0, 0, 8000, 0, 0}, false},
        {{FilterKind::LowPass, 0, 0, 1500, 1000, 8000, 0, 0}, true},
        {{FilterKind::HighPass, 0, 1500, 0, 0, 8000, 0, 0}, false},
        {{FilterKind::HighPass, 1500, 1000, 0, 0, 8000, 0, 0}, true},
        {{FilterKind::BandPass, 0, 1000, 1500, 0, 8000, 0, 0}, false},
        {{FilterKind::BandPass, 0, 1500, 1000, 0, 8000, 0, 0}, true},
        {{FilterKind::BandPass, 1100, 1000, 1500, 1800, 8000, 0, 0}, true},
        {{FilterKind::BandStop, 1200, 1000, 1900, 1600, 8000, 0, 0}, false},
        {{FilterKind::BandStop, 500, 1000, 3000, 2000, 8000, 0, 0}, true},
        {{FilterKind::BandStop, 500, 0, 0, 2000, 8000, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const auto refusal = checkEdgeOrder(specificationOf(c.spec));
        EXPECT_EQ(refusal.has_value(), c.refused) << int(c.spec.kind) << " " << c.spec.passLow;
        if (refusal) {
            EXPECT_EQ(refusal->reason, Reason::EdgesOutOfOrder);
            EXPECT_EQ(refusal->filterKind, c.spec.kind);
        }
    }
}

}  // namespace
}  // namespace zel
